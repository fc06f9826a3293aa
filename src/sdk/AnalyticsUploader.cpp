/*
 * pollFrame() drives one cycle: wait for the call in flight, settle its answer through
 * finishBatch(), then post the next batch read with peek(). The records stay in the queue while
 * they travel; batchLastSeq_ and batchCount_ alone remember what was sent, so an answer has to be
 * settled before the next batch overwrites them. finishBatch() sets nextTryAt_, which holds back
 * the next send.
 */
#include "sdk/AnalyticsUploader.h"

#include <algorithm>

#include "engine/Log.h"

namespace corvel {

// The queue is held by reference, so it must outlive the uploader.
AnalyticsUploader::AnalyticsUploader(AnalyticsQueue& queue, std::string collectorUrl,
                                     AnalyticsUploadSettings settings)
    : queue_(queue), url_(std::move(collectorUrl) + kPath), settings_(settings) {
    // A batch size of 0 would make peek() return nothing, and no record would ever leave.
    settings_.batchSize = std::max<std::size_t>(settings_.batchSize, 1);
    Engine::addPoller(*this);
}

AnalyticsUploader::~AnalyticsUploader() {
    Engine::removePoller(*this);
    if (call_) call_->cancel();
}

double AnalyticsUploader::now() const {
    return Engine::instance().time().unscaledTime();
}

double AnalyticsUploader::waitLeft() const {
    return std::max(0.0, nextTryAt_ - now());
}

void AnalyticsUploader::pollFrame() {
    if (call_) {
        if (!call_->done()) return;
        // finishBatch() reads the response out of call_, so the reset comes after it.
        finishBatch();
        call_.reset();
    }
    if (now() < nextTryAt_ || queue_.size() == 0) return;
    auto entries = queue_.peek(settings_.batchSize);
    if (entries.empty()) return;
    nlohmann::json events = nlohmann::json::array();
    for (auto& e : entries) events.push_back(std::move(e.record));
    // Entries come in seq order, so acknowledging the last one covers the batch and spares records
    // appended meanwhile.
    batchLastSeq_ = entries.back().seq;
    batchCount_ = entries.size();
    const std::string body = nlohmann::json{{"events", std::move(events)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    call_ = WebClient::shared().Start(WebRequest::Post(url_, body, {{"Content-Type", "application/json"}}));
}

void AnalyticsUploader::finishBatch() {
    const WebResponse& r = call_->response();
    const long s = r.status;
    const bool taken = !r.networkError && s >= 200 && s < 300;
    const bool refused = !r.networkError && s >= 400 && s < 500 && s != 408 && s != 429;
    if (taken || refused) {
        // Removed once answered, so a crash before this line sends the batch again (the collector
        // knows the ids); the queue never sends a record it has removed.
        queue_.acknowledge(batchLastSeq_);
        retryWait_ = 0;
        nextTryAt_ = 0;
        if (taken) {
            stats_.uploaded += static_cast<std::int64_t>(batchCount_);
        } else {
            stats_.refused += static_cast<std::int64_t>(batchCount_);
            Debug::LogWarning("Analytics: the collector refused " + std::to_string(batchCount_) +
                              " events (status " + std::to_string(s) + "); dropped, " +
                              std::to_string(stats_.refused) + " in this run");
        }
        return;
    }
    ++stats_.failures;
    // With the defaults the waits run 1, 2, 4, 8, 16, 32, then 60, since 64 is over the cap.
    retryWait_ =
        retryWait_ <= 0 ? settings_.firstRetrySeconds : std::min(retryWait_ * 2, settings_.maxRetrySeconds);
    nextTryAt_ = now() + retryWait_;
    Debug::Log("Analytics: upload failed (" + (r.networkError ? r.error : "status " + std::to_string(s)) +
               "); next try in " + std::to_string(static_cast<int>(retryWait_)) + " s");
}

}  // namespace corvel
