// What a clearing move hands the economy, area by area: cash per line, meter points, golden
// butterflies and flowers, the one-shot analytics flags, the banners and the gap line.
#include <algorithm>
#include <map>
#include <set>

#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "player/LocalizationManager.h"
#include "ports/Rewards.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/Tutorial.h"

namespace corvel::test {
namespace {

// Records what the round asks of the meters and the board effects.
struct Meters final : ButterflyMeterService, RewardEffectsService {
    int butterflyScore = 0, stageScore = 0, goldenButterflies = 0, flowers = 0;
    std::vector<int> lineCash;  // one entry per line that paid, in the order paid
    void Restart() override {}
    void SetScore(int) override {}
    void AddScore(int delta) override { butterflyScore += delta; }
    void UpdateProgress() override {}
    void KillProgressAnim() override {}
    void GoldenButterflyToMeter(Vec2) override { ++goldenButterflies; }
    void MoneyBurst(Vec2, int, std::function<void()>) override {}
    void BoardMoneyText(Vec2, int money) override { lineCash.push_back(money); }
    void ScoreTokenToScoreText(Vec2) override {}
    void PlayCellSmoke(GameObject&) override {}
    bool RewardsInFlight() override { return false; }
};
// The stage gift's AddScore has the meter's signature: a separate recorder keeps them apart.
struct StageGiftRecorder final : StageGiftService {
    Meters* m = nullptr;
    void AddScore(int delta) override { m->stageScore += delta; }
    void UpdateData() override {}
    void NewGame() override {}
    void SetProgressBar(GameObject*) override {}
    void FlowersToTarget(Vec2, int) override { ++m->flowers; }
};

class ClearingRulesTest : public PlayTest {
  protected:
    void InstallMeters() {
        meters_ = Meters{};
        stage_.m = &meters_;
        ButterflyMeterPort::Install(&meters_);
        StageGiftPort::Install(&stage_);
        RewardEffectsPort::Install(&meters_);
    }
    void TearDown() override {
        ButterflyMeterPort::Uninstall(&meters_);
        StageGiftPort::Uninstall(&stage_);
        RewardEffectsPort::Uninstall(&meters_);
        PlayTest::TearDown();
    }
    // One line: row 9 full but its last cell, closed by a single.
    void ClearOneLine() {
        std::vector<std::string> rows(10, "..........");
        rows[9] = "#########.";
        SetBoard(rows);
        Deal(0, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 9, 9));
    }
    // Row 4 and column 6 at once, closed by a single on their crossing.
    void ClearTwoLines() {
        std::vector<std::string> rows(10, "......#...");
        rows[4] = "######.###";
        SetBoard(rows);
        Deal(0, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 4, 6));
    }
    // Rows 7..9 by a vertical five over rows 5..9 of column 9.
    void ClearThreeLines() {
        std::vector<std::string> rows(10, "..........");
        rows[7] = rows[8] = rows[9] = "#########.";
        SetBoard(rows);
        Deal(12, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 7, 9));
    }
    Meters meters_;
    StageGiftRecorder stage_;
};

// Each line of a move clearing L lines pays a uniform whole number from L to 2L, outside PHP;
// in PHP a line pays nothing and feeds the stage gift and the collect box instead.
TEST_F(ClearingRulesTest, CashPerLineCoversLToTwoLOutsidePhpAndNothingInPhp) {
    struct Case {
        Area area;
        int lines;
        std::set<int> values;  // every value a line may pay, each seen over the draws
    } cases[] = {{Area::USD, 1, {1, 2}},   {Area::USD, 2, {2, 3, 4}}, {Area::ID, 1, {1, 2}},
                 {Area::ID, 2, {2, 3, 4}}, {Area::PHP, 1, {}},        {Area::PHP, 2, {}}};
    for (const auto& c : cases) {
        RewardGiftSDK::Instance().isRewardOpen = true;
        I18NManager::area = c.area;
        UserData::GameState(0);
        StartGame();
        InstallMeters();
        std::map<int, int> seen;
        int paidTotal = 0;
        for (int move = 0; move < 30; ++move) {
            const int money = UserData::Money();
            const std::size_t before = meters_.lineCash.size();
            c.lines == 1 ? ClearOneLine() : ClearTwoLines();
            ASSERT_EQ(Player().LastClearing().lines, c.lines);
            driver_.Advance(5.1);  // the cash text shows 0.3 s later; the combo window closes
            int paid = 0;
            for (std::size_t i = before; i < meters_.lineCash.size(); ++i) {
                ++seen[meters_.lineCash[i]];
                paid += meters_.lineCash[i];
            }
            EXPECT_EQ(Player().LastClearing().cash, paid);
            EXPECT_EQ(UserData::Money() - money, paid);
            paidTotal += paid;
        }
        std::set<int> values;
        for (const auto& [v, n] : seen) values.insert(v);
        EXPECT_EQ(values, c.values) << static_cast<int>(c.area) << " lines " << c.lines;
        if (c.area == Area::PHP) {
            EXPECT_EQ(paidTotal, 0);
            EXPECT_EQ(meters_.goldenButterflies, 0);
            EXPECT_EQ(meters_.butterflyScore, 0);
            EXPECT_EQ(meters_.stageScore, 30 * (2 + 50 * c.lines));
            EXPECT_EQ(meters_.flowers, 30 * (c.lines == 1 ? 10 : 19));  // the crossing flowers once
        } else {
            EXPECT_EQ(static_cast<int>(meters_.lineCash.size()), 30 * c.lines);
            EXPECT_EQ(meters_.stageScore, 0);
            EXPECT_EQ(meters_.butterflyScore, 30 * (2 + 50 * c.lines));
            EXPECT_EQ(meters_.flowers, 0);
            // One per emptied cell and one per line.
            EXPECT_EQ(meters_.goldenButterflies, 30 * (10 * c.lines + c.lines));
        }
        ButterflyMeterPort::Uninstall(&meters_);
        StageGiftPort::Uninstall(&stage_);
        RewardEffectsPort::Uninstall(&meters_);
        Engine::reset();
    }
}

TEST_F(ClearingRulesTest, TutorialScoresFeedNoMeter) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    for (Area area : {Area::USD, Area::PHP}) {
        I18NManager::area = area;
        UserData::HelpStep(2);
        std::string error;
        ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
        ASSERT_NE(Tutorial::Build(*Engine::instance().scene().find("GamePlayer")), nullptr);
        driver_.RunFrames(3);
        ASSERT_EQ(Player().GetGameState(), GameState::Help);
        InstallMeters();
        std::vector<std::string> rows(10, "..........");
        rows[6] = "###.######";
        SetBoard(rows);
        Deal(0, 13, 12);
        ASSERT_TRUE(driver_.Place(0, 6, 3));
        driver_.Advance(1.5);
        EXPECT_EQ(Player().LastClearing().lines, 1);
        EXPECT_EQ(meters_.butterflyScore, 0);
        EXPECT_EQ(meters_.stageScore, 0);
        EXPECT_EQ(meters_.goldenButterflies, 0);
        EXPECT_EQ(meters_.flowers, 0);
        ButterflyMeterPort::Uninstall(&meters_);
        StageGiftPort::Uninstall(&stage_);
        RewardEffectsPort::Uninstall(&meters_);
        Engine::reset();
    }
}

TEST_F(ClearingRulesTest, EachClearingMoveReportsOnlyTheNextFirstEliminateFlag) {
    std::vector<std::string> reported;
    services_.setUserPropertyOnce = [&](const std::string& name, const nlohmann::json&) {
        if (name.starts_with("first_eliminate")) reported.push_back(name);
    };
    StartGame();
    ClearTwoLines();  // two lines are still one move
    EXPECT_EQ(reported, std::vector<std::string>{"first_eliminate_1"});
    EXPECT_FALSE(UserData::first_eliminate_1());
    EXPECT_TRUE(UserData::first_eliminate_2());
    EXPECT_TRUE(UserData::first_eliminate_3());
    ClearOneLine();
    ClearOneLine();
    ClearOneLine();
    EXPECT_EQ(reported,
              (std::vector<std::string>{"first_eliminate_1", "first_eliminate_2", "first_eliminate_3"}));
    EXPECT_FALSE(UserData::first_eliminate_3());
}

TEST_F(ClearingRulesTest, TwoAndThreeLinesDrawFromTheirOwnBannerPools) {
    StartGame();
    const std::set<std::string> two{"good", "great"}, three{"excellent", "amazing", "unbelievable"};
    std::set<std::string> seenTwo, seenThree;
    for (int i = 0; i < 12; ++i) {
        ClearTwoLines();
        seenTwo.insert(Player().LastClearing().banner);
        driver_.Advance(5.1);
        ClearThreeLines();
        ASSERT_EQ(Player().LastClearing().lines, 3);
        seenThree.insert(Player().LastClearing().banner);
        driver_.Advance(5.1);
    }
    EXPECT_EQ(seenTwo, two);
    EXPECT_EQ(seenThree, three);
}

// The banner's word comes from the term tables: "Good!" reads "Magaling!" in Tagalog, and the
// combo banner counts in the market's words too.
TEST_F(ClearingRulesTest, BannersSpeakTheMarketsLanguage) {
    struct Case {
        const char* language;
        std::map<std::string, std::string> words;
        const char* comboPrefix;
    } cases[] = {{"English", {{"good", "Good!"}, {"great", "Great!"}}, "Combo x"},
                 {"Tagalog", {{"good", "Magaling!"}, {"great", "Ang galing!"}}, "Combo x"},
                 {"Indonesian", {{"good", "Bagus!"}, {"great", "Hebat!"}}, "Kombo x"}};
    for (const auto& c : cases) {
        LocalizationManager::Instance().SetLanguage(c.language);
        StartGame();
        std::set<std::string> seen;
        for (int i = 0; i < 8; ++i) {
            ClearTwoLines();
            const std::string banner = Player().LastClearing().banner;
            ASSERT_TRUE(c.words.count(banner)) << banner;
            EXPECT_EQ(Player().encouragingTips->caption, c.words.at(banner)) << c.language;
            seen.insert(banner);
            ClearOneLine();  // within the combo window
            EXPECT_EQ(Player().encouragingTips->caption.rfind(c.comboPrefix, 0), 0u)
                << c.language << ": " << Player().encouragingTips->caption;
            driver_.Advance(5.1);
        }
        EXPECT_EQ(seen.size(), 2u) << c.language;
        Engine::reset();
    }
    LocalizationManager::Instance().SetLanguage("English");
}

TEST_F(ClearingRulesTest, GapToTheBestShowsOnlyBelowItAndOutsidePhp) {
    struct Case {
        Area area;
        int score, best;
        const char* line;  // nullptr: hidden
    } cases[] = {{Area::USD, 99, 100, "1 points from the maximum"},
                 {Area::USD, 100, 100, nullptr},
                 {Area::USD, 101, 100, nullptr},
                 {Area::ID, 0, 446, "446 points from the maximum"},
                 {Area::PHP, 10, 100, nullptr}};
    StartGame();
    for (const auto& c : cases) {
        I18NManager::area = c.area;
        Player().Score = c.score;
        Player().BestScore = c.best;
        driver_.Advance(1.1);
        Text* line = Player().txtMaxinumTip;
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->gameObject().activeSelf(), c.line != nullptr) << c.score << "/" << c.best;
        if (c.line) {
            EXPECT_EQ(line->text, c.line);
        }
    }
}

// The first placement asks for a box; after that every 7th does, and while a box stands only
// every second request is granted.
TEST_F(ClearingRulesTest, GiftBoxesFollowTheSevenPlacementCadenceAndTheTwoRequestRule) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartGame();
    auto boxes = [] {
        const std::string b = PuzzleDriver::BoardText();
        return static_cast<int>(std::count(b.begin(), b.end(), 'G'));
    };
    std::vector<int> counts;
    for (int n = 0; n < 28; ++n) {  // singles over rows 0..3, columns 0..6: no line completes
        Deal(0, 0, 0);
        ASSERT_TRUE(driver_.Place(0, n / 7, n % 7));
        counts.push_back(boxes());
    }
    std::vector<int> expected(28, 1);
    for (int n = 13; n < 27; ++n) expected[static_cast<std::size_t>(n)] = 2;  // the 14th placement
    expected[27] = 3;                                                         // the 28th
    EXPECT_EQ(counts, expected);
}

// A window the move itself opens (the full butterfly gauge's wheel) drops any selection; the piece
// already going onto the board must leave the tray all the same, or it is on the board and still
// in hand.
TEST_F(ClearingRulesTest, AWindowOpenedByTheMoveKeepsThePlacedPieceOutOfTheTray) {
    struct OpensAWheel final : ButterflyMeterService {
        void Restart() override {}
        void SetScore(int) override {}
        void AddScore(int) override {}
        void UpdateProgress() override {
            if (GamePlayer::ins) GamePlayer::ins->Cancel_Selected_Object();
        }
        void KillProgressAnim() override {}
        void GoldenButterflyToMeter(Vec2) override {}
    } meter;
    UserData::GameState(0);
    StartGame();
    ButterflyMeterPort::Install(&meter);
    SetBoard(std::vector<std::string>(10, ".........."));
    Tray().refreshMode = QuadrelRefreshMode::WaitAllEmpty;  // the emptied slot stays empty
    Deal(0, 0, 0);
    ASSERT_TRUE(driver_.Place(0, 5, 5));
    driver_.Advance(1.0);
    ButterflyMeterPort::Uninstall(&meter);
    EXPECT_EQ(Tray().Hand()[0], -1) << "the placed piece is still in the tray";
    EXPECT_EQ(board::PopCount(Board().Occupancy()), 1);
}

}  // namespace
}  // namespace corvel::test
