#pragma once
// The operations, time and configuration servers on a loopback port (the reference server's
// endpoints, with per-path answers a test can replace), a fresh data folder, engine and
// analytics per test.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/RewardGiftSDK.h"
#include "online/TrackMgr.h"
#include "player/UserData.h"
#include "ports/Port.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"
#include "services/KeyValueStore.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"
#include "support/TestFolders.h"
#include "player/DateTimeManager.h"

namespace corvel::test {

// The reference servers of the game (operations, time, configuration, attribution, collector)
// on a loopback port, with their answers replaceable per path.
class LoopbackServers {
  public:
    explicit LoopbackServers(const std::filesystem::path& dataDir) {
        refserver::ServerConfig config;
        config.dataDir = dataDir;
        server_ = std::make_unique<refserver::ReferenceServer>(config);
        std::string error;
        EXPECT_TRUE(server_->start(error)) << error;
        SetTime(serverTime);
    }

    std::string url() const { return server_->baseUrl(); }
    // Down: the port refuses connections.
    void Stop() { server_->setDown(true); }
    void Start() { server_->setDown(false); }

    void Answer(const std::string& path, int status, std::string body = "{}") {
        refserver::AnswerOverride o;
        o.status = status;
        o.body = std::move(body);
        server_->setOverride(path, o);
    }
    void Reset(const std::string& path) { server_->resetOverride(path); }
    // The time server answers this Unix time.
    void SetTime(std::int64_t unixSeconds) {
        serverTime = unixSeconds;
        Answer("/time", 200, "{\"time\":" + std::to_string(unixSeconds) + "}");
    }
    int Count(const std::string& path) const { return server_->requestCount(path); }
    // What the operations server received: {"path","app_key","version","device_no"} each.
    std::vector<nlohmann::json> Requests(const std::string& path) {
        std::vector<nlohmann::json> out;
        for (auto& r : server_->query("operations", "requests"))
            if (r["path"] == path) out.push_back(r);
        return out;
    }
    nlohmann::json Users() { return server_->query("operations", "users"); }
    refserver::ReferenceServer& server() { return *server_; }

    std::int64_t serverTime = 1767225600;  // 2026-01-01T00:00:00Z

  private:
    std::unique_ptr<refserver::ReferenceServer> server_;
};

class OpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("ops");
        servers_ = std::make_unique<LoopbackServers>(dir_ / "server");
        auto& p = Platform::instance();
        p.setDataDir(dir_ / "data");
        p.setCountry("US");
        p.rng().seed(7);
        ServiceUrls::shared().setAll(servers_->url());
        WebClientSettings web;
        web.settleEachPoll = true;  // an answer arrives on the next frame of the virtual clock
        web.loopbackIsNetwork = true;
        auto client = std::make_unique<CurlWebClient>(web);
        curl_ = client.get();
        WebClient::install(std::move(client));
        Launch();
    }
    void TearDown() override {
        Quit();
        WebClient::install(nullptr);
        servers_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A launch on the same data folder: the store reopened, the engine and every run state new.
    void Launch(const char* deviceNow = "2026-01-01T08:00:00", std::int64_t utcOffsetHours = 8) {
        Engine::reset();
        auto& clock = Platform::instance().clock();
        clock.setUtcOffsetMs(utcOffsetHours * 3600000);
        clock.setNow(*LocalDateTime::parse(deviceNow));
        Analytics::reset();
        Attribution::reset();
        TrackMgr::ins().enableTracking = true;
        RewardGiftSDK::Instance().ResetRunState();
        RewardGiftSDK::Instance().SetDeviceUtility(&device_);
        KeyValueStore::open(Platform::instance().dataDir() / KeyValueStore::kDefaultFileName);
        AnalyticsConfig config;
        config.queueFile = Platform::instance().dataDir() / "analytics.db";
        Analytics::instance().start(config);
    }
    // Another install: a new data folder.
    void NewInstall() {
        Quit();
        Platform::instance().setDataDir(dir_ / ("data" + std::to_string(++installs_)));
        Launch();
    }
    void Quit() {
        Engine::reset();
        ResetPorts();
        RewardGiftSDK::Instance().ResetRunState();
        RewardGiftSDK::Instance().SetDeviceUtility(nullptr);
        Analytics::reset();
        Attribution::reset();
        KeyValueStore::closeShared();
    }

    // The operations client's object, started, its Init run.
    RewardGiftSDK& StartClient() {
        RewardGiftSDKHost::Ensure();
        RewardGiftSDK::Init(nullptr);
        Advance(0.05);
        return RewardGiftSDK::Instance();
    }
    DateTimeManager& StartTime() {
        auto* o = Engine::instance().scene().createObject(DateTimeManager::kTypeName);
        auto* t = o->addComponent<DateTimeManager>();
        Advance(0.05);
        return *t;
    }

    static void Advance(double seconds) { Engine::instance().advance(seconds); }
    static std::vector<TrackedEvent> Events(const std::string& name) {
        std::vector<TrackedEvent> out;
        for (auto& e : Analytics::instance().trackedSince(0))
            if (e.name == name) out.push_back(e);
        return out;
    }

    std::filesystem::path dir_;
    std::unique_ptr<LoopbackServers> servers_;
    // The device's connection as the client sees it.
    void SetReachable(bool on) { curl_->setReachableOverride(on); }

    DesktopDeviceUtility device_;
    CurlWebClient* curl_ = nullptr;
    int installs_ = 0;
};

}  // namespace corvel::test
