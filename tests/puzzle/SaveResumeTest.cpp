// Saving the round when the app leaves and resuming it at the next start, including whatever
// a damaged record may hold.
#include <algorithm>

#include "engine/Component.h"
#include "engine/Graphic.h"
#include "engine/Random.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/SavedRound.h"

namespace corvel::test {
namespace {

class SaveResumeTest : public PlayTest {
  protected:
    static nlohmann::json Hand() { return PuzzleDriver::State()["tray"]; }
    static int Pieces() {
        int n = 0;
        for (const auto& s : Hand()) n += s.is_null() ? 0 : 1;
        return n;
    }
    static std::string Cells(const std::string& token) {
        std::string text;
        for (int i = 0; i < 100; ++i) text += (i == 0 ? token : "0") + "#";
        return text;
    }
};

TEST_F(SaveResumeTest, LeavingInPlayAndComingBackRestoresBoardHandScoreAndTools) {
    StartGame();
    Deal(17, 9, 12);
    ASSERT_TRUE(driver_.Place(0, 4, 4));
    ASSERT_TRUE(driver_.Place(1, 0, 1));
    UserData::RotateTimes(1);  // below the round-start top-up: kept for a resumed round
    UserData::RefreshTimes(2);
    const std::string board = PuzzleDriver::BoardText();
    const auto hand = Hand();
    const int score = Player().Score;
    Relaunch();
    EXPECT_EQ(UserData::GameState(), 1);
    EXPECT_EQ(PuzzleDriver::BoardText(), board);
    EXPECT_EQ(Hand(), hand);
    EXPECT_EQ(Player().Score, score);
    EXPECT_EQ(UserData::RotateTimes(), 1);
    EXPECT_EQ(UserData::RefreshTimes(), 2);
    EXPECT_EQ(Player().txtRotateCount->text, "1");
    // The resumed round plays on.
    std::string error;
    EXPECT_TRUE(driver_.Place(0, 8, 8, &error) || driver_.Place(1, 8, 0, &error)) << error;
}

// Watches the record store while a clear runs.
struct HeldWhileClearing : Component {
    std::size_t mostHeld = 0;
    bool sawClear = false;
    bool wantsUpdate() const override { return true; }
    void update(float) override {
        if (!GamePlayer::ins || !GamePlayer::ins->isEliminating) return;
        sawClear = true;
        mostHeld = std::max(mostHeld, KeyValueStore::shared().batchChanges());
    }
};

// A crash after a move must bring that move back, and a crash during one must bring back the
// board before it with the balances before it: score, cash and the saved round of a move are
// held while it runs and reach the store together when it ends, with no focus loss needed.
TEST_F(SaveResumeTest, EachCompletedMoveIsInTheRecordWithItsScoreAndCash) {
    RewardGiftSDK::Instance().isRewardOpen = true;  // lines pay cash
    I18NManager::area = Area::USD;
    StartGame();
    std::vector<std::string> rows(10, "..........");
    rows[9] = "#########.";
    SetBoard(rows);
    Deal(0, 9, 12);
    const int money = UserData::Money();
    auto* watch = Engine::instance().scene().createObject("watch")->addComponent<HeldWhileClearing>();
    ASSERT_TRUE(driver_.Place(0, 9, 9));
    ASSERT_EQ(Player().LastClearing().lines, 1) << PuzzleDriver::BoardText();
    ASSERT_TRUE(watch->sawClear);
    EXPECT_GT(watch->mostHeld, 0u) << "the move's writes reach the store before it has ended";
    EXPECT_FALSE(KeyValueStore::shared().inBatch());
    ASSERT_EQ(Player().LastClearing().lines, 1);
    const int cash = Player().LastClearing().cash;
    EXPECT_GE(cash, 1);
    EXPECT_LE(cash, 2);

    // What a restart after a crash here would read.
    EXPECT_EQ(UserData::GameState(), 1);
    const auto saved = SavedRound::DecodeGameData(UserData::GameData());
    ASSERT_TRUE(saved) << UserData::GameData();
    EXPECT_EQ(SavedRound::Occupancy(*saved), Board().Occupancy());
    const auto hand = Hand();  // slot 0 is dealt again at once in USD
    std::string handText;
    for (const auto& slot : hand) handText += (slot.is_null() ? "" : std::to_string(slot.get<int>())) + "#";
    EXPECT_EQ(UserData::NextBlocks(), handText);
    EXPECT_EQ(UserData::GetLastScoreByGameMode("classic"), Player().Score);
    EXPECT_EQ(Player().Score, 2 + 50);
    EXPECT_EQ(UserData::Money(), money + cash);
    Relaunch();
    EXPECT_EQ(Board().Occupancy(), SavedRound::Occupancy(*saved));
    EXPECT_EQ(Player().Score, 52);
    EXPECT_EQ(Hand(), hand);
}

TEST_F(SaveResumeTest, SavedHandTextIsRestoredSlotBySlotOrDealtAfresh) {
    struct Case {
        const char* saved;
        nlohmann::json tray;  // null: any fresh hand of three
    } cases[] = {
        {"12#3##", {12, 3, nullptr}}, {"#0#36#", {nullptr, 0, 36}}, {"", nullptr},   {"12#3", nullptr},
        {"x#1#2#", nullptr},          {"99#1#2#", nullptr},         {"###", nullptr}};
    for (const auto& c : cases) {
        UserData::GameState(0);
        UserData::NextBlocks(c.saved);
        StartGame();
        if (c.tray.is_null()) {
            EXPECT_EQ(Pieces(), 3) << c.saved;
        } else {
            EXPECT_EQ(Hand(), c.tray) << c.saved;
        }
        Engine::reset();
    }
}

TEST_F(SaveResumeTest, SavedItemsComeBackAsTheRulesAllow) {
    struct Case {
        const char* token;
        bool rewardsOn;
        Area area;
        char expected;
    } cases[] = {{"1|1", true, Area::USD, 'G'}, {"1|1", false, Area::USD, '#'},
                 {"1|2", true, Area::PHP, 'L'}, {"1|2", true, Area::USD, '#'},
                 {"1|0", true, Area::USD, '#'}, {"1|9", true, Area::USD, '#'}};
    for (const auto& c : cases) {
        RewardGiftSDK::Instance().isRewardOpen = c.rewardsOn;
        I18NManager::area = c.area;
        UserData::GameState(1);
        UserData::GameData(Cells(c.token));
        UserData::NextBlocks("0#0#0#");
        StartGame();
        EXPECT_EQ(PuzzleDriver::BoardText()[0], c.expected) << c.token << " " << c.rewardsOn;
        Engine::reset();
    }
}

TEST_F(SaveResumeTest, SpecialCoinIsSavedAsAPlainCell) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartGame();
    SetBoard({"#........."});
    BlockData& cell = *Board().At(0, 0);
    cell.isSpeCoin = true;
    Engine::instance().setFocus(false);
    EXPECT_EQ(UserData::GameData().substr(0, 4), "1|0#");
}

TEST_F(SaveResumeTest, EmptySavedBoardInPlayGivesAFreshRound) {
    UserData::GameState(1);
    UserData::GameData("");
    UserData::NextBlocks("");
    UserData::SetLastScoreByGameMode("classic", 700);
    StartGame();
    EXPECT_EQ(PuzzleDriver::BoardText(), std::string(100, '.'));
    EXPECT_EQ(Player().Score, 0);
    EXPECT_EQ(UserData::GameData(), "");
    EXPECT_EQ(Pieces(), 3);
}

TEST_F(SaveResumeTest, OnlyARoundInPlayIsSavedAndAFinishedOneIsNotResumed) {
    StartGame();
    Deal(17, 17, 17);
    ASSERT_TRUE(driver_.Place(0, 0, 0));
    Engine::instance().setFocus(false);
    Engine::instance().setFocus(true);
    ASSERT_EQ(UserData::GameState(), 1);
    // The round ends for real: holes on the diagonal and at (0,1), where only a domino fits.
    std::vector<std::string> rows(10, std::string(10, '#'));
    for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
    rows[0][1] = rows[0][5] = rows[5][0] = '.';
    Tray().refreshMode = QuadrelRefreshMode::WaitAllEmpty;  // no refill before the move test
    SetBoard(rows);
    Deal(1, 18, 18);
    ASSERT_TRUE(driver_.Place(0, 0, 0));
    ASSERT_EQ(Player().GetGameState(), GameState::GameOver);
    const std::string saved = UserData::GameData();
    EXPECT_FALSE(driver_.Place(1, 5, 5));  // no drags after the game is over
    Engine::instance().setFocus(false);
    EXPECT_EQ(UserData::GameData(), saved);
    EXPECT_EQ(UserData::GameState(), 0);
    Relaunch();
    EXPECT_EQ(PuzzleDriver::BoardText(), std::string(100, '.'));
}

TEST_F(SaveResumeTest, DamagedSavedRoundNeverStopsTheGame) {
    std::vector<std::pair<std::string, std::string>> cases = {
        {Cells("0").substr(2), "1#2#3#"},             // 99 cells
        {Cells("0") + "0#", "1#2#3#"},                // 101 cells
        {Cells("7"), "1#2#3#"},                       // not a cell token
        {Cells("1|1"), "99999999999999999999#1#2#"},  // a huge index
        {Cells("1|0"), "37#38#1000#"},                // indices past the catalogue
        {std::string(100, '#'), "-1#-2#-3#"},
    };
    Rng bytes(7);
    for (int n = 0; n < 20; ++n) {
        std::string a, b;
        for (int i = 0; i < bytes.rangeInt(0, 400); ++i) a += static_cast<char>(bytes.rangeInt(0, 255));
        for (int i = 0; i < bytes.rangeInt(0, 20); ++i) b += "0123456789#|-"[bytes.rangeInt(0, 12)];
        cases.emplace_back(a, b);
    }
    for (const auto& [gameData, nextBlocks] : cases) {
        UserData::GameState(1);
        UserData::GameData(gameData);
        UserData::NextBlocks(nextBlocks);
        StartGame();
        EXPECT_EQ(Player().GetGameState(), GameState::Play);
        EXPECT_GE(Pieces(), 1);
        const bool restored = PuzzleDriver::BoardText() != std::string(100, '.');
        EXPECT_TRUE(restored || UserData::GameData().empty());
        for (const auto& s : Hand()) {
            if (!s.is_null()) {
                EXPECT_LT(s.get<int>(), Tray().blockList.Count());
            }
        }
        Engine::reset();
    }
}

}  // namespace
}  // namespace corvel::test

namespace corvel::test {
namespace {

using SaveResumeEdgeTest = PlayTest;

TEST_F(SaveResumeEdgeTest, AllEmptySavedBoardResumesWithTheRecordedScore) {
    std::string empty;
    for (int i = 0; i < 100; ++i) empty += "0#";
    UserData::GameState(1);
    UserData::GameData(empty);
    UserData::NextBlocks("5#6#7#");
    UserData::SetLastScoreByGameMode("classic", 300);
    StartGame();
    EXPECT_EQ(PuzzleDriver::BoardText(), std::string(100, '.'));
    EXPECT_EQ(Player().Score, 300);
    EXPECT_EQ(PuzzleDriver::State()["tray"], nlohmann::json({5, 6, 7}));
    EXPECT_EQ(UserData::GetLastScoreByGameMode("classic"), 300);
}

// The app leaves just as a row starts to clear: its points are in the score already.
TEST_F(SaveResumeEdgeTest, LineBeingClearedIsSavedCleared) {
    StartGame();
    SetBoard({"#########.", "", "", "", "", "#........."});
    Deal(0, 0, 0);
    services_.playAudio = [this](const std::string& cue) {
        cues_.push_back(cue);
        if (cue == "EliminateLine") Engine::instance().setFocus(false);
    };
    ASSERT_TRUE(driver_.Place(0, 0, 9));
    ASSERT_EQ(Player().Score, 52);
    const std::string saved = UserData::GameData();
    EXPECT_EQ(saved.substr(0, 20), "0#0#0#0#0#0#0#0#0#0#");
    services_.playAudio = [this](const std::string& cue) { cues_.push_back(cue); };
    Relaunch();
    std::string expected(100, '.');
    expected[50] = '#';
    EXPECT_EQ(PuzzleDriver::BoardText(), expected);
    EXPECT_EQ(Player().Score, 52);
}

// The test above set its board from rows "" and read them past their end, so what their buffers
// held decided a cell now and then (a stray '#' in the resumed board under a loaded `ctest -j`).
// A row is empty past its end whatever its buffer holds.
TEST_F(SaveResumeEdgeTest, ARowShorterThanTheBoardIsEmptyPastItsEnd) {
    StartGame();
    std::vector<std::string> rows(10);
    rows[1] = "##########";
    rows[1].resize(2);  // "##", with '#' still in its buffer after the end
    rows[3] = "##########";
    rows[3].clear();
    SetBoard(rows);
    std::string expected(100, '.');
    expected[10] = expected[11] = '#';
    EXPECT_EQ(PuzzleDriver::BoardText(), expected);
}

// Saved while the last clear of the round was running: the move test had not run yet.
TEST_F(SaveResumeEdgeTest, ResumedHandThatFitsNowhereEndsTheRound) {
    std::string checker;
    for (int i = 0; i < 100; ++i) checker += (i / 10 + i % 10) % 2 == 0 ? "1|0#" : "0#";
    UserData::GameState(1);
    UserData::GameData(checker);
    UserData::NextBlocks("9#17#9#");  // bars of four and a square: no two cells side by side are free
    UserData::SetBestScoreByGameMode("classic", 400);
    UserData::SetLastScoreByGameMode("classic", 300);
    bool loadingClosed = false;
    services_.loadingClosed = [&loadingClosed] { return loadingClosed; };
    StartGame();
    EXPECT_EQ(Player().Score, 300);
    driver_.Advance(1.0);
    EXPECT_EQ(Player().GetGameState(), GameState::Play);  // the end is seen, not hidden by the loading screen
    loadingClosed = true;
    driver_.RunFrames(2);
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    EXPECT_EQ(UserData::Task_RoundTimes(), 1);
    driver_.Advance(1.8);
    EXPECT_TRUE(Player().revivePanel->IsShown());  // 300 of 400
    services_.loadingClosed = nullptr;
}

}  // namespace
}  // namespace corvel::test
