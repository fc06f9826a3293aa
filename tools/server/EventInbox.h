#pragma once
// A store of event records received in batches {"events": [record, ...]}, each record with a
// unique "uuid". A record whose uuid it already has is a repeat (a batch sent again after its
// answer was lost) and is ignored. Kept in a SQLite file in the server's data folder (else in
// memory): the newest records only, within a count and a size, so the file in a player's data
// folder stays small however long the game runs (the oldest go first, counted). The analytics
// collector and the attribution service each keep one.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "server/ReferenceServer.h"

struct sqlite3;

namespace corvel::refserver {

class EventInbox {
  public:
    struct Limits {
        long long maxEvents = 20000;
        long long maxBytes = 8ll << 20;       // of record text, all records together
        long long maxRecordBytes = 64 << 10;  // a larger record is refused
    };

    // fileName: the file in dataDir; an empty dataDir keeps the events in memory.
    EventInbox(const std::filesystem::path& dataDir, const std::string& fileName);
    EventInbox(const std::filesystem::path& dataDir, const std::string& fileName, Limits limits);
    ~EventInbox();
    EventInbox(const EventInbox&) = delete;
    EventInbox& operator=(const EventInbox&) = delete;

    // 200 {"code":0,"accepted":A,"repeats":R,"rejected":X} (the receipt clients wait for); 400
    // for a body that is not a batch; 500 when the store failed (nothing kept).
    ServerAnswer receive(const std::string& body);
    // "count": {"events","repeats","dropped","bytes"}; "events": the records in arrival order, each as shape(record,
    // uuid) makes it; anything else: null.
    nlohmann::json query(
        const std::string& what,
        const std::function<nlohmann::json(const nlohmann::json& record, const std::string& uuid)>& shape);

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
