#include "sdk/AnalyticsQueue.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/Log.h"

namespace corvel {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS queue(seq INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

void finalize(sqlite3_stmt*& s) {
    if (s) sqlite3_finalize(s);
    s = nullptr;
}
}  // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file) : file_(std::move(file)) {
    std::string why;
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (openAt(file_, false, why)) return;
    Debug::LogError("Analytics queue: cannot use " + file_.string() + ": " + why);
    close();
    if (std::filesystem::exists(file_, ec)) {
        // Keep the broken file for inspection; a fresh queue takes its place.
        auto aside = file_;
        aside += ".broken";
        std::filesystem::rename(file_, aside, ec);
        std::filesystem::remove(std::filesystem::path(file_.string() + "-wal"), ec);
        std::filesystem::remove(std::filesystem::path(file_.string() + "-shm"), ec);
        if (!ec && openAt(file_, false, why)) {
            Debug::LogWarning("Analytics queue: moved the unreadable file to " + aside.string());
            return;
        }
        close();
    }
    if (!openAt(file_, true, why)) {
        Debug::LogError("Analytics queue: no queue at all: " + why);
        close();
    } else {
        Debug::LogWarning("Analytics queue: running in memory; events will not survive a restart");
    }
}

AnalyticsQueue::~AnalyticsQueue() {
    close();
}

void AnalyticsQueue::close() {
    finalize(insert_);
    finalize(select_);
    finalize(remove_);
    finalize(count_);
    finalize(last_);
    finalize(getMeta_);
    finalize(setMeta_);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool AnalyticsQueue::exec(const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
}

bool AnalyticsQueue::openAt(const std::filesystem::path& path, bool inMemory, std::string& why) {
    memoryOnly_ = inMemory;
    const std::string name = inMemory ? ":memory:" : path.string();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with FULL sync: each commit is on disk before it returns.
    if (!inMemory && !exec("PRAGMA journal_mode=WAL;", why)) return false;
    if (!exec("PRAGMA synchronous=FULL;", why)) return false;
    if (!exec(kSchema, why)) return false;
    struct {
        sqlite3_stmt** stmt;
        const char* sql;
    } prepared[] = {
        {&insert_, "INSERT INTO queue(record) VALUES(?)"},
        {&select_, "SELECT seq, record FROM queue WHERE seq > ? ORDER BY seq LIMIT ?"},
        {&remove_, "DELETE FROM queue WHERE seq <= ?"},
        {&count_, "SELECT COUNT(*) FROM queue"},
        {&last_, "SELECT COALESCE((SELECT seq FROM sqlite_sequence WHERE name='queue'), 0)"},
        {&getMeta_, "SELECT value FROM meta WHERE key = ?"},
        {&setMeta_,
         "INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value=excluded.value"},
    };
    for (auto& p : prepared) {
        if (sqlite3_prepare_v2(db_, p.sql, -1, p.stmt, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    // A readable file: touch every row once so a damaged one is found now, not mid-game.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    bool ok = sqlite3_step(check) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    sqlite3_finalize(check);
    if (!ok) {
        why = "integrity check failed";
        return false;
    }
    return true;
}

bool AnalyticsQueue::append(const nlohmann::json& record) {
    if (!db_) return false;
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    sqlite3_reset(insert_);
    sqlite3_bind_text(insert_, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: append failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::vector<AnalyticsQueue::Entry> AnalyticsQueue::peek(std::size_t max, std::int64_t afterSeq) const {
    std::vector<Entry> out;
    if (!db_ || max == 0) return out;
    sqlite3_reset(select_);
    sqlite3_bind_int64(select_, 1, afterSeq);
    sqlite3_bind_int64(select_, 2, static_cast<sqlite3_int64>(max));
    while (sqlite3_step(select_) == SQLITE_ROW) {
        Entry e;
        e.seq = sqlite3_column_int64(select_, 0);
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select_, 1));
        e.record = nlohmann::json::parse(text ? text : "", nullptr, false);
        if (e.record.is_discarded()) {
            Debug::LogWarning("Analytics queue: record " + std::to_string(e.seq) +
                              " is not JSON; kept as text");
            e.record = nlohmann::json{{"unreadable", text ? text : ""}};
        }
        out.push_back(std::move(e));
    }
    sqlite3_reset(select_);
    return out;
}

bool AnalyticsQueue::acknowledge(std::int64_t upToSeq) {
    if (!db_) return false;
    sqlite3_reset(remove_);
    sqlite3_bind_int64(remove_, 1, upToSeq);
    const int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: acknowledge failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::size_t AnalyticsQueue::size() const {
    if (!db_) return 0;
    sqlite3_reset(count_);
    std::size_t n =
        sqlite3_step(count_) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(count_, 0)) : 0;
    sqlite3_reset(count_);
    return n;
}

std::int64_t AnalyticsQueue::lastSeq() const {
    if (!db_) return 0;
    sqlite3_reset(last_);
    std::int64_t n = sqlite3_step(last_) == SQLITE_ROW ? sqlite3_column_int64(last_, 0) : 0;
    sqlite3_reset(last_);
    return n;
}

std::optional<std::string> AnalyticsQueue::getMeta(std::string_view key) const {
    if (!db_) return std::nullopt;
    sqlite3_reset(getMeta_);
    sqlite3_bind_text(getMeta_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(getMeta_) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(getMeta_, 0));
        out = std::string(text ? text : "");
    }
    sqlite3_reset(getMeta_);
    return out;
}

bool AnalyticsQueue::setMeta(std::string_view key, std::string_view value) {
    if (!db_) return false;
    sqlite3_reset(setMeta_);
    sqlite3_bind_text(setMeta_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(setMeta_, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(setMeta_);
    sqlite3_reset(setMeta_);
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: setting ") + std::string(key) +
                        " failed: " + sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

}  // namespace corvel
