#pragma once
// The analytics collector: POST /collect takes a batch {"events": [record, ...]}, each record
// with a unique "uuid". A record whose uuid it already has is a repeat (a batch sent again after
// its answer was lost) and is ignored. What it received is kept (in server-collector.db in the
// server's data folder, else in memory) and answers the control query "events": the newest
// records only, within a count and a size, so the file in a player's data folder stays small
// however long the game runs (the oldest go first, counted).
#include <mutex>
#include <string>

#include "server/ReferenceServer.h"

struct sqlite3;

namespace corvel::refserver {

class AnalyticsCollector final : public ServerModule {
  public:
    static constexpr const char* kName = "collector";
    static constexpr const char* kPath = "/collect";

    struct Limits {
        long long maxEvents = 20000;
        long long maxBytes = 8ll << 20;       // of record text, all records together
        long long maxRecordBytes = 64 << 10;  // a larger record is refused
    };

    explicit AnalyticsCollector(const std::filesystem::path& dataDir)
        : AnalyticsCollector(dataDir, Limits{}) {}
    AnalyticsCollector(const std::filesystem::path& dataDir, Limits limits);
    ~AnalyticsCollector() override;

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    // "events": [{"name","id","type","properties"}] in arrival order; "count": {"events","repeats",
    // "dropped","bytes"}.
    nlohmann::json query(const std::string& what) override;

    ServerAnswer receive(const std::string& body);

  private:
    void countLocked();
    void trimLocked();

    Limits limits_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    long long repeats_ = 0;
    long long count_ = 0, bytes_ = 0, dropped_ = 0;
};

}  // namespace corvel::refserver
