/*
 * Queues named events on disk and, once started, hands the queue to an uploader and asks the
 * server for the conversion answer. The calls go init, then start; sendEvent works before either,
 * since its record goes straight into the queue. The instance is made on first use and lives in a
 * thread-local slot. A generation number beside the slot ties a waiting coroutine to the layer
 * that began it, so reset() may drop the layer while a request is in flight.
 */
#include "sdk/Attribution.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"

namespace corvel {

namespace {
std::unique_ptr<Attribution>& slot() {
    static thread_local std::unique_ptr<Attribution> a;
    return a;
}

// Bumped by reset(): an answer that arrives for an earlier layer is dropped.
thread_local std::uint64_t generation = 0;

// The service's conversion answer for this install, from the attribution server.
Task FetchConversion(std::string url, std::uint64_t gen) {
    const WebResponse r = co_await WebClient::shared().Fetch(WebRequest::Get(std::move(url)));
    // The slot is looked at directly: instance() would build a new layer just to receive an old
    // answer.
    if (gen != generation || !slot()) co_return;
    if (!r.networkError && r.status == 200)
        slot()->deliverConversionData(r.body);
    else
        slot()->deliverConversionFailure(r.networkError ? r.error : "status " + std::to_string(r.status));
}

// Text for the debug log, in the map's key order: level "3" and user_id "77" give {level=3,
// user_id=***}.
std::string describe(const AttributionValues& v) {
    std::string s;
    // Ids stay out of the log: it may end up in a bug report.
    for (auto& [k, val] : v)
        s += (s.empty() ? "" : ", ") + k + "=" + (k.ends_with("_id") ? std::string("***") : val);
    return "{" + s + "}";
}
}  // namespace

Attribution& Attribution::instance() {
    auto& a = slot();
    if (!a) a.reset(new Attribution());  // private constructor
    return *a;
}

void Attribution::reset() {
    slot().reset();
    ++generation;
}

void Attribution::init(const std::string& devKey, AttributionListener* listener) {
    if (devKey.empty()) {
        Debug::LogError("Attribution: init without a developer key");
        return;
    }
    devKey_ = devKey;
    listener_ = listener;
    initialized_ = true;
}

void Attribution::start() {
    if (!initialized_) {
        Debug::LogError("Attribution: start before init");
        return;
    }
    // A second start would otherwise replace the uploader and ask for the conversion again.
    if (started_) return;
    started_ = true;
    // Events sent before the start are delivered now, as the service holds them until then.
    for (auto& e : events_) e.beforeStart = false;
    if (debug_) Debug::Log("Attribution: started");
    const std::string& server = ServiceUrls::shared().attribution;
    if (server.empty()) {
        Debug::LogWarning("Attribution: no attribution server; events stay in the queue");
        return;
    }
    // What was queued before the start, in this run or an earlier one, goes now.
    uploader_ = std::make_unique<AnalyticsUploader>(ensureQueue(), server, upload_,
                                                    UploadTarget{kEventsPath, "Attribution"});
    // Read as the additional data stands now, so setAdditionalData() has to come before start() to
    // affect this request. A missing or empty id falls back to the developer key.
    auto id = additional_.find("ta_distinct_id");
    const std::string device = id != additional_.end() && !id->second.empty() ? id->second : devKey_;
    Engine::instance().startCoroutine(
        nullptr, FetchConversion(server + "/attribution/conversion?device_id=" + WebClient::UrlEncode(device),
                                 generation));
}

void Attribution::sendEvent(const std::string& name, const AttributionValues& values) {
    if (name.empty()) {
        Debug::LogWarning("Attribution: event without a name dropped");
        return;
    }
    events_.push_back({name, values, !started_});
    if (debug_) Debug::Log("Attribution event " + name + " " + describe(values));
    // The additional data is copied in as it is at this moment; a later setAdditionalData() does
    // not alter records already queued.
    nlohmann::json record{{"uuid", nextUuid()},
                          {"event", name},
                          {"values", values},
                          {"additional", additional_},
                          {"time_ms", Platform::instance().clock().utcNowMs()}};
    if (!ensureQueue().append(record)) Debug::LogError("Attribution: event " + name + " not queued");
}

// Opens the queue on first use and counts a launch at that point, so a run that never opens it
// leaves the stored number alone. The raised number is stored before nextUuid() can build an id
// from it.
AnalyticsQueue& Attribution::ensureQueue() {
    if (queue_) return *queue_;
    queue_ = std::make_unique<AnalyticsQueue>(
        queueFile_.empty() ? Platform::instance().dataDir() / kQueueFileName : queueFile_);
    // Uuids: an install token x launch number x counter, unique across launches of one install.
    if (auto t = queue_->getMeta("install"); t && !t->empty()) {
        install_ = *t;
    } else {
        // Sixteen hex digits and the closing zero.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llx",
                      static_cast<unsigned long long>(Platform::instance().rng().next()));
        install_ = buf;
        queue_->setMeta("install", install_);
    }
    if (auto l = queue_->getMeta("launch")) launch_ = std::strtoull(l->c_str(), nullptr, 10);
    ++launch_;
    queue_->setMeta("launch", std::to_string(launch_));
    return *queue_;
}

// With install token 00000000000000ff, the third launch and its second event this gives
// attr-00000000000000ff-3-2. The queue has to be open first, because opening it fills in install_
// and launch_.
std::string Attribution::nextUuid() {
    ensureQueue();
    return "attr-" + install_ + "-" + std::to_string(launch_) + "-" + std::to_string(++counter_);
}

// The listener is read at delivery, so setListener(nullptr) also silences an answer still on its
// way.
void Attribution::deliverConversionData(const std::string& payload) {
    if (listener_) listener_->onConversionDataSuccess(payload);
}
void Attribution::deliverConversionFailure(const std::string& error) {
    if (listener_) listener_->onConversionDataFail(error);
}
void Attribution::deliverAppOpenAttribution(const std::string& payload) {
    if (listener_) listener_->onAppOpenAttribution(payload);
}
void Attribution::deliverAppOpenAttributionFailure(const std::string& error) {
    if (listener_) listener_->onAppOpenAttributionFailure(error);
}

}  // namespace corvel
