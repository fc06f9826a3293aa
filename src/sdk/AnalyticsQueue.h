#pragma once
// The analytics layer's durable outbox: one SQLite file in the data folder holding the records
// waiting for upload, in order, plus a few persisted settings of the layer (ids, super
// properties, the user-property snapshot).
//
// Every append is its own committed transaction, synced to disk before append() returns, so a
// record the layer has accepted survives a killed process or a power cut, and a restart never
// writes it again. An uploader reads the oldest records with peek() and removes them with
// acknowledge() once the collector has taken them; each record carries a uuid so a batch sent
// twice (answer lost) can be recognised by the collector.
//
// Bounded in count and in size: past maxRecords records, or maxBytes of record text, the oldest
// records are dropped (counted, kept in the file's settings as "dropped_total"); a single record
// over kMaxRecordBytes is refused (counted the same way). Appending costs the same however full
// the queue is.
//
// A file that is not a queue (damaged, not a database) is moved aside under a name no earlier
// one has taken, and a fresh queue started; a file that cannot be used for another reason (a
// full disk, a lock, an I/O error) is left as it is and the queue runs in memory for this run.
//
// Main thread only. One connection per file.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvel {

class AnalyticsQueue {
  public:
    static constexpr const char* kDefaultFileName = "analytics_queue.db";

    struct Entry {
        std::int64_t seq = 0;  // increasing, never reused
        nlohmann::json record;
    };

    // Opens (or creates) the file. A file that is not a readable queue is moved aside (kept)
    // and a fresh queue started; when even that fails the queue runs in memory (logged).
    static constexpr std::size_t kDefaultMaxRecords = 20000;
    static constexpr std::size_t kDefaultMaxBytes = 16u << 20;
    static constexpr std::size_t kMaxRecordBytes = 64u << 10;

    explicit AnalyticsQueue(std::filesystem::path file, std::size_t maxRecords = kDefaultMaxRecords,
                            std::size_t maxBytes = kDefaultMaxBytes);
    ~AnalyticsQueue();
    AnalyticsQueue(const AnalyticsQueue&) = delete;
    AnalyticsQueue& operator=(const AnalyticsQueue&) = delete;

    // Committed and synced when it returns true; false (logged) when the disk refused it.
    bool append(const nlohmann::json& record);
    // Oldest first, at most max records with seq > afterSeq.
    std::vector<Entry> peek(std::size_t max, std::int64_t afterSeq = 0) const;
    // Removes every record with seq <= upToSeq (the uploader's acknowledgement).
    bool acknowledge(std::int64_t upToSeq);
    std::size_t size() const;
    // Bytes of record text held.
    std::size_t bytes() const { return db_ ? bytes_ : 0; }
    std::int64_t lastSeq() const;

    // Persisted settings of the layer.
    std::optional<std::string> getMeta(std::string_view key) const;
    bool setMeta(std::string_view key, std::string_view value);

    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr && !memoryOnly_; }
    // The file is there but could not be used this run (not damaged): it keeps what earlier
    // runs stored, such as the installation's ids.
    bool fileUnavailable() const { return fileUnavailable_; }
    // Records dropped because the queue was full, over the file's life.
    std::int64_t droppedTotal() const { return dropped_; }
    std::size_t maxRecords() const { return maxRecords_; }
    std::size_t maxBytes() const { return maxBytes_; }
    // Where the last unreadable file was moved (empty when none was).
    const std::filesystem::path& movedAside() const { return movedAside_; }

  private:
    // rc: SQLite's code of the failure; corrupt: the file is not a readable queue.
    bool openAt(const std::filesystem::path& path, bool inMemory, std::string& why, bool& corrupt);
    // Drops the oldest records until one of `incoming` bytes fits both bounds.
    void makeRoom(std::size_t incoming);
    void countDropped(std::int64_t removed, const char* bound);
    void close();
    bool exec(const char* sql, std::string& why);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* count_ = nullptr;
    sqlite3_stmt* last_ = nullptr;
    sqlite3_stmt* getMeta_ = nullptr;
    sqlite3_stmt* setMeta_ = nullptr;
    sqlite3_stmt* oldest_ = nullptr;
    sqlite3_stmt* dropUpTo_ = nullptr;
    sqlite3_stmt* bytesUpTo_ = nullptr;
    bool memoryOnly_ = false;
    bool fileUnavailable_ = false;
    std::size_t maxRecords_;
    std::size_t maxBytes_;
    std::size_t size_ = 0;   // mirrors COUNT(*): one count at open, then kept up to date
    std::size_t bytes_ = 0;  // the same for the records' text
    std::int64_t dropped_ = 0;
    std::filesystem::path movedAside_;
};

}  // namespace corvel
