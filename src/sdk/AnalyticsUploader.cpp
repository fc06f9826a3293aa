/*
 * Moves records from the queue to the collector as a small state machine stepped by pollFrame.
 * With no call in flight and the wait over, it peeks the oldest batch, notes its last seq and
 * count, and posts it. Once the call is done, finishBatch either acknowledges up to that seq or
 * sets a later nextTryAt_. Rows stay in the queue during the request, so a failed batch needs no
 * putting back.
 */
#include "sdk/AnalyticsUploader.h"

#include <algorithm>

#include "engine/Log.h"

namespace corvel {

AnalyticsUploader::AnalyticsUploader(AnalyticsQueue& queue, std::string collectorUrl,
                                     AnalyticsUploadSettings settings, UploadTarget target)
    : queue_(queue),
      url_(std::move(collectorUrl) + target.path),
      settings_(settings),
      label_(std::move(target.label)) {
    // A batch size of 0 would make peek return nothing, and no record would ever leave.
    settings_.batchSize = std::max<std::size_t>(settings_.batchSize, 1);
    Engine::addPoller(*this);
}

// Leaves the poller list first, then cancels the open call. The queue is held by reference and
// must outlive this object.
AnalyticsUploader::~AnalyticsUploader() {
    Engine::removePoller(*this);
    if (call_) call_->cancel();
}

double AnalyticsUploader::now() const {
    return Engine::instance().time().unscaledTime();
}

void AnalyticsUploader::pollFrame() {
    if (call_) {
        if (!call_->done()) return;
        finishBatch();
        // Reset only after finishBatch, which reads the response through call_. Control then falls
        // through, so after a success the next batch can go out in the same frame.
        call_.reset();
    }
    if (now() < nextTryAt_ || queue_.size() == 0) return;
    auto entries = queue_.peek(settings_.batchSize);
    if (entries.empty()) return;
    nlohmann::json events = nlohmann::json::array();
    for (auto& e : entries) events.push_back(std::move(e.record));
    // Records appended while the call runs get a higher seq, so acknowledging this one leaves them
    // alone.
    batchLastSeq_ = entries.back().seq;
    batchCount_ = entries.size();
    const std::string body = nlohmann::json{{"events", std::move(events)}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
    call_ = WebClient::shared().Start(WebRequest::Post(url_, body, {{"Content-Type", "application/json"}}));
}

// For 200 records, code 0 with accepted 190 and repeats 10 passes; accepted 190 alone fails, as
// the missing repeats reads as -1. Only rejected may be absent, counting as 0, but if present it
// must be an integer.
bool AnalyticsUploader::ConfirmsBatch(const std::string& body, std::size_t count) {
    const auto j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object()) return false;
    const auto number = [&](const char* key) -> std::int64_t {
        auto it = j.find(key);
        return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : -1;
    };
    const std::int64_t accepted = number("accepted"), repeats = number("repeats"),
                       rejected = j.contains("rejected") ? number("rejected") : 0;
    if (number("code") != 0 || accepted < 0 || repeats < 0 || rejected < 0) return false;
    return accepted + repeats + rejected == static_cast<std::int64_t>(count);
}

void AnalyticsUploader::finishBatch() {
    const WebResponse& r = call_->response();
    const long s = r.status;
    // A 2xx from something between (a captive portal's page, an empty answer) is not the
    // collector's word: the batch stays until the collector itself accounts for every record.
    const bool taken = !r.networkError && s >= 200 && s < 300 && ConfirmsBatch(r.body, batchCount_);
    // Keeping a refused batch would send the same oldest records again and again and hold up
    // everything behind them.
    const bool refused = !r.networkError && s >= 400 && s < 500 && s != 408 && s != 429;
    if (taken || refused) {
        // Removed once answered, so a crash before this line sends the batch again (the collector
        // knows the ids); the queue never sends a record it has removed.
        queue_.acknowledge(batchLastSeq_);
        retryWait_ = 0;
        nextTryAt_ = 0;
        if (taken) {
            // Counts the whole batch, including records the receipt lists as repeats or rejected.
            stats_.uploaded += static_cast<std::int64_t>(batchCount_);
        } else {
            stats_.refused += static_cast<std::int64_t>(batchCount_);
            Debug::LogWarning(label_ + ": the collector refused " + std::to_string(batchCount_) +
                              " events (status " + std::to_string(s) + "); dropped, " +
                              std::to_string(stats_.refused) + " in this run");
        }
        return;
    }
    ++stats_.failures;
    // With the default settings the waits run 1, 2, 4, 8, 16, 32 and then 60 seconds, as 64 is
    // over the cap. A taken or refused batch sets retryWait_ to 0, which starts the series again.
    retryWait_ =
        retryWait_ <= 0 ? settings_.firstRetrySeconds : std::min(retryWait_ * 2, settings_.maxRetrySeconds);
    nextTryAt_ = now() + retryWait_;
    const bool unconfirmed = !r.networkError && s >= 200 && s < 300;
    Debug::Log(label_ + ": upload failed (" +
               (r.networkError ? r.error
                : unconfirmed  ? "status " + std::to_string(s) + " without the collector's receipt"
                               : "status " + std::to_string(s)) +
               "); next try in " + std::to_string(static_cast<int>(retryWait_)) + " s");
}

}  // namespace corvel
