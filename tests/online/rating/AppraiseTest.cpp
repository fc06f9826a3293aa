// The rating prompt: what a submit does per star count, the close button's delay, once a day,
// and its wait for rewards on screen.
#include <gtest/gtest.h>

#include "app/game/GameReset.h"
#include "economy/core/RewardGrant.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "online/Appraise.h"
#include "player/UserData.h"
#include "ports/RewardScreens.h"
#include "services/KeyValueStore.h"
#include "services/UrlOpener.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"
#include "util/UrlOpenerPort.h"

namespace corvel::test {
namespace {

// Steps the rating prompt through engine time and checks what the player sees and what is saved.
// The tests open it directly with Show, except the money one, which pays cash and waits for it to
// open by itself. The fake screens, the review flow and the tip hook belong to the fixture and are
// installed before the prompt is built, so a test can flip a flag or read a counter in mid-run.
// Time moves only through Run, so a moment after Show is the sum of the steps since.
class FakeScreens final : public RewardScreensService {
  public:
    bool wheel = false, scratch = false, tip = false;
    bool WheelRunning() override { return wheel; }
    bool ScratchCardOpen() override { return scratch; }
    bool QuickCashOutTipShown() override { return tip; }
};

// Cash paid as a line clear pays it, through the credit path (the gate open).
void PayCash(int money) {
    RewardGrant lines{"LineCash"};
    lines.payout.money = money;
    RewardGrants::Apply(lines);
}

// SubmitDependsOnTheStars also calls SetUp and TearDown by hand, inside the pair gtest runs
// itself, so both must stand being run twice in a row. Members that SetUp does not assign keep
// their values through such a call.
class AppraiseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        Platform::instance().setDataDir(dir.path());
        Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00"));
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        // A tip is kept as its text, a slash and its seconds cut to a whole number.
        services.showTipTerm = [this](const std::string& term, float seconds) {
            tips.push_back(term + "/" + std::to_string(static_cast<int>(seconds)));
        };
        RewardScreensPort::Install(&screens);
        ReviewFlowPort::Install(&review);
        review.answerSeconds = 0.5;
        prompt = Appraise::Build(Engine::instance().scene().root());
        RatingPort::Install(prompt);
        // A frame of zero length lets the new prompt start without using up any of the time the
        // tests measure.
        Engine::instance().frame(0);
    }
    void TearDown() override {
        ResetGameState();
        KeyValueStore::closeShared();
    }
    void Run(double s) { Engine::instance().advance(s); }

    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    FakeScreens screens;
    SimulatedReviewFlow review;
    Appraise* prompt = nullptr;
    std::vector<std::string> tips;
};

TEST_F(AppraiseTest, TheRateButtonTakesOnePressPerHalfSecondAndHasNoLinkToOpen) {
    std::vector<std::string> cues;
    services.playAudio = [&](const std::string& cue) { cues.push_back(cue); };
    RecordingUrlOpener urls;
    UrlOpenerPort::Install(&urls);
    prompt->Show("money");
    Run(0.5);
    GameObject* o = prompt->gameObject().findDeep(RateButton::kObjectName);
    ASSERT_NE(o, nullptr);
    auto* rate = o->getComponent<RateButton>();
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(rate->link, "");
    // Presses 0.3 s apart: the first, third and fifth get through (0, 0.6, 1.2 s).
    for (int i = 0; i < 5; ++i) {
        // The press at 0.3 s is dropped, and a dropped press must not restart the half second: the
        // one at 0.6 s comes only 0.3 s after it and still counts.
        o->getComponent<Button>()->click();
        Run(0.3);
    }
    EXPECT_EQ(rate->presses, 3);
    // One cue per accepted press, so the two dropped ones are silent too.
    EXPECT_EQ(cues, (std::vector<std::string>(3, "ButtonClick")));
    EXPECT_TRUE(urls.opened.empty());
    // The opener is a local of this test, so the port has to let go of it before the body returns.
    UrlOpenerPort::Install(nullptr);
}

TEST_F(AppraiseTest, TheCloseButtonComesTwoSecondsAfterThePanelHasScaledIn) {
    prompt->Show("money");
    Run(0.05);
    EXPECT_TRUE(prompt->IsOpen());
    // Opening alone uses up the day: no star is chosen and nothing submitted yet.
    EXPECT_TRUE(UserData::TodayAppraiseOpened());
    EXPECT_FALSE(prompt->CloseButtonShown());
    Run(2.2);  // 0.3 s scale + 2 s: not yet
    EXPECT_FALSE(prompt->CloseButtonShown());
    // From 2.25 s to 2.35 s, across the 2.3 s mark.
    Run(0.1);
    EXPECT_TRUE(prompt->CloseButtonShown());
    EXPECT_FLOAT_EQ(prompt->scaleGroup->localScale().x, 1.f);
}

TEST_F(AppraiseTest, SubmitDependsOnTheStars) {
    struct Case {
        int stars;  // 0: none chosen
        bool staysOpen, finished;
        int reviewLaunches;
    };
    // Three and four stars are the two sides of the line: both finish the rating, but only from
    // four up is the review flow asked for.
    for (const Case c : {Case{0, true, false, 0}, Case{3, false, true, 0}, Case{4, false, true, 1},
                         Case{5, false, true, 1}}) {
        SetUp();
        KeyValueStore::shared().deleteAll();  // a fresh player each case
        prompt->Show("money");
        Run(0.5);
        // ActiveStar takes an index from 0, so four stars is ActiveStar(3).
        if (c.stars) prompt->ActiveStar(c.stars - 1);
        prompt->OnClickDetermineBtn();
        Run(2.0);
        EXPECT_EQ(prompt->IsOpen(), c.staysOpen) << c.stars;
        EXPECT_EQ(UserData::AppraiseFinished(), c.finished) << c.stars;
        EXPECT_EQ(review.requests, c.reviewLaunches) << c.stars;
        EXPECT_EQ(review.launches, c.reviewLaunches) << c.stars;
        // The 3 after the slash is the tip's seconds, not a star count.
        EXPECT_EQ(tips, c.stars ? std::vector<std::string>{}
                                : std::vector<std::string>{"Please rate us and give us great support!/3"});
        EXPECT_FALSE(prompt->ReviewRunning());
        TearDown();
        tips.clear();
        // Assigned in place, as the port holds this object's address. With the old counters the
        // five-star case would read 2 requests, its own and the four-star one's.
        review = SimulatedReviewFlow();
        review.answerSeconds = 0.5;
    }
}

TEST_F(AppraiseTest, StarsFillUpToTheOneChosenAndKeepBetweenShows) {
    prompt->Show("money");
    Run(0.5);
    prompt->ActiveStar(2);
    EXPECT_FLOAT_EQ(prompt->appraiseScore, 3.f);
    // Index 2 lights icons 0, 1 and 2 and leaves 3 and 4 dark.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(prompt->starList[i]->starIcon->activeSelf(), i <= 2) << i;
    prompt->Close();
    Run(0.5);
    EXPECT_FALSE(prompt->IsOpen());
    prompt->Show("Turnplate");
    Run(0.5);
    EXPECT_FLOAT_EQ(prompt->appraiseScore, 3.f);
    EXPECT_TRUE(prompt->starList[2]->starIcon->activeSelf());
}

TEST_F(AppraiseTest, ReachingMoneyWaitsForTheWheelAndFiresOncePerInstall) {
    screens.wheel = true;
    // Rewards are reported open, so the wheel alone holds the prompt back.
    services.rewardClosed = [] { return false; };
    PayCash(150);
    Run(3);
    EXPECT_FALSE(prompt->IsOpen());
    EXPECT_FALSE(UserData::TodayAppraiseOpened());
    // Waiting spends nothing: neither the day nor the one-time money trigger is marked until the
    // prompt really opens.
    EXPECT_FALSE(UserData::MoneyFirst150());
    screens.wheel = false;
    screens.tip = true;  // then the quick cash-out tip
    Run(1);
    EXPECT_FALSE(prompt->IsOpen());
    screens.tip = false;
    Run(0.1);
    EXPECT_TRUE(prompt->IsOpen());
    EXPECT_EQ(prompt->from(), "money");
    prompt->Close();
    Run(0.5);
    // A later day (the roll-over clears the daily flag): the money trigger has been used up.
    UserData::TodayAppraiseOpened(false);
    PayCash(10);
    // On top of the 150 these make 160 and then 560, both past the mark, and neither opens the
    // prompt again.
    PayCash(400);
    Run(1);
    EXPECT_FALSE(prompt->IsOpen());
}

TEST_F(AppraiseTest, NoReviewInformationMeansNothingIsLaunched) {
    review.requestError = 7;
    prompt->Show("money");
    Run(0.5);
    prompt->ActiveStar(4);
    prompt->OnClickDetermineBtn();
    // Ten times the 0.5 s answer delay, so a launch that was merely late would have shown up.
    Run(5);
    EXPECT_EQ(review.requests, 1);
    EXPECT_EQ(review.launches, 0);
    EXPECT_TRUE(prompt->ReviewRunning());  // waits for good, harmlessly
    EXPECT_TRUE(Logger::instance().contains("初始化谷歌评价界面错误7"));
    // The rating counts as finished on submit, even though the review never came up.
    EXPECT_TRUE(UserData::AppraiseFinished());
}

}  // namespace
}  // namespace corvel::test
