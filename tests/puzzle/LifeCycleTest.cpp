// Round life: the move test, game over, the revive offer and its countdown, the game-over
// screen, retry.
#include <algorithm>
#include <cmath>

#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "player/LocalizationManager.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/PlayFixture.h"

namespace corvel::test {
namespace {

class LifeCycleTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        I18NManager::area = Area::ID;  // hands refill only when all three slots are empty
    }
    // Holes on the diagonal and at (0,1), (0,5), (5,0): the horizontal domino fits only at
    // (0,0) and completes no line; the two 3 x 3 squares fit nowhere and cannot turn.
    void LastMoveBeforeGameOver(int scoreBefore) {
        std::vector<std::string> rows(10, std::string(10, '#'));
        for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
        rows[0][1] = rows[0][5] = rows[5][0] = '.';
        SetBoard(rows);
        Deal(1, 18, 18);
        Player().Score = scoreBefore;
        ASSERT_TRUE(driver_.Place(0, 0, 0));
    }
    GameOver_Revive& Revive() { return *Player().revivePanel; }
    GameOver& Screen() { return *Player().gameOverScreen; }
    void TapButton(Button* b) { ASSERT_TRUE(driver_.Tap(&b->gameObject())); }
    // The offer's close button shows 3 s after the offer.
    void DeclineRevive() {
        driver_.Advance(3.1);
        TapButton(Revive().btnNo);
    }
};

TEST_F(LifeCycleTest, ReviveIsOfferedFromFiftyFivePercentOfTheBest) {
    struct Case {
        int best, finalScore;
        bool offered;
    } cases[] = {{1000, 550, true}, {1000, 549, false}, {0, 10, true}};
    for (const auto& c : cases) {
        UserData::SetBestScoreByGameMode("classic", c.best);
        StartGame();
        LastMoveBeforeGameOver(c.finalScore - 4);
        ASSERT_EQ(Player().Score, c.finalScore);
        EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
        driver_.Advance(1.0);
        EXPECT_FALSE(Revive().IsShown());  // the board greys out first, for 1.75 s
        driver_.Advance(0.8);
        EXPECT_EQ(Revive().IsShown(), c.offered) << c.finalScore << "/" << c.best;
        EXPECT_EQ(Screen().IsShown(), !c.offered) << c.finalScore << "/" << c.best;
        Engine::reset();
    }
}

TEST_F(LifeCycleTest, GreyOutThenOfferWithItsEventsAndTip) {
    UserData::SetBestScoreByGameMode("classic", 1000);
    StartGame();
    const int rounds = UserData::Task_RoundTimes();
    LastMoveBeforeGameOver(1246);
    EXPECT_EQ(UserData::Task_RoundTimes(), rounds + 1);
    driver_.Advance(1.1);
    for (GameObject* p : Player().grayPanels)
        EXPECT_FLOAT_EQ(std::min(p->localScale().x, p->localScale().y), 1.f);
    driver_.Advance(0.7);
    ASSERT_TRUE(Revive().IsShown());
    ASSERT_NE(LastEvent("GameLevel"), nullptr);
    EXPECT_EQ((*LastEvent("gamerevive"))["open"], "open_revive");
    EXPECT_EQ((*LastEvent("gamerevive"))["count"], 1);
    EXPECT_EQ(Revive().tipText->text, "You beat 7% of players!");  // 1250: (1250 - 500) / 100
    EXPECT_FALSE(Revive().btnNo->gameObject().activeSelf());
    driver_.Advance(3.1);
    EXPECT_TRUE(Revive().btnNo->gameObject().activeSelf());
    EXPECT_GT(CueCount("CountDown"), 0);
    EXPECT_NEAR(Player().darkMask->color.a, 0.2f, 0.01f);
}

TEST_F(LifeCycleTest, TipIsClampedUpToOne) {
    StartGame();
    LastMoveBeforeGameOver(497);  // 501, best 0: offered
    driver_.Advance(1.8);
    ASSERT_TRUE(Revive().IsShown());
    EXPECT_EQ(Revive().tipText->text, "You beat 1% of players!");
}

TEST_F(LifeCycleTest, CompletedVideoRevivesWithThreeSingleCellsAndASecondGameOverSkipsTheOffer) {
    StartGame();
    LastMoveBeforeGameOver(96);
    driver_.Advance(1.8);
    ASSERT_TRUE(Revive().IsShown());
    ads_.answer = ScriptedAds::Answer::Complete;
    TapButton(Revive().btnRevive);
    EXPECT_EQ(ads_.requests.back(), "RV_gameOverRevive_clickAdBtn");
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_TRUE(Player().revived);
    EXPECT_EQ(PuzzleDriver::State()["tray"], nlohmann::json({0, 0, 0}));
    EXPECT_EQ((*LastEvent("gamerevive"))["result"], "adComplete");
    EXPECT_EQ(CueCount("Revive"), 1);
    EXPECT_FALSE(Player().darkMask->gameObject().activeSelf());

    LastMoveBeforeGameOver(Player().Score);
    driver_.Advance(1.8);
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_TRUE(Screen().IsShown());
}

TEST_F(LifeCycleTest, FailedVideoKeepsTheOfferAndTheCountdownRunsOut) {
    StartGame();
    LastMoveBeforeGameOver(96);
    driver_.Advance(1.8);
    ASSERT_TRUE(Revive().IsShown());
    driver_.Advance(1.0);
    // While the video is up the countdown waits; an answer lets it go on.
    ads_.answer = ScriptedAds::Answer::Hold;
    TapButton(Revive().btnRevive);
    const float held = Revive().Fill();
    driver_.Advance(2.0);
    EXPECT_FLOAT_EQ(Revive().Fill(), held);
    ads_.heldError("RV_gameOverRevive_clickAdBtn");
    EXPECT_EQ((*LastEvent("gamerevive"))["result"], "adError");
    EXPECT_TRUE(Revive().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    driver_.Advance(6.5);
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_TRUE(Screen().IsShown());
    EXPECT_EQ((*LastEvent("gamerevive"))["result"], "countdownOver");
    // A late answer to the closed offer changes nothing.
    ads_.heldComplete("RV_gameOverRevive_clickAdBtn");
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
}

// The countdown waits under a pending video: a video watched to the end long after the 6 s
// would have run out still revives.
TEST_F(LifeCycleTest, VideoFinishingAfterTheCountdownWouldHaveEndedStillRevives) {
    StartGame();
    LastMoveBeforeGameOver(96);
    driver_.Advance(1.8);
    ASSERT_TRUE(Revive().IsShown());
    driver_.Advance(4.0);
    ads_.answer = ScriptedAds::Answer::Hold;
    TapButton(Revive().btnRevive);
    driver_.Advance(static_cast<double>(GameOver_Revive::kCountdownSeconds) + 10.0);
    EXPECT_TRUE(Revive().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    ads_.heldComplete("RV_gameOverRevive_clickAdBtn");
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_TRUE(Player().revived);
    EXPECT_EQ((*LastEvent("gamerevive"))["result"], "adComplete");
}

// The game-over best line reads as the header's ("Best : 446"), and during a new best no part
// of it shows on its own while the number waits for the reveal.
TEST_F(LifeCycleTest, GameOverBestLineHasTheHeadersFormAndShowsWhole) {
    LocalizationManager::Instance().SetLanguage("Indonesian");
    I18NManager::area = Area::ID;
    UserData::SetBestScoreByGameMode("classic", 440);
    StartGame();
    LastMoveBeforeGameOver(442);
    driver_.Advance(1.8);
    DeclineRevive();
    ASSERT_TRUE(Screen().IsShown());
    ASSERT_TRUE(Screen().ShowedNewBest());
    auto visibleTexts = [this] {
        std::vector<std::string> out;
        std::vector<Text*> texts;
        Screen().gameObject().getComponentsInChildren<Text>(texts, false);
        for (Text* t : texts)
            if (t->color.a > 0.01f && std::abs(t->gameObject().lossyScale().x) > 0.05f)
                out.push_back(t->text);
        return out;
    };
    for (int i = 0; i < 12; ++i) {  // the trophy's count and pause, before the reveal
        driver_.Advance(0.2);
        for (const std::string& t : visibleTexts()) EXPECT_NE(t, "Terbaik : ") << "at step " << i;
    }
    driver_.Advance(3.0);
    ASSERT_TRUE(Screen().Revealed());
    EXPECT_EQ(Screen().txtBest->text, "Terbaik : 446");
    EXPECT_EQ(Player().txtBestScore->text, "Terbaik : 440");  // the same form, the old best until retry
    const auto shown = visibleTexts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Terbaik : 446"), shown.end());
    LocalizationManager::Instance().SetLanguage("English");
}

TEST_F(LifeCycleTest, GameOverScreenKeepsTheBestUnlessBeatenStrictly) {
    for (int finalScore : {600, 601}) {
        UserData::SetBestScoreByGameMode("classic", 600);
        StartGame();
        LastMoveBeforeGameOver(finalScore - 4);
        driver_.Advance(1.8);
        DeclineRevive();  // 600/600 is offered; say no
        ASSERT_TRUE(Screen().IsShown());
        const bool newBest = finalScore > 600;
        EXPECT_EQ(Screen().ShowedNewBest(), newBest);
        EXPECT_EQ(UserData::GetBestScoreByGameMode("classic"), newBest ? finalScore : 600);
        EXPECT_EQ(CueCount("Fireworks"), newBest ? 1 : 0);
        EXPECT_EQ(CueCount("GameOver"), newBest ? 0 : 1);
        EXPECT_EQ(Screen().txtBest->text, "Best : " + std::to_string(newBest ? finalScore : 600));
        driver_.Advance(4.0);
        EXPECT_TRUE(Screen().Revealed());
        Engine::reset();
        cues_.clear();
    }
}

TEST_F(LifeCycleTest, RetryStartsAFreshRoundAndTheGateDropsADoublePress) {
    StartGame();
    LastMoveBeforeGameOver(96);
    driver_.Advance(1.8);
    DeclineRevive();
    ASSERT_TRUE(Screen().IsShown());
    ASSERT_TRUE(driver_.RunUntil([this] { return Screen().Revealed(); }, 5.0));  // the new best plays first
    const int played = UserData::play_game_times();
    TapButton(Screen().btnRetry);
    EXPECT_FALSE(Screen().IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_EQ(Player().Score, 0);
    EXPECT_EQ(Player().placeCount, 0);
    EXPECT_FALSE(Player().revived);
    EXPECT_EQ(PuzzleDriver::BoardText(), std::string(100, '.'));
    EXPECT_EQ(UserData::play_game_times(), played + 1);
    EXPECT_EQ(UserData::GameData(), "");
    // Touches stay off for half a second, so a second press cannot start another round.
    EXPECT_FALSE(Engine::instance().input().isEnabledNow());
    driver_.Advance(0.6);
    EXPECT_TRUE(Engine::instance().input().isEnabledNow());
    const auto hand = PuzzleDriver::State()["tray"];
    EXPECT_FALSE(hand[0].is_null());
    EXPECT_FALSE(hand[1].is_null());
    EXPECT_FALSE(hand[2].is_null());
}

// A finished round is not resumed: the next launch starts empty, with no free continue.
TEST_F(LifeCycleTest, GameOverLeavesNoRoundToResume) {
    StartGame();
    Engine::instance().setFocus(false);  // a round in play is in the record
    Engine::instance().setFocus(true);
    ASSERT_EQ(UserData::GameState(), 1);
    LastMoveBeforeGameOver(296);
    ASSERT_EQ(Player().GetGameState(), GameState::GameOver);
    EXPECT_EQ(UserData::GameState(), 0);
    Relaunch();
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_EQ(PuzzleDriver::BoardText(), std::string(100, '.'));
    EXPECT_EQ(Player().Score, 0);
    EXPECT_FALSE(Player().revived);
}

// The move that ends the round carries the round's best with it: the round is not resumed, so
// a crash before the game-over screen must not leave the best short of the final score. The
// screen still celebrates against the best the round started with.
TEST_F(LifeCycleTest, MoveThatEndsTheRoundKeepsTheNewBestThroughACrash) {
    struct Case {
        int best, finalScore, bestAfter;
    };
    for (const Case c : {Case{100, 300, 300}, Case{600, 300, 600}, Case{300, 300, 300}}) {
        SCOPED_TRACE(std::to_string(c.best) + " -> " + std::to_string(c.finalScore));
        UserData::SetBestScoreByGameMode("classic", c.best);
        StartGame();
        LastMoveBeforeGameOver(c.finalScore - 4);
        ASSERT_EQ(Player().GetGameState(), GameState::GameOver);
        Relaunch();  // killed during the grey-out, before the revive offer
        EXPECT_EQ(UserData::GetBestScoreByGameMode("classic"), c.bestAfter);
        EXPECT_EQ(Player().BestScore, c.bestAfter);
        EXPECT_EQ(Player().Score, 0);
        Engine::reset();
    }
    UserData::SetBestScoreByGameMode("classic", 100);
    StartGame();
    LastMoveBeforeGameOver(296);
    driver_.Advance(1.8);
    DeclineRevive();
    ASSERT_TRUE(Screen().IsShown());
    EXPECT_TRUE(Screen().ShowedNewBest());
    EXPECT_EQ(CueCount("Fireworks"), 1);
    EXPECT_EQ(UserData::GetBestScoreByGameMode("classic"), 300);
}

// Retry, then leave before the first move: the empty round comes back with 0, not the old score.
TEST_F(LifeCycleTest, RoundLeftBeforeItsFirstMoveComesBackWithNoScore) {
    StartGame();
    LastMoveBeforeGameOver(296);
    driver_.Advance(1.8);
    DeclineRevive();
    ASSERT_TRUE(driver_.RunUntil([this] { return Screen().Revealed(); }, 5.0));
    TapButton(Screen().btnRetry);
    ASSERT_EQ(Player().Score, 0);
    EXPECT_EQ(UserData::GetLastScoreByGameMode("classic"), 0);
    Relaunch();
    EXPECT_EQ(Player().Score, 0);
    EXPECT_EQ(Player().txtScore->text, "0");
}

TEST_F(LifeCycleTest, LastPieceThatFitsOnlyTurnedKeepsTheRoundGoing) {
    StartGame();
    // Holes at (r, 2r mod 10) and (1, 0): the only free pair of cells is (0,0)-(1,0), upright.
    std::vector<std::string> rows(10, std::string(10, '#'));
    for (int r = 0; r < 10; ++r)
        rows[static_cast<std::size_t>(r)][static_cast<std::size_t>((2 * r) % 10)] = '.';
    rows[1][0] = '.';
    SetBoard(rows);
    Deal(-1, 2, -1);  // vertical domino fits as it is
    ASSERT_TRUE(Player().CheckForRestObjectPlacing(true));
    EXPECT_FALSE(Slot(1).IsTurnMePulsing());
    Deal(-1, 1, -1);  // horizontal domino fits only turned
    UserData::RotateTimes(1);
    EXPECT_TRUE(Player().CheckForRestObjectPlacing(true));
    EXPECT_TRUE(Slot(1).IsTurnMePulsing());
    UserData::RotateTimes(0);
    EXPECT_FALSE(Player().CheckForRestObjectPlacing(true));
}

// The header's counters stay on the screen on the common phone shapes, tall ones included.
TEST_F(LifeCycleTest, HeaderStaysOnScreenFrom16By9To20By9) {
    for (float height : {1920.f, 2160.f, 2340.f, 2400.f}) {
        SCOPED_TRACE(height);
        Engine::reset();
        Engine::instance().scene().setScreenSize({1080, height});
        StartGame();
        Scene& scene = Engine::instance().scene();
        for (const char* name : {"txtBestScore", "txtScore", "CoinIcon", "MoneyIcon"}) {
            GameObject* o = Player().gameObject().findDeep(name);
            if (!o) continue;
            const Rect r = o->localRect();
            // The top edge of the object, on the screen (y down from the top).
            const Vec2 top = scene.worldToScreen(o->worldMatrix().apply({r.center().x, r.y + r.h}));
            EXPECT_GE(top.y, 0.f) << name;
            EXPECT_LE(top.y, height) << name;
        }
    }
}

TEST_F(LifeCycleTest, BoardStartHidesLeftoverBannersUnlessTheGameBannerMayStay) {
    int adHides = 0, houseHides = 0;
    services_.hideAdBanner = [&] { ++adHides; };
    services_.hideInHouseBanner = [&] { ++houseHides; };
    StartGame();  // the reference screen is not tall enough for the in-game banner
    EXPECT_EQ(adHides, 1);
    EXPECT_EQ(houseHides, 1);
}

}  // namespace
}  // namespace corvel::test
