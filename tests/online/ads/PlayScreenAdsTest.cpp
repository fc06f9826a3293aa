// The play screen's videos over the real ad controller and network, driven by a finger through
// the input layer: the revive offer at game over and the two tools without charges.
#include "app/game/FeatureWiring.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "online/AdController.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/PlayFixture.h"
#include "sdk/AdMediation.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"

namespace corvel::test {
namespace {

class PlayScreenAdsTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        I18NManager::area = Area::ID;  // hands refill only when all three slots are empty
        AdMediation::reset();
        Analytics::reset();
        Attribution::reset();
        AnalyticsConfig config;
        config.queueFile = dir_ / "analytics.db";
        Analytics::instance().start(config);
        // The game's own providers under the test's: the ad controller answers for videos,
        // banners and analytics as it does in the game.
        InstallServices();
        services_.InstallAll();
        services_.trackEvent = nullptr;
        services_.loadingClosed = [] { return true; };
        services_.showTipTerm = [this](const std::string& term, float) { tips_.push_back(term); };
    }
    void TearDown() override {
        PlayTest::TearDown();
        AdMediation::reset();
        Analytics::reset();
        Attribution::reset();
    }

    // The game with the controller behind its videos; the rewarded video pays more than the
    // interstitial, so the rewarded video plays.
    void StartWithAds() {
        StartGame();
        AdMediationSettings s = AdMediationSettings::defaults();
        for (AdFormatBehaviour* b : {&s.rewarded, &s.interstitial, &s.banner}) {
            b->fillRate = 1.0;
            b->showFailRate = 0.0;
            b->loadSecondsMin = b->loadSecondsMax = 1.0;
            b->revenueSpread = 0.0;
            b->showSeconds = 5.0;
        }
        s.rewarded.revenue = 0.02;
        s.interstitial.revenue = 0.01;
        AdMediation::instance().setSettings(s);
        AdController::Get().InitAds("1c3f9a7e");
        driver_.Advance(2.0);
        ASSERT_NE(AdController::Instance, nullptr);
        ASSERT_TRUE(AdController::Instance->IsRewardedVideoReady());
        // The round reaches it through the wired service: the videos below play on its network.
    }

    // Holes on the diagonal and at (0,1), (0,5), (5,0): the domino fits only at (0,0) and
    // completes no line; the two 3 x 3 squares fit nowhere.
    void PlayIntoTheReviveOffer() {
        std::vector<std::string> rows(10, std::string(10, '#'));
        for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
        rows[0][1] = rows[0][5] = rows[5][0] = '.';
        SetBoard(rows);
        Deal(1, 18, 18);
        ASSERT_TRUE(driver_.Place(0, 0, 0));
        ASSERT_EQ(Player().GetGameState(), GameState::GameOver);
        driver_.Advance(1.9);
        ASSERT_TRUE(Revive().IsShown());
    }
    GameOver_Revive& Revive() { return *Player().revivePanel; }
    void Tap(GameObject* o) { ASSERT_TRUE(driver_.Tap(o)); }
    static AdMediation& Network() { return AdMediation::instance(); }

    std::vector<std::string> tips_;
};

TEST_F(PlayScreenAdsTest, AWatchedReviveVideoDealsThreeSingleCellsAndPlayGoesOn) {
    StartWithAds();
    PlayIntoTheReviveOffer();
    Tap(&Revive().btnRevive->gameObject());
    driver_.Advance(0.1);
    ASSERT_EQ(Network().showingFormat(), AdFormat::Rewarded);
    // The offer waits under the video; the reward comes at the end of the video, before the
    // player closes it.
    driver_.Advance(4.5);
    EXPECT_TRUE(Revive().IsShown());
    driver_.Advance(1.0);
    EXPECT_TRUE(Network().isShowing());
    ASSERT_TRUE(Network().closeShownAd(false));
    driver_.Advance(0.3);

    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_FALSE(Revive().IsShown());
    for (int s = 0; s < 3; ++s) {
        ASSERT_NE(Slot(s).block, nullptr) << s;
        EXPECT_EQ(Slot(s).block->blockIndex, 0) << s;
    }
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
    EXPECT_TRUE(tips_.empty());
}

TEST_F(PlayScreenAdsTest, AReviveVideoClosedEarlyLeavesTheOfferToRunOut) {
    StartWithAds();
    PlayIntoTheReviveOffer();
    Tap(&Revive().btnRevive->gameObject());
    driver_.Advance(1.0);
    ASSERT_TRUE(Network().closeShownAd(false));
    driver_.Advance(AdController::kLateRewardSeconds + 0.5);
    EXPECT_TRUE(Revive().IsShown());
    EXPECT_TRUE(Revive().CountdownRunning());
    driver_.Advance(7);
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_TRUE(Player().gameOverScreen->IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    EXPECT_EQ(UserData::rewardvideo_amout(), 0);
}

TEST_F(PlayScreenAdsTest, ToolsWithoutChargesAreRefilledByAVideo) {
    StartWithAds();
    struct Case {
        const char* button;
        int (*count)();
        void (*setCount)(int);
    };
    const Case cases[] = {{"btn_refresh", &UserData::RefreshTimes, &UserData::RefreshTimes},
                          {"btn_rotate", &UserData::RotateTimes, &UserData::RotateTimes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        c.setCount(0);
        Player().Update_Tools_UI();
        driver_.Advance(2.0);  // the next video has loaded
        Tap(Player().gameObject().findDeep(c.button));
        driver_.Advance(0.1);
        ASSERT_EQ(Network().showingFormat(), AdFormat::Rewarded);
        EXPECT_EQ(c.count(), 0);
        ASSERT_TRUE(Network().closeShownAd(true));
        driver_.Advance(0.3);
        EXPECT_EQ(c.count(), 3);
    }
    // With nothing to show the tool stays empty and the tip says so.
    AdMediationSettings none = Network().settings();
    none.rewarded.fillRate = none.interstitial.fillRate = 0.0;
    Network().setSettings(none);
    driver_.Advance(2.0);
    UserData::RotateTimes(0);
    Tap(Player().gameObject().findDeep("btn_rotate"));
    driver_.Advance(0.3);
    EXPECT_EQ(UserData::RotateTimes(), 0);
    EXPECT_EQ(tips_, std::vector<std::string>{"Ads loading failed, Please try again later."});
}

}  // namespace
}  // namespace corvel::test
