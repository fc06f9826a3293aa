#pragma once
// The analytics layer: events with property maps, timed events, user properties (set, set
// once, add), super properties and dynamic super properties evaluated at every event, an
// account login, visitor and device ids, and the automatic app events (install, start, end,
// crash). Every record goes into the durable queue (AnalyticsQueue) before the call returns;
// an uploader sends the queue's batches to the collector and acknowledges them.
//
// Main thread only. The game reaches it through TrackMgr.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sdk/AnalyticsQueue.h"
#include "sdk/AnalyticsUploader.h"

namespace corvel {

class GameObject;

struct AnalyticsConfig {
    std::string appId;
    std::string serverUrl;  // the collector; empty: the server directory's collector
    AnalyticsUploadSettings upload;
    bool debugMode = false;
    // Queue file; empty: Platform::dataDir() / AnalyticsQueue::kDefaultFileName.
    std::filesystem::path queueFile;
};

// Automatic events, as flags.
enum AnalyticsAutoTrack : unsigned {
    kAutoTrackNone = 0,
    kAutoTrackAppStart = 1u << 0,
    kAutoTrackAppEnd = 1u << 1,
    kAutoTrackAppCrash = 1u << 2,
    kAutoTrackAppInstall = 1u << 3,
    kAutoTrackAll = 0xfu,
};

// One event as tracked in this run (for checks and automation).
struct TrackedEvent {
    std::string name;
    nlohmann::json properties;  // super + dynamic super + the event's own
    std::optional<double> duration;
};

class Analytics {
  public:
    using Json = nlohmann::json;
    static constexpr const char* kAppInstall = "app_install";
    static constexpr const char* kAppStart = "app_start";
    static constexpr const char* kAppEnd = "app_end";
    static constexpr const char* kAppCrash = "app_crash";

    static Analytics& instance();
    // Closes the queue and forgets everything of this run (tests; a restart in-process).
    static void reset();

    // Opens the queue and the persisted ids. Calls made before start are kept and written
    // when it runs.
    void start(const AnalyticsConfig& config);
    bool started() const { return started_; }
    const AnalyticsConfig& config() const { return config_; }
    // Ties the automatic start/end events to the app's pause and focus through this object.
    void attach(GameObject& owner);
    void setLogEnabled(bool on) { log_ = on; }

    // ---- events
    void track(const std::string& name, const Json& properties = Json::object());
    void timeEvent(const std::string& name);

    // ---- user properties
    void userSet(const Json& properties);
    void userSetOnce(const Json& properties);
    void userAdd(const Json& properties);
    // The user properties as this device has written them.
    const Json& userProperties() const { return profile_; }

    // ---- super properties
    void setSuperProperties(const Json& properties);
    const Json& superProperties() const { return super_; }
    void setDynamicSuperProperties(std::function<Json()> fn) { dynamic_ = std::move(fn); }

    // ---- identity
    void login(const std::string& accountId);
    const std::string& accountId() const { return accountId_; }
    // Visitor id: made at the first start of an installation and kept.
    std::string distinctId();
    std::string deviceId();

    // ---- automatic events
    void enableAutoTrack(unsigned flags);
    unsigned autoTrack() const { return autoTrack_; }
    // App lifecycle, from the attached object (or the app).
    void appPaused(bool paused);

    // ---- what was tracked in this run: events from index on, next index
    std::vector<TrackedEvent> trackedSince(std::size_t index) const;
    std::size_t nextIndex() const { return firstIndex_ + tracked_.size(); }

    // The uploader's view.
    AnalyticsQueue* queue() { return queue_.get(); }
    // Null when there is no collector to send to.
    const AnalyticsUploader* uploader() const { return uploader_.get(); }

    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    ~Analytics();

  private:
    Analytics() = default;
    void ensureIds();
    void write(Json record);
    Json baseRecord(const char* type, const std::string& name);
    void writeUserOp(const char* type, const Json& properties);
    void saveProfile();
    void saveSuper();
    double clockSeconds() const;
    std::string nextUuid();
    void trackAppStart();

    AnalyticsConfig config_;
    bool started_ = false;
    bool log_ = true;
    std::unique_ptr<AnalyticsQueue> queue_;
    std::unique_ptr<AnalyticsUploader> uploader_;  // after the queue: it goes first
    std::deque<Json> early_;                       // records before start
    std::size_t earlyDropped_ = 0;
    Json super_ = Json::object();
    Json profile_ = Json::object();
    std::function<Json()> dynamic_;
    std::string accountId_;
    std::string distinctId_;
    std::string deviceId_;
    std::uint64_t uuidCounter_ = 0;
    std::vector<std::pair<std::string, double>> timers_;
    unsigned autoTrack_ = kAutoTrackNone;
    bool foreground_ = true;
    double sessionStart_ = 0;
    std::deque<TrackedEvent> tracked_;
    std::size_t firstIndex_ = 0;
    static constexpr std::size_t kTrackedCapacity = 50000;
    static constexpr std::size_t kEarlyCapacity = 10000;
};

}  // namespace corvel
