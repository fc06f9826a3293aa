// The ad controller over the simulated network: which format plays, how a request ends, what
// goes to analytics and attribution, the counters and the reloads.
#include "engine/Log.h"
#include "online/ads/AdsFixture.h"

namespace corvel::test {
namespace {

using nlohmann::json;
// Stands in wherever a test does not care which button asked. Its name,
// "RV_gameOverRevive_clickAdBtn", is what comes back in rv_from, lastFrom and the tracked steps,
// so a change here has to follow into those literals.
constexpr RvFromType kRevive = RvFromType::RV_gameOverRevive_clickAdBtn;

// One request is played per row. The rows pin the rule: the interstitial stands in when both
// revenues are known and its own is at least the rewarded one (0.02 against 0.02 is enough), or
// when no rewarded video is loaded. A missing revenue on either side lets the rewarded video play.
TEST_F(AdsTest, RevenuesDecideWhetherTheInterstitialStandsIn) {
    struct Case {
        const char* name;
        // Empty means the revenue is unknown, which is not the same as 0. Were an unknown rewarded
        // revenue read as 0, the interstitial's 0.02 would win the fourth row, which expects the
        // rewarded video.
        std::optional<double> iv, rv;
        bool rvFills;
        AdFormat plays;
    };
    const Case cases[] = {
        {"equal revenues favour the interstitial", 0.02, 0.02, true, AdFormat::Interstitial},
        {"interstitial pays more", 0.03, 0.02, true, AdFormat::Interstitial},
        {"rewarded pays more", 0.01, 0.02, true, AdFormat::Rewarded},
        {"rewarded revenue unknown", 0.02, std::nullopt, true, AdFormat::Rewarded},
        {"interstitial revenue unknown", std::nullopt, 0.02, true, AdFormat::Rewarded},
        {"no rewarded video at all", 0.02, 0.05, false, AdFormat::Interstitial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is rebuilt by hand for each row because the checks below use absolute
        // totals, such as ads_amout being 1, and an ad from the row before would add to them.
        // Ending on SetUp also leaves a live fixture for the TearDown that gtest runs after the
        // body.
        TearDown();
        SetUp();
        AdMediationSettings s = PredictableAds();
        s.interstitial.revenue = c.iv;
        s.rewarded.revenue = c.rv;
        // With a fill rate of 0 no rewarded video loads, so its higher revenue (0.05 against 0.02)
        // must not count in that row.
        if (!c.rvFills) s.rewarded.fillRate = 0.0;
        AdController& ads = StartAds(s);
        // Both slots have to be settled before the request. Otherwise a format could play merely
        // because the other had not loaded yet, and the row would prove nothing about revenue.
        ASSERT_TRUE(ads.intAdInfo.has_value());
        ASSERT_EQ(ads.rvAdInfo.has_value(), c.rvFills);

        Answers a;
        ads.RequestRewardVideo(kRevive, a.onComplete(), a.onError());
        Advance(0.1);
        ASSERT_EQ(Network().showingFormat(), c.plays);
        ASSERT_NE(Network().overlay(), nullptr);
        // Passing true ends the ad as watched, so completion follows without waiting for the
        // countdown. Passing false just closes it, which before the countdown's end brings no
        // reward.
        EXPECT_TRUE(Network().closeShownAd(true));
        Advance(0.1);
        EXPECT_EQ(a.complete, 1);
        EXPECT_EQ(a.error, 0);
        EXPECT_EQ(Network().overlay(), nullptr);
        if (c.plays == AdFormat::Interstitial) {
            // The handlers hear "intRv"; the interstitial itself reports as "rvInt".
            EXPECT_EQ(a.lastFrom, "intRv");
            EXPECT_EQ(ads.iv_from, "rvInt");
            EXPECT_TRUE(ads.isShowRvInt);
            std::vector<std::string> ivSteps;
            // Any "rv" step is a failure here, since one view would then be reported under two
            // formats. Steps without a "from", such as load results, belong to no request and are
            // left out of the order compared below.
            for (auto& z : Zevrin()) {
                if (z["type"] == "rv") ADD_FAILURE() << "rewarded step while standing in: " << z;
                if (!z.contains("from")) continue;
                EXPECT_EQ(z["from"], "rvInt") << z;
                ivSteps.push_back(z["type"].get<std::string>() + "/" + z["step"].get<std::string>());
            }
            EXPECT_EQ(ivSteps,
                      (std::vector<std::string>{"isv/call", "iv/opened", "iv/showSuccess", "iv/closed"}));
            EXPECT_EQ(UserData::interstitial_amout(), 1);
            EXPECT_EQ(UserData::rewardvideo_amout(), 0);
            EXPECT_EQ(AttributionCount("INT"), 1);
        } else {
            EXPECT_EQ(a.lastFrom, "RV_gameOverRevive_clickAdBtn");
            EXPECT_EQ(UserData::rewardvideo_amout(), 1);
            EXPECT_EQ(UserData::interstitial_amout(), 0);
            EXPECT_EQ(AttributionCount("RV"), 1);
        }
        EXPECT_EQ(UserData::ads_amout(), 1);
        EXPECT_TRUE(tips_.empty());
    }
}

TEST_F(AdsTest, NothingLoadedEndsInTheErrorHandlersOnceWithTipAndTracking) {
    AdMediationSettings s = PredictableAds();
    s.rewarded.fillRate = 0.0;
    s.interstitial.fillRate = 0.0;
    AdController& ads = StartAds(s);
    // Remembers where the log stands after start-up, so that steps[0] is the request's own first
    // step and not a load failure from before it.
    const std::size_t mark = Analytics::instance().nextIndex();

    Answers a;
    ads.RequestRewardVideo(kRevive, a.onComplete(), a.onError());
    // No time passes between the request and this check: with nothing to show, the error handler
    // runs inside the call. Code that sets up state after RequestRewardVideo would therefore come
    // too late for it.
    EXPECT_EQ(a.error, 1);
    EXPECT_EQ(a.lastFrom, "RV_gameOverRevive_clickAdBtn");
    // Long enough to span an interstitial retry, which comes 15 s after a failed load. A request
    // still pending then could be answered a second time.
    Advance(30);
    EXPECT_EQ(a.error, 1);
    EXPECT_EQ(a.complete, 0);
    EXPECT_FALSE(ads.HasPendingRequest());
    EXPECT_EQ(tips_, std::vector<std::string>{"Ads loading failed, Please try again later."});

    const auto steps = Zevrin(mark);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(
        steps[0],
        (json{
            {"from", "RV_gameOverRevive_clickAdBtn"}, {"isReady", false}, {"type", "rv"}, {"step", "call"}}));
    // The click is attributed although no ad was shown: it records the player's request, not its
    // outcome.
    ASSERT_EQ(AttributionCount("ad click user"), 1);
    EXPECT_EQ(Attribution::instance().events().back().values, (AttributionValues{{"ad click", "user"}}));
}

// Same setup as the test before, with only the source changed. The error handler still runs, but
// the tip is held back for this source.
TEST_F(AdsTest, NoTipForTheInterstitialFallbackSource) {
    AdMediationSettings s = PredictableAds();
    s.rewarded.fillRate = 0.0;
    s.interstitial.fillRate = 0.0;
    AdController& ads = StartAds(s);
    Answers a;
    ads.RequestRewardVideo(RvFromType::RV_IvShowFailCallRv, a.onComplete(), a.onError());
    EXPECT_EQ(a.error, 1);
    EXPECT_TRUE(tips_.empty());
}

TEST_F(AdsTest, ARewardedVideoReportsEveryStepAndCountsOnce) {
    AdController& ads = StartAds();
    // Interstitial pays less here, so the rewarded video plays.
    const std::size_t mark = Analytics::instance().nextIndex();
    Answers a;
    ads.RequestRewardVideo(RvFromType::RV_gamePlay_clickRefreshAdBtn, a.onComplete(), a.onError());
    Advance(0.1);
    EXPECT_FALSE(ads.rvAdInfo.has_value());  // cleared at open
    Advance(6);                              // the countdown runs out: the reward comes before the close
    EXPECT_EQ(a.complete, 1);
    EXPECT_TRUE(Network().isShowing());
    // The reward has already been paid, so closing with false does not turn this into an early
    // close: complete stays at 1 and no error follows.
    Network().closeShownAd(false);
    Advance(3);
    EXPECT_EQ(a.complete, 1);
    EXPECT_EQ(a.error, 0);

    std::vector<std::string> stepNames;
    for (auto& z : Zevrin(mark)) {
        // Other formats report to the same log, so only the "rv" steps are compared. The order
        // matters: "complete" has to stand before "closed".
        if (z["type"] != "rv") continue;
        EXPECT_EQ(z["from"], "RV_gamePlay_clickRefreshAdBtn");
        stepNames.push_back(z["step"]);
    }
    EXPECT_EQ(stepNames,
              (std::vector<std::string>{"call", "opened", "started", "ended", "complete", "closed"}));
    EXPECT_EQ(UserData::ads_amout(), 1);
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
    // The counters are mirrored as user properties under the same names, so both places have to
    // move together.
    EXPECT_EQ(Analytics::instance().userProperties()["ads_amout"], 1);
    EXPECT_EQ(Analytics::instance().userProperties()["rewardvideo_amout"], 1);
    EXPECT_EQ(AttributionCount("RV"), 1);
    EXPECT_EQ(AttributionCount("ad click user"), 1);

    // The network loads the next one by itself.
    Advance(2);
    EXPECT_TRUE(ads.rvAdInfo.has_value());
}

TEST_F(AdsTest, ARewardWithNobodyWaitingStillCountsAndTellsTheNetwork) {
    AdController& ads = StartAds();
    // The network reports a finished video when no request and no subscriber waits for it.
    ads.rv_from = "RV_gameOverRevive_clickAdBtn";
    ads.OnRewardedVideoRewarded(AdPlacement{});
    EXPECT_EQ(UserData::ads_amout(), 1);
    EXPECT_EQ(UserData::rewardvideo_amout(), 1);
    EXPECT_EQ(Analytics::instance().userProperties()["rewardvideo_amout"], 1);
    EXPECT_EQ(AttributionCount("RV"), 1);
    EXPECT_TRUE(Logger::instance().contains("a reward came for a request that is gone"));
}

// Three ways a handler could outlive its request are tried in turn: after an early close, after
// the next request completes, and through handlers added straight to the lists.
TEST_F(AdsTest, HandlersNeverRunTwice) {
    AdController& ads = StartAds();

    // A video closed before its end pays nothing and the next request ends its request: the
    // handlers of that request do not answer the next one.
    Answers first;
    // The last handler is the notice of an early close. It is separate from complete and error,
    // both of which stay silent in that case.
    ads.RequestRewardVideo(kRevive, first.onComplete(), first.onError(), first.onEarly());
    Advance(1);
    Network().closeShownAd(false);
    Advance(0.05);
    EXPECT_EQ(first.early, 1);  // with the network's close, no wait
    Advance(3);
    EXPECT_EQ(first.complete + first.error, 0);
    EXPECT_EQ(first.early, 1);
    EXPECT_EQ(UserData::rewardvideo_amout(), 0);

    Answers second;
    ads.RequestRewardVideo(RvFromType::RV_gamePlay_clickRotateAdBtn, second.onComplete(), second.onError());
    Advance(0.1);
    Network().closeShownAd(true);
    Advance(3);
    EXPECT_EQ(second.complete, 1);
    // The first request's handlers would show up here if they were still subscribed when the
    // second video completed.
    EXPECT_EQ(first.complete + first.error, 0);

    // The older list contract: each handler removes both; a completed request does not leave
    // them behind for the next request's error.
    int complete = 0, error = 0, ids[2] = {0, 0};
    // Captures ids by reference because the first handler is added before the second id exists;
    // both are read only when a handler runs. The handler removes itself while its list is being
    // invoked, so the list has to allow removal during a call.
    auto removeBoth = [&] {
        ads.onRewardVideoComplete.remove(ids[0]);
        ads.onRewardVideoError.remove(ids[1]);
    };
    ids[0] = ads.onRewardVideoComplete.add([&](const std::string&) {
        removeBoth();
        ++complete;
    });
    ids[1] = ads.onRewardVideoError.add([&](const std::string&) {
        removeBoth();
        ++error;
    });
    // Gives the next video time to load after the last close; without it the show below could find
    // nothing ready.
    Advance(2);
    ads.ShowRewardVideoAd(kRevive);
    Advance(0.1);
    Network().closeShownAd(true);
    Advance(3);
    // With both fill rates at 0 the third request can only fail. That error would also reach the
    // old error handler, had the earlier completion not removed it, so error staying at 0 is the
    // proof.
    Network().setSettings([] {
        auto s = PredictableAds();
        s.rewarded.fillRate = 0;
        s.interstitial.fillRate = 0;
        return s;
    }());
    Advance(2);
    Answers third;
    ads.RequestRewardVideo(kRevive, third.onComplete(), third.onError());
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(third.error, 1);
}

TEST_F(AdsTest, AnEarlyCloseIsNoAnswerAndALateRewardStillPays) {
    StartAds();
    ASSERT_NE(AdController::Instance, nullptr);
    int complete = 0, error = 0, closed = 0;
    // Goes through the service, as the round does, instead of calling the controller. The check of
    // rv_from below shows that the request really arrived there.
    RewardedVideoService::Current().RequestRewardedVideo(
        kRevive, [&](const std::string&) { ++complete; }, [&](const std::string&) { ++error; }, {},
        [&] { ++closed; });
    // The round's service is the ad controller's: the request is its own now.
    ASSERT_EQ(AdController::Instance->rv_from, "RV_gameOverRevive_clickAdBtn");
    Advance(1);
    ASSERT_TRUE(Network().closeShownAd(false));
    // The closed notice with the network's close; no handler, however long nothing more comes.
    Advance(0.05);
    EXPECT_EQ(closed, 1);
    // No timeout may turn an early close into an error: the request stays open so that a late
    // reward can still find it.
    Advance(30);
    EXPECT_EQ(complete + error, 0);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(tips_.empty());  // not a loading failure
    EXPECT_EQ(UserData::rewardvideo_amout(), 0);
    // The network reports the reward after all: it pays, once.
    Network().onRewardedVideoRewarded.invoke(AdPlacement{}, AdInfo{});
    // The repeated report finds the request already answered, so complete stays at 1.
    Network().onRewardedVideoRewarded.invoke(AdPlacement{}, AdInfo{});
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(error, 0);
    // A requester without a closed notice hears nothing of an early close either.
    RewardedVideoService::Current().RequestRewardedVideo(
        kRevive, [&](const std::string&) { ++complete; }, [&](const std::string&) { ++error; });
    Advance(1);
    ASSERT_TRUE(Network().closeShownAd(false));
    Advance(30);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(error, 0);
}

TEST_F(AdsTest, ShowFailuresGoToTheErrorPath) {
    // Rewarded video fails to play: error handlers with the source and the tip.
    AdMediationSettings s = PredictableAds();
    // The video loads and counts as ready but fails when shown, a different path from having
    // nothing loaded.
    s.rewarded.showFailRate = 1.0;
    AdController& ads = StartAds(s);
    Answers a;
    ads.RequestRewardVideo(kRevive, a.onComplete(), a.onError());
    Advance(0.1);
    EXPECT_EQ(a.error, 1);
    EXPECT_EQ(a.lastFrom, "RV_gameOverRevive_clickAdBtn");
    EXPECT_EQ(tips_.size(), 1u);
    auto steps = Zevrin();
    // Stays false if no showFail step was reported, so the check covers the step's presence as
    // well as its code and type.
    bool showFail = false;
    for (auto& z : steps)
        if (z["step"] == "showFail")
            showFail = z["errorCode"] == AdMediation::kErrShowFailed && z["type"] == "rv";
    EXPECT_TRUE(showFail);

    // A standing-in interstitial that fails: the error handlers with "intRv", no tip.
    TearDown();
    SetUp();
    s = PredictableAds();
    // Pays more than the rewarded video, so the interstitial is chosen to stand in and it is its
    // failure that gets tested.
    s.interstitial.revenue = 0.05;
    s.interstitial.showFailRate = 1.0;
    AdController& ads2 = StartAds(s);
    Answers b;
    ads2.RequestRewardVideo(kRevive, b.onComplete(), b.onError());
    Advance(0.1);
    EXPECT_EQ(b.error, 1);
    EXPECT_EQ(b.lastFrom, "intRv");
    EXPECT_TRUE(tips_.empty());
}

// A revenue of 0.5 makes the controller prefer the interstitial it believes it has. When the
// network cannot show it, the same request has to go on to the rewarded video instead of ending in
// an error.
TEST_F(AdsTest, AStaleInterstitialFallsBackToTheRewardedVideo) {
    AdController& ads = StartAds();
    // The controller still holds an interstitial the network no longer has.
    ads.intAdInfo = AdInfo{"interstitial", "X", "X_1", "US", "BID", 0.5};
    ASSERT_TRUE(ads.rvAdInfo.has_value());
    Network().setSettings([] {
        auto s = PredictableAds();
        s.interstitial.fillRate = 0.0;
        return s;
    }());
    Advance(2);
    // Put back because the controller may have replaced or cleared the slot on what the network
    // reported during those two seconds.
    ads.intAdInfo = AdInfo{"interstitial", "X", "X_1", "US", "BID", 0.5};
    Answers a;
    ads.RequestRewardVideo(kRevive, a.onComplete(), a.onError());
    Advance(0.1);
    EXPECT_EQ(Network().showingFormat(), AdFormat::Rewarded);
    Network().closeShownAd(true);
    Advance(0.1);
    EXPECT_EQ(a.complete, 1);
}

TEST_F(AdsTest, InterstitialLoadFailuresAreRetriedEvery15sWithoutEnd) {
    AdMediationSettings s = PredictableAds();
    s.interstitial.fillRate = 0.0;
    AdController& ads = StartAds(s, 0.05);
    // First load at start, fails after 1 s, then a new load 15 s after each failure.
    Advance(100);
    const int loads = Network().stats().interstitialLoads;
    EXPECT_EQ(loads, 7);  // t = 0, 16, 32, 48, 64, 80, 96
    int failed = 0;
    for (auto& z : Zevrin()) {
        if (z["step"] != "loadFailed") continue;
        ++failed;
        // A load belongs to no request, so there is no source to name.
        EXPECT_FALSE(z.contains("from"));
        EXPECT_EQ(z["errorCode"], AdMediation::kErrNoFill);
    }
    // The seventh load starts at 96 s and fails at 97 s, inside the 100 s, so loads and failures
    // agree. A stop between 96 and 97 s would leave one load still open.
    EXPECT_EQ(failed, 7);
    Advance(1000);
    // A cycle is 1 s of loading plus 15 s of waiting. Integer division gives 1000 / 16 = 62, so at
    // least 69 loads are expected; a cap on retries or a growing delay would fall short.
    EXPECT_GE(Network().stats().interstitialLoads, 7 + 1000 / 16);

    // Once the network fills again the next retry loads one.
    s.interstitial.fillRate = 1.0;
    Network().setSettings(s);
    // Covers the longest wait left, up to 15 s until the retry and 1 s for the load, with a second
    // to spare.
    Advance(17);
    EXPECT_TRUE(ads.IsInterstitialVideoReady());
    EXPECT_TRUE(ads.intAdInfo.has_value());
}

TEST_F(AdsTest, InterstitialRequestsAndTheReloadAfterClose) {
    AdController& ads = StartAds();
    int closed = 0, errors = 0;
    // These are single slots that are assigned, unlike the rewarded lists with their add and
    // remove, so a second assignment replaces the first.
    ads.onInterstitialClose = [&] { ++closed; };
    ads.onInterstitialError = [&] { ++errors; };
    const int loadsBefore = Network().stats().interstitialLoads;
    ads.ShowIv(IvFromType::IV_click_turnplateSystem_close);
    EXPECT_EQ(ads.iv_from, "IV_click_turnplateSystem_close");
    // Cleared within the call, before any time passes, so another request cannot pick the ad that
    // is already being shown.
    EXPECT_FALSE(ads.intAdInfo.has_value());
    Advance(0.1);
    ASSERT_EQ(Network().showingFormat(), AdFormat::Interstitial);
    Network().closeShownAd(false);
    Advance(0.1);
    EXPECT_EQ(closed, 1);
    // The close itself starts exactly one new load. It is still running when the next ShowIv
    // comes, which is what makes that call end in the error slot.
    EXPECT_EQ(Network().stats().interstitialLoads, loadsBefore + 1);
    EXPECT_EQ(UserData::interstitial_amout(), 1);
    EXPECT_EQ(AttributionCount("INT"), 1);
    EXPECT_EQ(AttributionCount("ad click user"), 1);

    // Not loaded yet: the error slot runs, nothing else.
    ads.ShowIv(IvFromType::IV_click_turnplateSystem_close);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(closed, 1);
    Advance(2);
    EXPECT_TRUE(ads.IsInterstitialVideoReady());
}

// With the toggle on, the close slot runs inside ShowIv and no ad opens, so callers waiting for
// the close carry on as usual.
TEST_F(AdsTest, SkipAdToggleClosesAtOnce) {
    AdController& ads = StartAds();
    services_.skipAd = [] { return true; };
    int closed = 0;
    ads.onInterstitialClose = [&] { ++closed; };
    ads.ShowIv(IvFromType::IV_click_turnplateSystem_close);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Network().isShowing());
    EXPECT_EQ(tips_, std::vector<std::string>{"Skip Show Iv"});
    services_.skipAd = nullptr;
}

TEST_F(AdsTest, ImpressionRevenueNamesTheFormat) {
    AdController& ads = StartAds();
    struct Case {
        const char* unit;
        const char* format;
        std::optional<double> revenue;
    };
    // Three unit names are translated for analytics (banner, interstitial and rewarded_video),
    // while others such as "offerwall" pass through unchanged. A missing revenue is sent as JSON
    // null, so it cannot be taken for an ad that earned 0.
    for (const Case& c : {Case{"banner", "BANNER", 0.0004}, Case{"interstitial", "INTER", 0.01},
                          Case{"rewarded_video", "REWARDED", std::nullopt},
                          Case{"offerwall", "offerwall", 0.2}, Case{"native", "native", 0.1}}) {
        const std::size_t mark = Analytics::instance().nextIndex();
        ImpressionData d{c.unit, "CorvelAds", "inst_7", "PH", "DefaultPlacement", "a-1", c.revenue};
        ads.OnImpressionDataReady(&d);
        auto ev = Events("ad_revenue", mark);
        ASSERT_EQ(ev.size(), 1u) << c.unit;
        const json& p = ev[0].properties;
        EXPECT_EQ(p["adFormat"], c.format);
        EXPECT_EQ(p["countryCode"], "PH");
        EXPECT_EQ(p["networkName"], "CorvelAds");
        EXPECT_EQ(p["adUnitId"], "inst_7");
        EXPECT_EQ(p["placement"], "DefaultPlacement");
        EXPECT_EQ(p["revenue"], c.revenue ? json(*c.revenue) : json(nullptr));
    }
    const std::size_t mark = Analytics::instance().nextIndex();
    // A null impression is ignored: no event is sent, not even an empty one.
    ads.OnImpressionDataReady(nullptr);
    EXPECT_TRUE(Events("ad_revenue", mark).empty());
}

TEST_F(AdsTest, ShownAdsReportTheirImpressions) {
    AdController& ads = StartAds();
    const std::size_t mark = Analytics::instance().nextIndex();
    ads.ShowRewardVideoAd(RvFromType::RV_frag_spin);
    Advance(0.1);
    // The revenue event comes with the opening of the ad, since the video has not been closed yet.
    // Its placement is the name of the request's source.
    auto ev = Events("ad_revenue", mark);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].properties["adFormat"], "REWARDED");
    EXPECT_EQ(ev[0].properties["placement"], "RV_frag_spin");
    EXPECT_DOUBLE_EQ(ev[0].properties["revenue"].get<double>(), 0.02);
}

TEST_F(AdsTest, BannerLoadsHiddenAndTheInHouseBannerShowsWhateverTheGate) {
    AdController& ads = StartAds();
    EXPECT_TRUE(ads.IsBannerReady());
    EXPECT_FALSE(Network().isBannerVisible());  // loaded hidden
    // The reward gate changes what the in-house banner carries, not whether it shows.
    for (bool open : {false, true}) {
        RewardGiftSDK::Instance().isRewardOpen = open;
        // Hidden first so that the check sees the effect of this round's show and not a banner
        // left over from the round before.
        ads.HideInHouseBanner();
        ads.ShowInHouseBanner();
        EXPECT_TRUE(ads.IsInHouseBannerShown()) << open;
    }
    // The SDK object is shared and outlives this test, so the gate is closed again for whatever
    // runs next.
    RewardGiftSDK::Instance().isRewardOpen = false;
}

// The numbers are fixed by these samples, so a new source inserted in the middle of either enum
// would shift the later ones and fail here.
TEST_F(AdsTest, SourceNamesKeepTheirNumbers) {
    EXPECT_EQ(RvFromTypeName(static_cast<RvFromType>(0)), "RV_bigWinDialogUI_clickAdBtn");
    EXPECT_EQ(RvFromTypeName(static_cast<RvFromType>(7)), "RV_IvShowFailCallRv");
    EXPECT_EQ(RvFromTypeName(static_cast<RvFromType>(20)), "RV_frag_bubble");
    EXPECT_EQ(IvFromTypeName(static_cast<IvFromType>(3)), "IV_RvShowFailCallIv");
    EXPECT_EQ(IvFromTypeName(static_cast<IvFromType>(7)), "IV_click_turnplateSystem_close");
    // The round trip also catches two sources sharing a name, as one of them would parse back to
    // the other's number. Swapped names would pass it, which is why the fixed samples above are
    // needed too.
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(static_cast<int>(*ParseRvFromType(RvFromTypeName(static_cast<RvFromType>(i)))), i);
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(static_cast<int>(*ParseIvFromType(IvFromTypeName(static_cast<IvFromType>(i)))), i);
    EXPECT_FALSE(ParseRvFromType("RV_nothing"));
}

}  // namespace
}  // namespace corvel::test
