// The winners ticker: line texts, a burst's timing, a burst replacing another, and the loops
// running only while the cash features are open.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "online/BarrageUI.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/ServerClock.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// Checks the winners ticker: the exact text of its lines, the timing of a burst, what happens when
// bursts collide, and when the background loops may run. Most burst tests build the ticker with
// its loops off and start a burst themselves, so nothing else competes for the panel; one test
// turns the loops on and works the conditions that hold them back. The fake server clock reads the
// same platform clock that the fixture sets. Times are written as local date and time text, which
// must parse, and are turned into milliseconds here.
std::int64_t Ms(const char* t) {
    return LocalDateTime::parse(t)->toMs();
}

// Only Known() follows the flag: NowMs() gives a time and WhenKnown() calls back at once even
// while known is false. A loop is therefore held back in these tests only if it asks Known()
// itself.
class FakeServerClock final : public ServerClockService {
  public:
    bool known = true;
    int refreshes = 0;
    bool Known() override { return known; }
    std::int64_t NowMs() override { return Platform::instance().clock().nowMs(); }
    void Refresh() override { ++refreshes; }
    void WhenKnown(std::function<void()> fn) override {
        if (fn) fn();
    }
};

class BarrageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        Platform::instance().setDataDir(dir.path());
        // A fixed seed repeats the random draws from run to run, which matters to tests that
        // expect a certain outcome to turn up among many draws.
        Platform::instance().rng().seed(99);
        Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T12:00:00"));
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        // Read through the fixture at each call, so a test can open or close the cash features
        // while the loops are running.
        services.rewardClosed = [this] { return rewardClosed; };
        services.loadingClosed = [] { return true; };
        ServerClockPort::Install(&clock);
    }
    void TearDown() override {
        ResetGameState();
        KeyValueStore::closeShared();
    }
    BarrageUI* Build(bool loops) {
        GameObject* host = Engine::instance().scene().createObject("Host");
        host->stretchToParent();
        // Built inactive so the loops switch is read at start.
        host->setActive(false);
        BarrageUI* b = BarrageUI::Build(*host);
        // Has to be set before the host is activated; by the end of the zero-length frame below,
        // start has already read it.
        b->runLoops = loops;
        host->setActive(true);
        Engine::instance().frame(0);
        return b;
    }
    // A line waits at -100, rests at 0 and is above 0 on its way out. at() throws for a line that
    // has not been made, so a wrong index fails the test.
    float LineY(BarrageUI* b, std::size_t i) { return b->barrageItems.at(i)->anchoredPosition().y; }
    bool LineShown(BarrageUI* b, std::size_t i) { return b->barrageItems.at(i)->activeSelf(); }
    void Run(double s) { Engine::instance().advance(s); }

    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    FakeServerClock clock;
    bool rewardClosed = false;
};

// The amounts in each market's own money form and words.
TEST_F(BarrageTest, LinesSpeakTheMarketsLanguageAndMoney) {
    // The amount goes in as dollars and is converted for the area: 200 becomes 9,744 at 48.72 to
    // the dollar and 2,905,630 at 14,528.15.
    struct Case {
        Area area;
        const char* language;
        const char* line;
    } cases[] = {{Area::USD, "English", "ID: 8812 cashed out $200 at 09:05:03"},
                 {Area::PHP, "Tagalog", "ID: 8812 nag-cash out ng Php9,744 noong 09:05:03"},
                 {Area::ID, "Indonesian", "ID: 8812 menarik Rp2,905,630 pada 09:05:03"}};
    for (const Case& c : cases) {
        I18NManager::area = c.area;
        LocalizationManager::Instance().SetLanguage(c.language);
        EXPECT_EQ(BarrageUI::FormatBarrageText("8812", 200, Ms("2026-03-01T09:05:03")), c.line);
    }
    // Area and language are shared by the whole process, so they are put back for whatever test
    // runs next.
    I18NManager::area = Area::USD;
    LocalizationManager::Instance().SetLanguage("English");
}

TEST_F(BarrageTest, LineTexts) {
    const std::int64_t t = Ms("2026-03-01T09:05:03");
    EXPECT_EQ(BarrageUI::FormatBarrageText("8812", 1, t), "ID: 8812 cashed out $1 at 09:05:03");
    EXPECT_EQ(BarrageUI::ClockText(Ms("2026-03-01T23:59:59")), "23:59:59");
    // The two ends of the day: hours run from 00 to 23, and midnight is not written as 24 or 12.
    EXPECT_EQ(BarrageUI::ClockText(Ms("2026-03-01T00:00:00")), "00:00:00");
    // No id: "ID: {100..999}***{000..999} ...", the tail always three digits.
    bool sawSmallTail = false;
    // If tails are drawn evenly, one in ten is below 100, so 400 lines without a single one is all
    // but impossible.
    for (int i = 0; i < 400; ++i) {
        const std::string s = BarrageUI::FormatBarrageText("", 200, t);
        // Checked first and fatally, because the fixed offsets below rely on it: the head at 4,
        // the stars at 7, the tail at 10 and the rest from 13.
        ASSERT_EQ(s.size(), std::string("ID: 123***045 cashed out $200 at 09:05:03").size()) << s;
        EXPECT_EQ(s.substr(0, 4), "ID: ");
        const int head = std::stoi(s.substr(4, 3)), tail = std::stoi(s.substr(10, 3));
        EXPECT_GE(head, 100);
        EXPECT_EQ(s.substr(7, 3), "***");
        EXPECT_EQ(s.substr(13), " cashed out $200 at 09:05:03");
        sawSmallTail |= tail < 100;
    }
    EXPECT_TRUE(sawSmallTail);  // written with leading zeros
}

TEST_F(BarrageTest, ABurstOfThreeShowsLinesThreeAndAHalfSecondsApart) {
    BarrageUI* b = Build(false);
    int completed = 0;
    const std::int64_t base = Ms("2026-03-01T11:59:50");
    // One line is made per time given. Line i is gone 4.5 + 3.5 * i seconds after this call, so
    // the three leave at 4.5, 8 and 11.5 s.
    b->ShowBarrage("", 1, {base, base + 1000, base + 2000}, [&] { ++completed; });
    EXPECT_TRUE(b->barragePanel->activeSelf());
    Run(0.95);
    EXPECT_TRUE(b->barrageItems.empty());
    Run(0.4);  // 1.35 s: the first line is at rest, the others wait below
    ASSERT_EQ(b->barrageItems.size(), 3u);
    EXPECT_FLOAT_EQ(LineY(b, 0), 0.f);
    EXPECT_FLOAT_EQ(LineY(b, 1), -100.f);
    EXPECT_NE(b->LineTexts()[0].find(" at 11:59:50"), std::string::npos);
    Run(3.0);  // 4.35 s: the first is on its way out, the second not in yet
    EXPECT_GT(LineY(b, 0), 0.f);
    EXPECT_FLOAT_EQ(LineY(b, 1), -100.f);
    Run(0.5);  // 4.85 s
    EXPECT_FALSE(LineShown(b, 0));
    EXPECT_FLOAT_EQ(LineY(b, 1), 0.f);
    Run(6.6);  // 11.45 s: the third leaves at 11.5
    EXPECT_TRUE(LineShown(b, 2));
    Run(0.1);
    EXPECT_FALSE(LineShown(b, 2));
    // The end falls at 11.5 + 0.5 + 0.3 = 12.3 s, between this check and the one at 12.4 s.
    Run(0.7);  // 12.25 s: shrinking 0.5 s after, over 0.3 s
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(b->barragePanel->activeSelf());
    Run(0.15);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(b->barragePanel->activeSelf());
    EXPECT_TRUE(b->barrageItems.empty());
}

TEST_F(BarrageTest, ANewBurstEndsTheOneOnScreenFirst) {
    BarrageUI* b = Build(false);
    std::vector<std::string> order;
    b->ShowBarrage("", 1, {Ms("2026-03-01T11:00:00"), Ms("2026-03-01T11:00:01")},
                   [&] { order.push_back("first"); });
    Run(2);
    ASSERT_EQ(b->barrageItems.size(), 2u);
    b->ShowBarrage("77", 1, {Ms("2026-03-01T11:30:00")}, [&] { order.push_back("second"); });
    // No time has passed since the call, so the old burst's callback ran inside ShowBarrage,
    // before it returned.
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    EXPECT_TRUE(b->barrageItems.empty());
    Run(1.5);
    EXPECT_EQ(b->LineTexts(), std::vector<std::string>{"ID: 77 cashed out $1 at 11:30:00"});
    // A single line is done 5.3 s after its start, so this is ample for the second burst; it would
    // also show the first callback running twice.
    Run(10);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(BarrageTest, TheLoopsRunOnlyWhileTheCashFeaturesAreOpen) {
    rewardClosed = true;
    BarrageUI* b = Build(true);
    Run(60);
    EXPECT_FALSE(b->barragePanel->activeSelf());
    EXPECT_FALSE(b->AnyBurstShowing());
    rewardClosed = false;
    clock.known = false;  // and the server time must be known
    Run(30);
    EXPECT_FALSE(b->AnyBurstShowing());
    clock.known = true;
    // The loop keeps checking while it is held back, so it starts within 0.1 s of the last
    // condition being met.
    Run(0.1);
    EXPECT_TRUE(b->showBarrage200);
    Run(1.5);
    ASSERT_EQ(b->LineTexts().size(), 1u);
    EXPECT_NE(b->LineTexts()[0].find("cashed out $200 at "), std::string::npos);
    // 5.6 s since the time became known, just past the 5.3 s a burst of one line takes.
    Run(4);
    EXPECT_FALSE(b->showBarrage200);
    // Nothing starts the $1 loop, and nothing asks the time server again.
    Run(600);
    EXPECT_FALSE(b->showBarrage_1);
    EXPECT_EQ(clock.refreshes, 0);
}

TEST_F(BarrageTest, TheOneDollarBurstsListTheirTimesOldestFirst) {
    BarrageUI* b = Build(false);
    // Started by hand, since the ticker's own start does not run this loop.
    Engine::instance().startCoroutine(&b->gameObject(), b->ShowBarrage_1());
    int multiLine = 0;
    for (int burst = 0; burst < 12; ++burst) {
        // Waits up to 80 s in single frames, so the burst is caught within a frame of its start
        // and a loop that never fires fails the test instead of hanging it.
        for (int f = 0; f < 60 * 80 && !b->showBarrage_1; ++f) Run(1.0 / 60);
        ASSERT_TRUE(b->showBarrage_1) << burst;
        Run(1.1);  // every line of the burst is made at once, in order
        std::vector<std::string> times;
        // What follows the last " at " is a fixed-width HH:MM:SS, so sorting it as text is sorting
        // by time, as long as the burst does not span midnight.
        for (const auto& t : b->LineTexts()) times.push_back(t.substr(t.rfind(" at ") + 4));
        ASSERT_FALSE(times.empty());
        EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << ::testing::PrintToString(times);
        // A burst with one line, or with equal times, is sorted whatever the code does; only the
        // others put the order to the test, and at least three of them are required below.
        multiLine += times.size() > 1 && times.front() != times.back();
        // Lets the burst finish, or the next round would find the flag still set and read the same
        // lines again.
        for (int f = 0; f < 60 * 30 && b->showBarrage_1; ++f) Run(1.0 / 60);
    }
    EXPECT_GE(multiLine, 3);
    EXPECT_EQ(clock.refreshes, 0);
}

TEST_F(BarrageTest, TheOwnWithdrawalLineCarriesThePlayersIdAndAmountBesideItsIcon) {
    UserData::WidthdrawUserId("56071");
    BarrageUI* b = Build(false);
    b->ShowBarrage_SelfWidthdraw(100);
    EXPECT_TRUE(b->showBarrage_SelfWidthdraw);
    EXPECT_TRUE(b->selfWidthdrawAni->activeSelf());
    Run(1.5);
    // The time is the moment of the call, not of the line's appearance, which comes later.
    EXPECT_EQ(b->LineTexts(), std::vector<std::string>{"ID: 56071 cashed out $100 at 12:00:00"});
    // The line's box starts right of the icon, so the icon covers none of its text.
    const GameObject& icon = *b->selfWidthdrawAni;
    const GameObject& line = *b->barrageItems.at(0);
    // Positions are taken as centres: half the width off the line gives its left edge, half the
    // width added to the icon its right edge.
    EXPECT_GE(line.anchoredPosition().x - line.size().x * 0.5f,
              icon.anchoredPosition().x + icon.size().x * 0.5f);
    Run(4);
    EXPECT_FALSE(b->showBarrage_SelfWidthdraw);
    EXPECT_FALSE(b->selfWidthdrawAni->activeSelf());
}

}  // namespace
}  // namespace corvel::test
