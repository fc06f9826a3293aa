#pragma once
// The install-attribution layer: named events with a string map, additional data sent with
// every event, a debug flag, init with the developer key, start, and the conversion-data
// callbacks (install attribution answers). Every event goes into a durable queue
// ("attribution_queue.db" in the data folder, the analytics queue's kind) before sendEvent
// returns; once the layer has started, an uploader delivers the queue to the attribution
// server's events endpoint (ServiceUrls) in batches, kept through errors and retried with a
// growing wait, each record with its uuid so a batch sent twice counts once. The conversion
// data is asked of the same server when the layer starts and arrives through
// deliverConversionData() (tests and automation may call it too).
//
// Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/AnalyticsQueue.h"
#include "sdk/AnalyticsUploader.h"

namespace corvel {

using AttributionValues = std::map<std::string, std::string>;

struct AttributionEvent {
    std::string name;
    AttributionValues values;
    bool beforeStart = false;  // sent before start(): held until it ran
};

// What the app implements to hear about conversions.
class AttributionListener {
  public:
    virtual ~AttributionListener() = default;
    // Payload: a JSON object text.
    virtual void onConversionDataSuccess(const std::string& payload) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& payload) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class Attribution {
  public:
    static constexpr const char* kQueueFileName = "attribution_queue.db";
    static constexpr const char* kEventsPath = "/attribution/events";

    static Attribution& instance();
    static void reset();

    void setAdditionalData(const AttributionValues& data) { additional_ = data; }
    const AttributionValues& additionalData() const { return additional_; }
    void setIsDebug(bool on) { debug_ = on; }
    bool isDebug() const { return debug_; }
    // listener may be null; it must outlive the layer or be cleared with setListener(nullptr).
    void init(const std::string& devKey, AttributionListener* listener);
    void setListener(AttributionListener* listener) { listener_ = listener; }
    void start();
    bool initialized() const { return initialized_; }
    bool started() const { return started_; }

    void sendEvent(const std::string& name, const AttributionValues& values);
    // The events sent in this run (automation, tests); what is waiting is in the queue.
    const std::vector<AttributionEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }

    // The queue's file; empty: Platform::dataDir() / kQueueFileName. Set before the first event.
    void setQueueFile(std::filesystem::path file) { queueFile_ = std::move(file); }
    void setUploadSettings(const AnalyticsUploadSettings& s) { upload_ = s; }
    AnalyticsQueue* queue() { return queue_.get(); }
    // Null until the layer has started with an attribution server to send to.
    const AnalyticsUploader* uploader() const { return uploader_.get(); }

    // The service's answers (from a later client, tests and automation).
    void deliverConversionData(const std::string& payload);
    void deliverConversionFailure(const std::string& error);
    void deliverAppOpenAttribution(const std::string& payload);
    void deliverAppOpenAttributionFailure(const std::string& error);

    Attribution(const Attribution&) = delete;
    Attribution& operator=(const Attribution&) = delete;

  private:
    Attribution() = default;
    AnalyticsQueue& ensureQueue();
    std::string nextUuid();

    AttributionValues additional_;
    bool debug_ = false;
    bool initialized_ = false;
    bool started_ = false;
    std::string devKey_;
    AttributionListener* listener_ = nullptr;
    std::vector<AttributionEvent> events_;
    std::filesystem::path queueFile_;
    AnalyticsUploadSettings upload_{50, 2.0, 300.0};
    std::unique_ptr<AnalyticsQueue> queue_;
    std::unique_ptr<AnalyticsUploader> uploader_;  // after the queue: it goes first
    std::string install_;
    std::uint64_t launch_ = 0, counter_ = 0;
};

}  // namespace corvel
