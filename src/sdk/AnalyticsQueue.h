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
    explicit AnalyticsQueue(std::filesystem::path file);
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
    std::int64_t lastSeq() const;

    // Persisted settings of the layer.
    std::optional<std::string> getMeta(std::string_view key) const;
    bool setMeta(std::string_view key, std::string_view value);

    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr && !memoryOnly_; }

  private:
    bool openAt(const std::filesystem::path& path, bool inMemory, std::string& why);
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
    bool memoryOnly_ = false;
};

}  // namespace corvel
