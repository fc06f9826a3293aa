// The simulated network on its own and through the automation ops: settings, the overlay in
// the scene, the close control, pause, and the ops' replies.
#include <fstream>

#include "app/game/AdsAutomation.h"
#include "engine/Automation.h"
#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "online/ads/AdsFixture.h"

namespace corvel::test {
namespace {

using nlohmann::json;

// The first init finds no file and writes one from the settings in force, so setSettings has to
// come before init for these values to reach it.
TEST_F(AdsTest, SettingsFileIsWrittenWhenAbsentAndReadWhenPresent) {
    auto& net = Network();
    net.setSettings(PredictableAds());
    net.init("1c3f9a7e");
    const auto path = dir_ / AdMediation::kSettingsFile;
    ASSERT_TRUE(std::filesystem::exists(path));
    std::ifstream in(path);
    json written = json::parse(in);
    EXPECT_EQ(written["rewarded"]["fill_rate"], 1.0);
    EXPECT_EQ(written["rewarded"]["revenue"], 0.02);

    struct Case {
        const char* text;
        bool applied;
    };
    // One accepted text and three refused ones: text that is not JSON, a fill rate of 3, and a
    // revenue that is a word. A null revenue is valid and means the ad reports no revenue, which
    // is not the same as 0.
    for (const Case c :
         {Case{R"({"rewarded":{"fill_rate":0.25,"revenue":null},"network_name":"Gull"})", true},
          Case{"not json", false}, Case{R"({"rewarded":{"fill_rate":3}})", false},
          Case{R"({"interstitial":{"revenue":"lots"}})", false}}) {
        // init reads the file, so each case needs an instance that has not been started. The loop
        // asks instance() again after the reset instead of going on with net, which was taken
        // before it.
        AdMediation::reset();
        std::ofstream(path) << c.text;
        AdMediation::instance().init("1c3f9a7e");
        const auto& s = AdMediation::instance().settings();
        if (c.applied) {
            EXPECT_EQ(s.rewarded.fillRate, 0.25) << c.text;
            EXPECT_FALSE(s.rewarded.revenue.has_value());
            EXPECT_EQ(s.networkName, "Gull");
        } else {
            // The comparison is with the built-in defaults, not with PredictableAds(): the
            // settings given at the top went with the reset, and a refused file puts nothing in
            // their place.
            EXPECT_EQ(s.rewarded.fillRate, AdMediationSettings::defaults().rewarded.fillRate) << c.text;
        }
    }
}

// A player's run keeps the built-in behaviour: an edited file there would set the credits of an
// offerwall show or a rewarded video's length.
TEST_F(AdsTest, APlayersRunReadsNoSettingsFile) {
    const auto path = dir_ / AdMediation::kSettingsFile;
    const std::string edited = R"({"offerwall_credits_per_show":900000,"rewarded":{"show_seconds":0.1}})";
    std::ofstream(path) << edited;
    // The switch has to be set before init, because init is the call that would read the file.
    Network().setSettingsFileRead(false);
    Network().init("1c3f9a7e");
    const auto& s = Network().settings();
    EXPECT_EQ(s.offerwallCreditsPerShow, AdMediationSettings::defaults().offerwallCreditsPerShow);
    EXPECT_EQ(s.rewarded.showSeconds, AdMediationSettings::defaults().rewarded.showSeconds);
    std::ifstream in(path);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), edited);  // left as it was
}

TEST_F(AdsTest, TheShownAdIsAnOverlayWhoseCloseControlEndsItWithoutReward) {
    AdController& ads = StartAds();
    Answers a;
    ads.RequestRewardVideo(RvFromType::RV_gameOverRevive_clickAdBtn, a.onComplete(), a.onError(),
                           a.onEarly());
    Advance(0.1);
    GameObject* overlay = Engine::instance().scene().find(AdMediation::kOverlayName, false);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay, Network().overlay());
    // Covers the screen and sits above everything else.
    EXPECT_EQ(overlay->siblingIndex(), static_cast<int>(Engine::instance().scene().root().childCount()) - 1);
    EXPECT_EQ(overlay->size(), Engine::instance().scene().canvasSize());
    auto* countdown = overlay->find("Countdown")->getComponent<Text>();
    // About 4.9 s of the 5 s video are left here and the text still reads 5; with about 2.9 s left
    // it reads 3. A count that cut off part seconds would show 4 and 2.
    EXPECT_EQ(countdown->text, "5");
    Advance(2);
    EXPECT_EQ(countdown->text, "3");

    // Paused in the background: the video waits.
    Network().onApplicationPause(true);
    // The pause lasts far longer than the video, so a clock that kept running would leave no time
    // at all instead of nearly three seconds.
    Advance(30);
    Network().onApplicationPause(false);
    Advance(0.1);
    // 5 s less the steps of 0.1, 2 and 0.1 leaves about 2.8 s; the tolerance covers the moment at
    // which the video really began within the first step.
    EXPECT_NEAR(Network().showingSecondsLeft(), 2.9, 0.1);

    overlay->find("Close")->getComponent<Button>()->click();
    // Waits longer than the video had left, so a reward paid late by a clock that outlived the
    // close would be counted below.
    Advance(3);
    EXPECT_EQ(Network().overlay(), nullptr);
    EXPECT_EQ(a.complete, 0);
    // Closing before the end is answered through the third callback, once, and the completion
    // callback stays silent.
    EXPECT_EQ(a.early, 1);
}

TEST_F(AdsTest, BannerIsAStandardSizeViewAtTheBottom) {
    AdController& ads = StartAds();
    ads.ShowBanner();
    GameObject* banner = Engine::instance().scene().find(AdMediation::kBannerName, false);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeInHierarchy());
    // The common 320 by 50 banner at three times its size.
    EXPECT_EQ(banner->size(), (Vec2{960, 150}));
    EXPECT_EQ(banner->rect().anchorMin.y, 0.f);
    const std::size_t mark = Analytics::instance().nextIndex();
    Advance(0.1);
    ads.HideBanner();
    // The pointer is still used after the hide: hiding switches the view off and keeps the object
    // in the scene.
    EXPECT_FALSE(banner->activeInHierarchy());
    (void)mark;
    bool bannerImpression = false;
    // Looks through the ad_revenue events of the whole test, so it does not matter whether the
    // impression was reported inside ShowBanner or in the frames after it.
    for (auto& e : Events("ad_revenue")) bannerImpression |= e.properties["adFormat"] == "BANNER";
    EXPECT_TRUE(bannerImpression);
}

// Adds the automation ops to the ads fixture and sends requests straight to the registry as JSON,
// with no connection in between. Debug is on for each test unless the test turns it off itself.
class AdsAutomationTest : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        RegisterAdsAutomation();
        AutomationRegistry::instance().setDebugEnabled(true);  // "ads" is a --debug op
    }
    void TearDown() override {
        // The flag lives in the shared registry, so leaving it on would carry over to later tests
        // in the same process.
        AutomationRegistry::instance().setDebugEnabled(false);
        AdsTest::TearDown();
    }
    // The reply comes back at once, but what a request does to loaded ads or callbacks shows only
    // after time has passed, so the tests call Advance before they look.
    static json Op(const json& req) { return AutomationRegistry::instance().handle(req); }
};

TEST_F(AdsAutomationTest, AdsOpChangesTheNetworkAtRunTime) {
    AdController& ads = StartAds();
    ASSERT_TRUE(ads.IsRewardedVideoReady());
    // "nofill" is shorthand for a fill rate of 0. The short load time lets the one-second waits
    // below cover a whole load.
    auto r = Op({{"op", "ads"}, {"rewarded", "nofill"}, {"load_seconds", 0.5}});
    ASSERT_TRUE(r["ok"]) << r.dump();
    EXPECT_EQ(r["settings"]["rewarded"]["fill_rate"], 0.0);
    Advance(1);
    // The video was ready before the request, so the change has to take away an ad already loaded
    // as well as fail the next load.
    EXPECT_FALSE(ads.IsRewardedVideoReady());

    r = Op({{"op", "ads"}, {"rewarded", "fill"}, {"rv_revenue", 0.02}, {"iv_revenue", 0.02}});
    ASSERT_TRUE(r["ok"]);
    Advance(1);
    // Stops the test here if either ad is missing, since the next lines read through both infos.
    ASSERT_TRUE(ads.rvAdInfo && ads.intAdInfo);
    EXPECT_EQ(ads.rvAdInfo->revenue, 0.02);
    EXPECT_EQ(ads.intAdInfo->revenue, 0.02);

    // Null clears the revenue: the ad still loads, but its info carries no value.
    EXPECT_TRUE(Op({{"op", "ads"}, {"rv_revenue", nullptr}})["ok"]);
    Advance(1);
    EXPECT_FALSE(ads.rvAdInfo->revenue.has_value());

    // A bad request changes nothing.
    const json before = Network().settings().toJson();
    // Covers an unknown mode, a mode the banner does not take, a word for a number and negative
    // numbers. The last request pairs a valid field with a bad one, so a request has to be checked
    // in full before any part of it is applied.
    for (const json& bad :
         {json{{"op", "ads"}, {"rewarded", "sometimes"}}, json{{"op", "ads"}, {"banner", "showfail"}},
          json{{"op", "ads"}, {"iv_revenue", "high"}}, json{{"op", "ads"}, {"load_seconds", -1}},
          json{{"op", "ads"}, {"interstitial", "fill"}, {"rv_revenue", -2}}}) {
        EXPECT_FALSE(Op(bad)["ok"]) << bad.dump();
        EXPECT_EQ(Network().settings().toJson(), before);
    }
}

TEST_F(AdsAutomationTest, AdCloseEndsTheAdOnScreen) {
    AdController& ads = StartAds();
    // With no ad on screen there is nothing to close, and the op says so instead of reporting
    // success.
    EXPECT_FALSE(Op({{"op", "ad_close"}, {"completed", true}})["ok"]);
    Answers a;
    ads.RequestRewardVideo(RvFromType::RV_gamePlay_clickRotateAdBtn, a.onComplete(), a.onError());
    Advance(0.1);
    EXPECT_EQ(Op({{"op", "ad_state"}})["showing"], "rewarded_video");
    // Debug is on, so the video may end as watched after 0.1 s of its length.
    auto r = Op({{"op", "ad_close"}, {"completed", true}});
    ASSERT_TRUE(r["ok"]);
    EXPECT_EQ(r["format"], "rewarded_video");
    Advance(0.1);
    EXPECT_EQ(a.complete, 1);
    EXPECT_FALSE(Op({{"op", "ad_close"}, {"completed", false}})["ok"]);
}

// Without --debug a rewarded video ends as watched only once it could have run its length.
TEST_F(AdsAutomationTest, WithoutDebugAVideoEndsAsWatchedOnlyAfterItsLength) {
    AdController& ads = StartAds();
    // ad_close and ad_state keep working without debug; what is refused is an early end that
    // claims the video was watched.
    AutomationRegistry::instance().setDebugEnabled(false);
    Answers a;
    ads.RequestRewardVideo(RvFromType::RV_gamePlay_clickRotateAdBtn, a.onComplete(), a.onError());
    Advance(0.1);
    const json early = Op({{"op", "ad_close"}, {"completed", true}});
    // The time left is given in whole seconds, so 0.1 s into the video it still says 5.
    EXPECT_EQ(early.value("error", std::string()),
              "ad_close \"completed\" before the ad's end (5 s left) needs the game started with --debug")
        << early.dump();
    Advance(0.1);
    EXPECT_EQ(a.complete, 0);
    // A refused close must leave the video running, with no callback made.
    EXPECT_EQ(Op({{"op", "ad_state"}})["showing"], "rewarded_video");
    // About 5.2 s have now passed. The close that follows succeeds, so a video that has run its
    // length stays up until it is closed.
    Advance(5.0);  // its length
    EXPECT_TRUE(Op({{"op", "ad_close"}, {"completed", true}})["ok"]);
    Advance(0.1);
    EXPECT_EQ(a.complete, 1);
    // The player's own close is always there, and pays nothing.
    Advance(2.0);  // the next video loads
    ads.RequestRewardVideo(RvFromType::RV_gamePlay_clickRotateAdBtn, a.onComplete(), a.onError());
    Advance(0.1);
    const json closed = Op({{"op", "ad_close"}, {"completed", false}});
    EXPECT_TRUE(closed["ok"]) << closed.dump();
    Advance(0.1);
    // The same Answers counts both requests, so this is still the 1 from the first video.
    EXPECT_EQ(a.complete, 1);
}

TEST_F(AdsAutomationTest, EventsUserPropertiesAndAttributionOps) {
    Analytics::instance().setSuperProperties({{"Bundle_id", "b"}});
    SdkManager::TaEventLog("one", {{"a", 1}});
    SdkManager::TaTimeEvent("two");
    Advance(2);
    SdkManager::TaEventLog("two", true);
    SdkManager::TaSetUserProperties("best_score", 80);
    Attribution::instance().sendEvent("d1rr", {{"d1rr", "user"}});

    auto r = Op({{"op", "events"}, {"since", 0}});
    ASSERT_TRUE(r["ok"]);
    // Two and not four: the user property and the attribution event are kept apart from tracked
    // events and have their own ops below.
    ASSERT_EQ(r["events"].size(), 2u);
    EXPECT_EQ(r["events"][0],
              (json{{"name", "one"}, {"properties", {{"Bundle_id", "b"}, {"a", 1}}}, {"duration", nullptr}}));
    // The clock started by TaTimeEvent runs until the event of that name is tracked, here 2 s
    // later. "one" was never timed, so its duration is null.
    EXPECT_NEAR(r["events"][1]["duration"].get<double>(), 2.0, 0.05);
    // "next" is the index to send as "since" in the following request. Asking from 2 gives nothing
    // until more is tracked, and asking from 1 gives only "two".
    EXPECT_EQ(r["next"], 2);
    EXPECT_TRUE(Op({{"op", "events"}, {"since", 2}})["events"].empty());
    EXPECT_EQ(Op({{"op", "events"}, {"since", 1}})["events"].size(), 1u);
    EXPECT_FALSE(Op({{"op", "events"}, {"since", -1}})["ok"]);

    EXPECT_EQ(Op({{"op", "user_properties"}})["properties"]["best_score"], 80);
    EXPECT_EQ(Op({{"op", "attribution_events"}})["events"],
              (json::array({{{"name", "d1rr"}, {"values", {{"d1rr", "user"}}}}})));
}

}  // namespace
}  // namespace corvel::test

namespace corvel::test {
namespace {

TEST_F(AdsTest, ClicksOnTheShownAdAreReported) {
    AdController& ads = StartAds();
    ads.ShowRewardVideoAd(RvFromType::RV_frag_spin);
    Advance(0.1);
    GameObject* cta = Network().overlay()->find("Cta");
    ASSERT_NE(cta, nullptr);
    cta->getComponent<Button>()->click();
    Advance(0.1);
    bool clicked = false;
    // One record has to match in all three fields; "from" is the name of the entry point passed
    // when the ad was shown.
    for (auto& z : Zevrin())
        clicked |= z["step"] == "clicked" && z["type"] == "rv" && z["from"] == "RV_frag_spin";
    EXPECT_TRUE(clicked);
    Network().closeShownAd(true);
    Advance(0.1);
    // Once the ad is closed there is nothing to click, and the call answers false instead of
    // reporting another click.
    EXPECT_FALSE(Network().clickShownAd());
}

TEST_F(AdsTest, OfferwallCreditsOnlyAWallSeenThrough) {
    StartAds();
    std::vector<std::pair<int, int>> credited;
    Network().onOfferwallAdCredited.add(
        [&](int credits, int total) { credited.emplace_back(credits, total); });
    ASSERT_TRUE(Network().isOfferwallAvailable());
    Network().showOfferwall("DefaultOfferWall");
    Advance(0.1);
    ASSERT_EQ(Network().showingFormat(), AdFormat::Offerwall);
    Network().closeShownAd(false);
    // Credits are delivered through the event, not as a return value, so time has to pass before
    // the list is checked.
    Network().getOfferwallCredits();
    Advance(0.1);
    EXPECT_TRUE(credited.empty());

    Network().showOfferwall("DefaultOfferWall");
    Advance(0.1);
    Network().closeShownAd(true);
    Network().getOfferwallCredits();
    Network().getOfferwallCredits();  // nothing new the second time
    Advance(0.1);
    const int perShow = Network().settings().offerwallCreditsPerShow;
    // Each pair is the credits paid and the running total, which are equal on the first payout.
    // The single entry also shows that the second call raises no event, not even one with zero
    // credits.
    EXPECT_EQ(credited, (std::vector<std::pair<int, int>>{{perShow, perShow}}));
    bool offerwallImpression = false;
    // The offerwall's format is written in lower case here, while the banner's is "BANNER".
    for (auto& e : Events("ad_revenue")) offerwallImpression |= e.properties["adFormat"] == "offerwall";
    EXPECT_TRUE(offerwallImpression);
}

}  // namespace
}  // namespace corvel::test
