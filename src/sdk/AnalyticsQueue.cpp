/*
 * Keeps JSON records as rows of one SQLite table and hands them back in seq order, with a second
 * table for settings. The constructor settles where the rows live: the given file, a fresh one
 * after a damaged file is moved away, or memory. openAt connects, prepares the statements and
 * checks the data; close undoes that between attempts. append makes room, inserts a row and
 * updates size_ and bytes_, which spare later calls a COUNT or SUM over the table. The statements
 * are shared by all later calls, so they are reset before binding and again after use, which ends
 * their read.
 */
#include "sdk/AnalyticsQueue.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "engine/Log.h"

namespace corvel {

namespace {
// AUTOINCREMENT stops SQLite from giving out a seq again once its row is deleted. Without it an
// emptied table would start again at 1, and lastSeq would have no sqlite_sequence row to read.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS queue(seq INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// Nulls the caller's pointer, so close can run after an openAt that prepared only some statements,
// and can run twice.
void finalize(sqlite3_stmt*& s) {
    if (s) sqlite3_finalize(s);
    s = nullptr;
}
}  // namespace

// "<file>.broken", else "<file>.broken-2", "-3", ...: the first name no earlier move has taken.
static std::filesystem::path AsideName(const std::filesystem::path& file) {
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::filesystem::path p = file;
        // Path += joins text without a separator: "a.db" gives "a.db.broken", then
        // "a.db.broken-2". An error from exists counts as a taken name and moves on to the next
        // number.
        p += n == 1 ? std::string(".broken") : ".broken-" + std::to_string(n);
        if (!std::filesystem::exists(p, ec) && !ec) return p;
        if (n > 100000) return p;  // a folder full of them: the rename then fails and says so
    }
}

// Limits of 0 are raised to 1, because with 0 the test in makeRoom could never pass. After a
// failed first attempt, the corrupt flag from openAt decides between moving the file away and
// leaving it in place.
AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, std::size_t maxRecords, std::size_t maxBytes)
    : file_(std::move(file)),
      maxRecords_(std::max<std::size_t>(maxRecords, 1)),
      maxBytes_(std::max<std::size_t>(maxBytes, 1)) {
    std::string why;
    bool corrupt = false;
    std::error_code ec;
    // The error is not tested here: if the folder is missing, openAt fails and the fallbacks below
    // take over.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (openAt(file_, false, why, corrupt)) return;
    Debug::LogError("Analytics queue: cannot use " + file_.string() + ": " + why);
    // A failed openAt can leave a connection and some statements behind. They have to go before
    // the file is renamed and before the next openAt overwrites db_.
    close();
    const bool exists = std::filesystem::exists(file_, ec);
    if (exists && corrupt) {
        // Keep the broken file for inspection; a fresh queue takes its place.
        const auto aside = AsideName(file_);
        std::filesystem::rename(file_, aside, ec);
        if (!ec) {
            movedAside_ = aside;
            // SQLite finds the write-ahead log by the database's name. The side files move along
            // so that commits still in the log stay with the old file and do not lie beside the
            // fresh one.
            for (const char* side : {"-wal", "-shm"}) {
                std::error_code sideEc;
                auto p = file_;
                p += side;
                auto to = aside;
                to += side;
                if (std::filesystem::exists(p, sideEc)) std::filesystem::rename(p, to, sideEc);
            }
            if (openAt(file_, false, why, corrupt)) {
                Debug::LogWarning("Analytics queue: moved the unreadable file to " + aside.string());
                return;
            }
        }
        close();
    } else if (exists) {
        // Not damaged, only out of reach now (full disk, lock, I/O): it stays for the next run.
        fileUnavailable_ = true;
    }
    // The last resort. If memory fails too, db_ stays null: append, acknowledge and setMeta return
    // false, and the reads return nothing or 0.
    if (!openAt(file_, true, why, corrupt)) {
        Debug::LogError("Analytics queue: no queue at all: " + why);
        close();
    } else {
        Debug::LogWarning("Analytics queue: running in memory; events will not survive a restart");
    }
}

AnalyticsQueue::~AnalyticsQueue() {
    close();
}

// Statements go before the connection, since sqlite3_close refuses to close one that still has
// unfinalized statements.
void AnalyticsQueue::close() {
    finalize(insert_);
    finalize(select_);
    finalize(remove_);
    finalize(count_);
    finalize(last_);
    finalize(getMeta_);
    finalize(setMeta_);
    finalize(oldest_);
    finalize(dropUpTo_);
    finalize(bytesUpTo_);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool AnalyticsQueue::exec(const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
    // The message is copied first because sqlite3_free releases it on the next line; freeing null
    // does nothing.
    why = err ? err : sqlite3_errmsg(db_);
    sqlite3_free(err);
    return false;
}

// On false, why holds the reason and the caller must call close. The order matters: tables must
// exist before statements naming them can be prepared, and the counters at the end use those
// statements.
bool AnalyticsQueue::openAt(const std::filesystem::path& path, bool inMemory, std::string& why,
                            bool& corrupt) {
    memoryOnly_ = inMemory;
    corrupt = false;
    const std::string name = inMemory ? ":memory:" : path.string();
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // SQLite normally returns a handle even when opening fails, and the message is read from
        // it; the handle is null only when it could not be allocated.
        why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    // Only "this is not a queue" counts as damage; everything else leaves the file alone.
    auto exec = [&](const char* sql) {
        if (this->exec(sql, why)) return true;
        // The low byte is the primary result code: an extended code such as 267
        // (SQLITE_CORRUPT_VTAB) becomes 11, SQLITE_CORRUPT.
        const int rc = sqlite3_errcode(db_) & 0xff;
        corrupt = rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
        return false;
    };
    sqlite3_busy_timeout(db_, 2000);
    // WAL with FULL sync: each commit is on disk before it returns.
    if (!inMemory && !exec("PRAGMA journal_mode=WAL;")) return false;
    if (!exec("PRAGMA synchronous=FULL;")) return false;
    if (!exec(kSchema)) return false;
    // Record sizes are taken from a BLOB cast because length() of TEXT counts characters: "é" is 1
    // character but 2 bytes, and bytes_ must match the text.size() that append adds.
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
        {&oldest_, "SELECT seq, length(CAST(record AS BLOB)) FROM queue ORDER BY seq"},
        {&dropUpTo_, "DELETE FROM queue WHERE seq <= ?"},
        {&bytesUpTo_, "SELECT COALESCE(SUM(length(CAST(record AS BLOB))), 0) FROM queue WHERE seq <= ?"},
    };
    for (auto& p : prepared) {
        if (sqlite3_prepare_v2(db_, p.sql, -1, p.stmt, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            const int rc = sqlite3_errcode(db_) & 0xff;
            corrupt = rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
            return false;
        }
    }
    // A readable file: touch every row once so a damaged one is found now, not mid-game.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    // quick_check gives one row "ok", or rows describing problems, of which the first is enough
    // here. No row at all means the check itself failed.
    const int step = sqlite3_step(check);
    const auto* verdict =
        step == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : nullptr;
    const bool ok = verdict && std::string(verdict) == "ok";
    if (!ok) {
        why = verdict ? std::string("integrity check failed: ") + verdict : sqlite3_errmsg(db_);
        const int rc = sqlite3_errcode(db_) & 0xff;
        // A verdict other than "ok" is damage. Without a verdict the error code decides, so a lock
        // or an I/O error does not get the file moved away.
        corrupt = verdict != nullptr || rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
    }
    sqlite3_finalize(check);
    if (!ok) return false;
    sqlite3_reset(count_);
    size_ =
        sqlite3_step(count_) == SQLITE_ROW ? static_cast<std::size_t>(sqlite3_column_int64(count_, 0)) : 0;
    sqlite3_reset(count_);
    sqlite3_reset(bytesUpTo_);
    // The largest possible seq as the bound makes the sum cover the whole table.
    sqlite3_bind_int64(bytesUpTo_, 1, std::numeric_limits<sqlite3_int64>::max());
    bytes_ = sqlite3_step(bytesUpTo_) == SQLITE_ROW
                 ? static_cast<std::size_t>(sqlite3_column_int64(bytesUpTo_, 0))
                 : 0;
    sqlite3_reset(bytesUpTo_);
    dropped_ = 0;
    // A fresh file has no such key, so the total stays 0.
    if (auto d = getMeta("dropped_total")) dropped_ = std::strtoll(d->c_str(), nullptr, 10);
    return true;
}

// Walks from the oldest row, adding up on local copies what would be freed, then deletes the whole
// run with one statement. With maxBytes_ 100, three records of 30 bytes and 25 incoming, 90 + 25
// is too much; dropping one gives 60 + 25 = 85, which fits.
void AnalyticsQueue::makeRoom(std::size_t incoming) {
    const auto fits = [&](std::size_t count, std::size_t bytes) {
        // The count test is strict because the incoming record takes one more place.
        return count < maxRecords_ && bytes + incoming <= maxBytes_;
    };
    if (fits(size_, bytes_)) return;
    const char* bound = size_ >= maxRecords_ ? "records" : "bytes";
    std::size_t count = size_, bytes = bytes_;
    std::int64_t last = -1, removed = 0;
    sqlite3_reset(oldest_);
    while (!fits(count, bytes) && sqlite3_step(oldest_) == SQLITE_ROW) {
        last = sqlite3_column_int64(oldest_, 0);
        // The min keeps the unsigned value from wrapping below zero.
        bytes -= std::min(bytes, static_cast<std::size_t>(sqlite3_column_int64(oldest_, 1)));
        --count;
        ++removed;
    }
    sqlite3_reset(oldest_);
    // Real seq values start at 1, so -1 means that no row was read and there is nothing to delete.
    if (last < 0) return;
    sqlite3_reset(dropUpTo_);
    sqlite3_bind_int64(dropUpTo_, 1, last);
    const int rc = sqlite3_step(dropUpTo_);
    sqlite3_reset(dropUpTo_);
    // On failure the rows are still there, so size_ and bytes_ keep their old values.
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: cannot drop old records: ") + sqlite3_errmsg(db_));
        return;
    }
    size_ = count;
    bytes_ = bytes;
    countDropped(removed, bound);
}

// Adds to the lifetime total and saves it. The divisions spot a crossed thousand: going from 1990
// to 2005 changes the quotient from 1 to 2 and logs, while 2005 to 2010 stays silent.
void AnalyticsQueue::countDropped(std::int64_t removed, const char* bound) {
    const bool first = dropped_ == 0;
    dropped_ += removed;
    setMeta("dropped_total", std::to_string(dropped_));
    // Said the first time and then every thousand, so a full queue does not flood the log.
    if (first || dropped_ / 1000 != (dropped_ - removed) / 1000)
        Debug::LogWarning("Analytics queue: full (" +
                          std::to_string(std::string(bound) == "records" ? maxRecords_ : maxBytes_) + " " +
                          bound + "); dropped the oldest, " + std::to_string(dropped_) + " in all");
}

bool AnalyticsQueue::append(const nlohmann::json& record) {
    if (!db_) return false;
    // Invalid UTF-8 is replaced by U+FFFD; the default handler would throw out of append.
    const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // This has to come before makeRoom, which would otherwise empty the queue for a record that
    // cannot fit. With the default limits the 65536-byte record cap is the one that applies.
    if (text.size() > kMaxRecordBytes || text.size() > maxBytes_) {
        Debug::LogError("Analytics queue: a record of " + std::to_string(text.size()) + " bytes is over " +
                        std::to_string(std::min(kMaxRecordBytes, maxBytes_)) + "; dropped");
        countDropped(1, "bytes");
        return false;
    }
    makeRoom(text.size());
    sqlite3_reset(insert_);
    // SQLITE_TRANSIENT makes SQLite copy the text. The binding outlives sqlite3_reset, so it must
    // not point into this local string.
    sqlite3_bind_text(insert_, 1, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: append failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    ++size_;
    bytes_ += text.size();
    return true;
}

// Leaves the rows in place: the same call returns the same records until acknowledge or makeRoom
// removes them.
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
        // With exceptions off, bad JSON gives a discarded value. Such a row is wrapped and
        // returned with its seq, so it can be acknowledged and does not block the rows behind it.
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

// makeRoom may have dropped part of a batch since it was peeked. The byte sum and the change count
// cover just the rows still present, so those records are not subtracted twice. Matching no row is
// still a success.
bool AnalyticsQueue::acknowledge(std::int64_t upToSeq) {
    if (!db_) return false;
    sqlite3_reset(bytesUpTo_);
    sqlite3_bind_int64(bytesUpTo_, 1, upToSeq);
    // Measured before the DELETE, since afterwards the rows are gone.
    const auto leaving = sqlite3_step(bytesUpTo_) == SQLITE_ROW
                             ? static_cast<std::size_t>(sqlite3_column_int64(bytesUpTo_, 0))
                             : 0;
    sqlite3_reset(bytesUpTo_);
    sqlite3_reset(remove_);
    sqlite3_bind_int64(remove_, 1, upToSeq);
    const int rc = sqlite3_step(remove_);
    sqlite3_reset(remove_);
    if (rc != SQLITE_DONE) {
        Debug::LogError(std::string("Analytics queue: acknowledge failed: ") + sqlite3_errmsg(db_));
        return false;
    }
    size_ -= std::min(size_, static_cast<std::size_t>(sqlite3_changes(db_)));
    bytes_ -= std::min(bytes_, leaving);
    return true;
}

std::size_t AnalyticsQueue::size() const {
    return db_ ? size_ : 0;
}

// The highest seq given out, not the highest still held: after five appends to a new file and
// acknowledge(5), size() is 0 and this is 5.
std::int64_t AnalyticsQueue::lastSeq() const {
    if (!db_) return 0;
    sqlite3_reset(last_);
    std::int64_t n = sqlite3_step(last_) == SQLITE_ROW ? sqlite3_column_int64(last_, 0) : 0;
    sqlite3_reset(last_);
    return n;
}

// An absent key gives nullopt, while a stored empty value gives an empty string.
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
