#pragma once
// Sends the analytics queue to the collector in batches, one batch in flight at a time, oldest
// first. A batch the collector took (2xx with its receipt: {"code":0,"accepted":A,"repeats":R,
// "rejected":X} adding up to the batch) is removed from the queue; one it refused (another
// 4xx) is dropped with a counted log line; on a network error or any other status (5xx, and
// 408/429, which only say "later") the batch stays and the next try waits longer each time,
// up to a cap. Every record carries its uuid, so a batch sent again after a lost answer is
// recognised by the collector and nothing counts twice.
//
// Stepped at the start of every frame (after the web client), on the engine's unscaled clock.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "sdk/AnalyticsQueue.h"
#include "services/WebClient.h"

namespace corvel {

struct AnalyticsUploadSettings {
    std::size_t batchSize = 200;
    double firstRetrySeconds = 1.0;
    double maxRetrySeconds = 60.0;
};

// Where a queue goes: the path under the server's base URL, and the name its log lines carry.
struct UploadTarget {
    std::string path = "/collect";
    std::string label = "Analytics";
};

class AnalyticsUploader final : public FramePoller {
  public:
    static constexpr const char* kPath = "/collect";

    // collectorUrl: the collector's base URL (the target's path is added).
    AnalyticsUploader(AnalyticsQueue& queue, std::string collectorUrl, AnalyticsUploadSettings settings = {},
                      UploadTarget target = {});
    ~AnalyticsUploader() override;
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void pollFrame() override;

    struct Stats {
        std::int64_t uploaded = 0;  // records the collector took
        std::int64_t refused = 0;   // records dropped on a refusal
        std::int64_t failures = 0;  // batches kept for a later try
    };
    const Stats& stats() const { return stats_; }
    bool busy() const { return call_ != nullptr; }
    const std::string& url() const { return url_; }
    // The collector's receipt for a batch of count records.
    static bool ConfirmsBatch(const std::string& body, std::size_t count);

  private:
    void finishBatch();
    double now() const;

    AnalyticsQueue& queue_;
    std::string url_;
    AnalyticsUploadSettings settings_;
    std::string label_;
    std::shared_ptr<WebCall> call_;
    std::int64_t batchLastSeq_ = 0;
    std::size_t batchCount_ = 0;
    double retryWait_ = 0;
    double nextTryAt_ = 0;
    Stats stats_;
};

}  // namespace corvel
