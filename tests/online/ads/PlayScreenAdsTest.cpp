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
    driver_.Advance(2.0 + 0.5);
    EXPECT_TRUE(Revive().IsShown());
    EXPECT_TRUE(Revive().CountdownRunning());
    driver_.Advance(7);
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_TRUE(Player().gameOverScreen->IsShown());
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    EXPECT_EQ(UserData::rewardvideo_amout(), 0);
}

// The network reports the reward of a video closed early a while after the close.
TEST_F(PlayScreenAdsTest, ALateRewardRevivesWhileTheOfferStandsAndOtherSubscribersKeepTheirHandlers) {
    StartWithAds();
    // Another screen's subscription outlives the revive request's early close.
    int otherScreen = 0;
    const int sub =
        AdController::Instance->onRewardVideoComplete.add([&](const std::string&) { ++otherScreen; });
    PlayIntoTheReviveOffer();
    Tap(&Revive().btnRevive->gameObject());
    driver_.Advance(1.0);
    ASSERT_TRUE(Network().closeShownAd(false));
    driver_.Advance(2.0 + 1.0);
    ASSERT_TRUE(Revive().IsShown());
    ASSERT_EQ(UserData::rewardvideo_amout(), 0);
    Network().onRewardedVideoRewarded.invoke(AdPlacement{}, AdInfo{});
    driver_.RunFrames(2);
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
    EXPECT_FALSE(Revive().IsShown());
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
    EXPECT_EQ(UserData::ads_amout(), 1);
    EXPECT_EQ(otherScreen, 1);
    AdController::Instance->onRewardVideoComplete.remove(sub);
}

TEST_F(PlayScreenAdsTest, ALateRewardForAnOfferThatRanOutIsNotPaidButCounted) {
    StartWithAds();
    PlayIntoTheReviveOffer();
    Tap(&Revive().btnRevive->gameObject());
    driver_.Advance(1.0);
    ASSERT_TRUE(Network().closeShownAd(false));
    driver_.Advance(2.0 + 8.0);
    ASSERT_FALSE(Revive().IsShown());
    Network().onRewardedVideoRewarded.invoke(AdPlacement{}, AdInfo{});
    driver_.RunFrames(2);
    EXPECT_EQ(Player().GetGameState(), GameState::GameOver);
    // The video was watched to its end: it counts, though nobody is paid for it.
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
    EXPECT_EQ(UserData::ads_amout(), 1);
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

// The banner rules the board runs, through the game with the ad controller behind them.
struct BannerCase {
    float screenHeight;  // at width 1080
    int loginDays;       // banner days are 2
    bool inGame;
};
void PrintTo(const BannerCase& c, std::ostream* os) {
    *os << "1080x" << c.screenHeight << " day " << c.loginDays;
}

class PlayScreenBanners : public PlayScreenAdsTest, public ::testing::WithParamInterface<BannerCase> {
  protected:
    // As the game starts: the ad controller first, the board, then the loading screen closes
    // and the first banner loads.
    void StartAsTheGameDoes(float screenHeight, int loginDays) {
        Engine::instance().scene().setScreenSize({1080, screenHeight});
        UserData::BannerDays(2);
        UserData::LoginDays(loginDays);
        services_.loadingClosed = [this] { return loadingClosed_; };
        AdMediationSettings s = AdMediationSettings::defaults();
        s.banner.fillRate = 1.0;
        s.banner.loadSecondsMin = s.banner.loadSecondsMax = 1.0;
        AdMediation::instance().setSettings(s);
        AdController::Get().InitAds("1c3f9a7e");
        StartGame();
        driver_.Advance(0.5);
        loadingClosed_ = true;
        driver_.Advance(2.0);
        ASSERT_TRUE(Network().isBannerLoaded());
    }
    bool loadingClosed_ = false;
};

TEST_P(PlayScreenBanners, InGameBannerFromTheFirstLoadAndPopupsClosingKeepIt) {
    const BannerCase c = GetParam();
    StartAsTheGameDoes(c.screenHeight, c.loginDays);
    AdController& ads = *AdController::Instance;
    EXPECT_EQ(Network().isBannerVisible(), c.inGame);
    // A popup closing keeps the in-game banner and whatever shows with it, hides everything otherwise.
    ads.ShowInHouseBanner();
    Player().HidePopBanner();
    EXPECT_EQ(Network().isBannerVisible(), c.inGame);
    EXPECT_EQ(ads.IsInHouseBannerShown(), c.inGame);
    // The scratch-card and cash-out screens hide both while they are open.
    ads.ShowInHouseBanner();
    Player().HideGameBanner();
    EXPECT_FALSE(Network().isBannerVisible());
    EXPECT_FALSE(ads.IsInHouseBannerShown());
    Player().ShowGameBanner();
    EXPECT_EQ(Network().isBannerVisible(), c.inGame);
}

INSTANTIATE_TEST_SUITE_P(Screens, PlayScreenBanners,
                         ::testing::Values(BannerCase{2400, 2, true}, BannerCase{2400, 3, true},
                                           BannerCase{2400, 1, false},
                                           BannerCase{2160, 5, false},  // exactly twice as tall is not taller
                                           BannerCase{1920, 5, false}));

TEST_F(PlayScreenBanners, PopBannerDrawsTenIn101ForTheInHouseBanner) {
    StartAsTheGameDoes(1920, 1);
    AdController& ads = *AdController::Instance;
    // A fresh install: the reward gate is closed, and the in-house banner still shows.
    ASSERT_TRUE(ports::Operations().IsRewardClosed());
    // Seeds whose first draw of 0..100 is below 10 and at least 10.
    auto seedWithDraw = [](bool low) {
        for (std::uint64_t seed = 1;; ++seed) {
            Rng probe(seed);
            if ((probe.rangeInt(0, 100) < 10) == low) return seed;
        }
    };
    Platform::instance().rng().seed(seedWithDraw(true));
    Player().ShowBanner();
    EXPECT_TRUE(ads.IsInHouseBannerShown());
    EXPECT_FALSE(Network().isBannerVisible());  // the mediation banner is not touched

    Player().HidePopBanner();
    Platform::instance().rng().seed(seedWithDraw(false));
    Player().ShowBanner();
    EXPECT_FALSE(ads.IsInHouseBannerShown());
    EXPECT_TRUE(Network().isBannerVisible());

    // No mediation banner loaded: the in-house one whatever the draw.
    Player().HidePopBanner();
    ads.isBannerReady = false;
    Platform::instance().rng().seed(seedWithDraw(false));
    Player().ShowBanner();
    EXPECT_TRUE(ads.IsInHouseBannerShown());
}

}  // namespace
}  // namespace corvel::test
