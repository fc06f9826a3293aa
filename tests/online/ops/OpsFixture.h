#pragma once
// The operations, time and configuration servers on a loopback port (the reference server's
// endpoints, with per-path answers a test can replace), a fresh data folder, engine and
// analytics per test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "OperationsEndpoints.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/RewardGiftSDK.h"
#include "online/TrackMgr.h"
#include "player/UserData.h"
#include "ports/Port.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"
#include "services/KeyValueStore.h"
#include "services/ServerSettings.h"
#include "services/WebClient.h"
#include "support/TestFolders.h"
#include "time/DateTimeManager.h"

namespace corvel::test {

// A replaced answer: a status and a body sent as they stand.
struct Canned {
    int status = 200;
    std::string body;
};

class LoopbackServers {
  public:
    explicit LoopbackServers(const std::filesystem::path& usersFile)
        : users_(usersFile),
          endpoints_(users_, {RewardGiftSDK::kAppKey, RewardGiftSDK::kPushAppKey, "5d0c3a9f7e2b4186a3c9d7e1f0b2a4c6"}) {
        Start();
    }
    ~LoopbackServers() { Stop(); }

    // Down: the port refuses connections. Up again on the same port.
    void Stop() {
        if (!server_) return;
        server_->stop();
        if (thread_.joinable()) thread_.join();
        server_.reset();
    }
    void Start() {
        server_ = std::make_unique<httplib::Server>();
        for (auto& e : endpoints_.Table()) {
            auto handler = [this, e](const httplib::Request& q, httplib::Response& r) {
                Record(q);
                if (auto c = CannedFor(e.path)) {
                    r.status = c->status;
                    r.set_content(c->body, "application/json");
                    return;
                }
                e.handler(q, r);
            };
            if (e.method == "POST")
                server_->Post(e.path, handler);
            else
                server_->Get(e.path, handler);
        }
        server_->Get("/time", [this](const httplib::Request& q, httplib::Response& r) {
            Record(q);
            if (auto c = CannedFor("/time")) {
                r.status = c->status;
                r.set_content(c->body, "application/json");
                return;
            }
            r.set_content("{\"time\":" + std::to_string(serverTime.load()) + "}", "application/json");
        });
        if (port_ == 0)
            port_ = server_->bind_to_any_port("127.0.0.1");
        else
            EXPECT_TRUE(server_->bind_to_port("127.0.0.1", port_));
        ASSERT_GT(port_, 0);
        thread_ = std::thread([s = server_.get()] { s->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    void Answer(const std::string& path, int status, std::string body = "{}") {
        std::lock_guard<std::mutex> lock(mutex_);
        canned_[path] = {status, std::move(body)};
    }
    void Reset(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        canned_.erase(path);
    }
    // Request targets ("/v2/user?app_key=..."), decoded path first.
    std::vector<std::string> Seen(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (auto& [p, target] : seen_)
            if (p == path) out.push_back(target);
        return out;
    }
    std::vector<std::string> Bodies(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> out;
        for (auto& [p, body] : bodies_)
            if (p == path) out.push_back(body);
        return out;
    }
    std::map<std::string, std::string> LastHeaders() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lastHeaders_;
    }

    std::atomic<std::int64_t> serverTime{1767225600};  // 2026-01-01T00:00:00Z
    server::UserRegistry& users() { return users_; }

  private:
    void Record(const httplib::Request& q) {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.emplace_back(q.path, q.target);
        bodies_.emplace_back(q.path, q.body);
        lastHeaders_.clear();
        for (auto& [k, v] : q.headers) lastHeaders_[k] = v;
    }
    std::optional<Canned> CannedFor(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = canned_.find(path);
        if (it == canned_.end()) return std::nullopt;
        return it->second;
    }

    server::UserRegistry users_;
    server::OperationsEndpoints endpoints_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, Canned> canned_;
    std::vector<std::pair<std::string, std::string>> seen_;
    std::vector<std::pair<std::string, std::string>> bodies_;
    std::map<std::string, std::string> lastHeaders_;
};

class OpsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("ops");
        servers_ = std::make_unique<LoopbackServers>(dir_ / "server-users.db");
        auto& p = Platform::instance();
        p.setDataDir(dir_ / "data");
        p.setCountry("US");
        p.rng().seed(7);
        ServerSettings::shared().base = servers_->url();
        WebClient::shared().setReachable(true);
        Launch();
    }
    void TearDown() override {
        Quit();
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
    DesktopDeviceUtility device_;
    int installs_ = 0;
};

}  // namespace corvel::test
