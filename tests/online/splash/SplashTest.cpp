// The app-open splash: when it may be shown, what analytics hears, the reload after closing,
// and the network's settings file.
#include <gtest/gtest.h>

#include <fstream>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "online/SplashAdManager.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// Start builds the manager and the engine's clock does the rest: the network initialises, an ad
// loads, and the splash appears by itself if the player has coins and the loading screen is still
// up. Tests read the result from the scene, the recorded events and the network's load count.
class SplashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        SplashNetwork::reset();
        Platform::instance().setDataDir(dir.path());
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        services.loadingClosed = [this] { return loadingClosed; };
        services.trackEvent = [this](const std::string& name, const nlohmann::json& props) {
            // Only the first property's key is kept, as it names the step. An event without
            // properties would break this, because there would be no first key to read.
            if (name == "ad_appopen") events.push_back(props.begin().key());
        };
        // Having coins is one of the conditions for a splash, so the ordinary case starts with
        // some.
        UserData::Coin(500);
    }
    void TearDown() override {
        // The manager goes first, while the network and the services it was built on are still in
        // place.
        manager.reset();
        SplashNetwork::reset();
        ResetGameState();
        KeyValueStore::closeShared();
    }
    void Start(const char* settings = nullptr) {
        // The stream is a temporary, closed at the end of this statement, so the settings are
        // fully on disk before the manager is built. A file from an earlier Start in the same
        // folder is overwritten.
        if (settings) std::ofstream(dir.path() / SplashNetwork::kSettingsFile) << settings;
        manager = std::make_unique<CorvelSplashManager>("12345678", "12345678-87654321", nullptr, true, "gp");
        EXPECT_FALSE(manager->ShowCoopen());  // nothing loaded yet, as the start-up finds it
    }
    void Run(double s) { Engine::instance().advance(s); }
    bool OnScreen() { return Engine::instance().scene().find(SplashAd::kOverlayName) != nullptr; }

    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    bool loadingClosed = false;
    std::vector<std::string> events;
    std::unique_ptr<CorvelSplashManager> manager;
};

TEST_F(SplashTest, ShownOnceOverTheLoadingScreenAndReloadedAfterClosing) {
    Start();
    // Enough time for initialising and loading. The splash comes up without a second ShowCoopen
    // call.
    Run(1.5);
    EXPECT_TRUE(OnScreen());
    EXPECT_EQ(manager->showCount, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"appopen_start", "appopen_impression"}));
    EXPECT_TRUE(Logger::instance().contains("SDK Version: 5.2.1(5210)"));
    EXPECT_TRUE(Logger::instance().contains("开屏加载完成"));
    // It counts down and closes; the next one loads but waits for the next launch.
    Run(5.5);
    EXPECT_FALSE(OnScreen());
    Run(2);
    // One load for the splash that was shown and one for its replacement, while the show count
    // stays at one.
    EXPECT_EQ(SplashNetwork::instance().stats().loads, 2);
    EXPECT_TRUE(manager->coopenAD);
    EXPECT_FALSE(OnScreen());
    EXPECT_EQ(manager->showCount, 1);
}

TEST_F(SplashTest, SkippingClosesAtOnce) {
    Start();
    Run(1.5);
    auto ad = SplashNetwork::instance().showingAd();
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->skip());
    // Much shorter than the countdown, so only the skip can have removed the splash.
    Run(0.1);
    EXPECT_FALSE(OnScreen());
    EXPECT_EQ(manager->showCount, 1);
}

TEST_F(SplashTest, NoSplashWithoutCoinsOrAfterLoading) {
    struct Case {
        int coins;
        bool loadingClosed;
    };
    for (const Case c : {Case{0, false}, Case{500, true}}) {
        SetUp();
        // Has to follow SetUp, which puts the coins back to 500. Both conditions are set before
        // Start, so they hold when the ad finishes loading.
        UserData::Coin(c.coins);
        loadingClosed = c.loadingClosed;
        Start();
        Run(3);
        EXPECT_FALSE(OnScreen()) << c.coins;
        EXPECT_EQ(manager->showCount, 0);
        EXPECT_TRUE(manager->coopenAD);  // loaded all the same
        // The start is reported because the ad was requested; no impression follows, as nothing
        // was shown.
        EXPECT_EQ(events, std::vector<std::string>{"appopen_start"});
        TearDown();
        events.clear();
    }
}

TEST_F(SplashTest, TheSettingsFileDecidesFillsAndFailures) {
    Start(R"({"fill_rate": 0})");
    Run(3);
    EXPECT_FALSE(manager->coopenAD);
    EXPECT_TRUE(Logger::instance().contains("开屏加载失败"));
    TearDown();
    SetUp();
    events.clear();
    Start(R"({"init_fail_rate": 1})");
    Run(3);
    // Initialising comes before loading, so when it fails no ad is requested and no start is
    // reported. With a fill rate of 0, by contrast, the load is tried and fails.
    EXPECT_EQ(SplashNetwork::instance().stats().loads, 0);
    EXPECT_TRUE(events.empty());
    TearDown();
    SetUp();
    events.clear();
    // Readable JSON with a value of the wrong type. The splash still appears, so one bad setting
    // is logged and does not stop the ads.
    Start(R"({"fill_rate": "always"})");  // refused: the defaults apply
    Run(3);
    EXPECT_TRUE(OnScreen());
    EXPECT_TRUE(Logger::instance().contains("fill_rate must be a number"));
}

}  // namespace
}  // namespace corvel::test
