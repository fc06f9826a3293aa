/*
 * Puts the shared singletons (platform, engine state, ad network, analytics, attribution,
 * key-value store) back to a known state around each test, because they outlive a single fixture
 * object. A test normally calls StartAds, which hands settings to the network before the
 * controller starts, and then moves simulated time with Advance. Results are read back afterwards
 * from the recorded events, from tips_, or from the counters in Answers.
 */
#pragma once
// A fresh data folder, engine, ad network, analytics and attribution per test; the network is
// set to answer predictably (every load fills after 1 s, nothing fails) unless a test says
// otherwise.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "online/AdController.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "online/TrackMgr.h"
#include "player/UserData.h"
#include "ports/RewardedVideo.h"
#include "sdk/AdMediation.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

inline std::filesystem::path FreshAdsFolder(const std::string& tag) {
    return testing::FreshFolder("ads-" + tag);
}

// Equal load bounds and a zero revenue spread leave no range to draw from, so load time and
// revenue are fixed numbers.
inline AdMediationSettings PredictableAds() {
    AdMediationSettings s = AdMediationSettings::defaults();
    for (AdFormatBehaviour* b : {&s.rewarded, &s.interstitial, &s.banner, &s.offerwall}) {
        b->fillRate = 1.0;
        b->showFailRate = 0.0;
        b->loadSecondsMin = b->loadSecondsMax = 1.0;
        b->revenueSpread = 0.0;
        b->showSeconds = 5.0;
        b->retrySeconds = 10.0;
    }
    // Without spread, 0.02 against 0.01 is a fixed ranking: the rewarded video outbids the
    // interstitial each time.
    s.rewarded.revenue = 0.02;
    s.interstitial.revenue = 0.01;
    return s;
}

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshAdsFolder("t");
        tips_.clear();
        auto& p = Platform::instance();
        // The data folder is set before the services, the store and analytics start, so that they
        // work in this test's folder.
        p.setDataDir(dir_);
        p.setCountry("US");
        p.rng().seed(1234);
        ResetGameState();
        p.clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00"));
        AdMediation::reset();
        Analytics::reset();
        Attribution::reset();
        InstallServices();
        // Installed after the game's own services, so that where both supply a provider the test's
        // one stays. The two lambdas below must follow for the same reason.
        services_.InstallAll();
        TrackMgr::ins().enableTracking = true;
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        services_.showTipTerm = [this](const std::string& term, float) { tips_.push_back(term); };
        services_.loadingClosed = [] { return true; };  // no loading screen in these tests
        AnalyticsConfig config;
        config.queueFile = dir_ / "analytics.db";
        Analytics::instance().start(config);
    }

    // The store is closed before its folder is deleted. The error_code overload keeps a failed
    // delete from throwing out of the teardown.
    void TearDown() override {
        ResetGameState();
        AdMediation::reset();
        Analytics::reset();
        Attribution::reset();
        KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The network with the given behaviour, the controller started on it, first loads done.
    AdController& StartAds(const AdMediationSettings& s = PredictableAds(), double settle = 2.0) {
        // Settings go in before InitAds so that the first loads already use them. The default
        // settle of 2 s covers the 1 s load of PredictableAds; slower settings need a longer
        // settle.
        AdMediation::instance().setSettings(s);
        AdController& c = AdController::Get();
        c.InitAds("1c3f9a7e");
        Advance(settle);
        return c;
    }

    static void Advance(double seconds) { Engine::instance().advance(seconds); }
    static AdMediation& Network() { return AdMediation::instance(); }

    // Tracked events of a name, in order.
    static std::vector<TrackedEvent> Events(const std::string& name, std::size_t since = 0) {
        std::vector<TrackedEvent> out;
        for (auto& e : Analytics::instance().trackedSince(since))
            if (e.name == name) out.push_back(e);
        return out;
    }
    static std::vector<nlohmann::json> Zevrin(std::size_t since = 0) {
        std::vector<nlohmann::json> out;
        for (auto& e : Events("ZevrinTrack", since)) {
            // This is a copy, so erasing keys leaves the recorded event as it was.
            nlohmann::json p = e.properties;
            // Super properties ride along; the steps are what matter here.
            for (const char* k : {"Bundle_id", "coins_amount", "dollar_amount", "continuous_login_days"})
                p.erase(k);
            out.push_back(p);
        }
        return out;
    }
    static int AttributionCount(const std::string& name) {
        int n = 0;
        for (auto& e : Attribution::instance().events()) n += e.name == name;
        return n;
    }

    std::filesystem::path dir_;
    std::vector<std::string> tips_;
    testing::TestServices services_;
};

// Counts the answers of one request.
struct Answers {
    // The handlers capture this object by pointer, so it must stay in place and outlive the
    // request it counts. Complete and error both write lastFrom; early leaves it alone.
    int complete = 0, error = 0, early = 0;
    std::string lastFrom;
    AdController::AdHandler onComplete() {
        return [this](const std::string& from) {
            ++complete;
            lastFrom = from;
        };
    }
    AdController::AdHandler onError() {
        return [this](const std::string& from) {
            ++error;
            lastFrom = from;
        };
    }
    std::function<void()> onEarly() {
        return [this] { ++early; };
    }
};

}  // namespace corvel::test
