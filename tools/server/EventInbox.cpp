/*
 * Stores batches of JSON events in SQLite, each uuid once, and lists them in arrival order. A
 * batch is written in one transaction, after which the oldest rows are dropped until the store
 * fits its limits. The running totals count_ and bytes_ spare a table scan on every batch, so each
 * change to the table must be matched in them. The methods ending in Locked expect the caller to
 * hold mutex_.
 */
#include "server/EventInbox.h"

#include <sqlite3.h>

#include <cstdio>

namespace corvel::refserver {

namespace {
// The growing n records arrival order for listing and trimming; UNIQUE on uuid is what detects
// repeats.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(n INTEGER PRIMARY KEY AUTOINCREMENT, uuid TEXT NOT NULL UNIQUE,"
    " record TEXT NOT NULL);";
}

EventInbox::EventInbox(const std::filesystem::path& dataDir, const std::string& fileName)
    : EventInbox(dataDir, fileName, Limits{}) {}

EventInbox::EventInbox(const std::filesystem::path& dataDir, const std::string& fileName, Limits limits)
    : limits_(limits) {
    std::string file = ":memory:";
    if (!dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        file = (dataDir / fileName).string();
    }
    // The first step that fails ends the chain and moves the inbox to memory. SQLite usually hands
    // back a handle even when opening fails, so it is asked for the message and then closed.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK ||
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr) != SQLITE_OK ||
        // The journal stays small too: folded in often, cut back after each fold.
        sqlite3_exec(db_, "PRAGMA wal_autocheckpoint=200; PRAGMA journal_size_limit=1048576;", nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "corvel-server: cannot keep events in %s: %s; keeping events in memory\n",
                     file.c_str(), db_ ? sqlite3_errmsg(db_) : "out of memory");
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
        if (sqlite3_open(":memory:", &db_) == SQLITE_OK)
            sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
    std::lock_guard lock(mutex_);
    countLocked();
    trimLocked();  // a file from a build that kept everything
}

// Recounts from the table. The cast to BLOB makes length() count bytes, as text.size() does in
// receive: "é" is one character but two bytes. COALESCE turns the NULL sum of an empty table into
// 0.
void EventInbox::countLocked() {
    count_ = bytes_ = 0;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT COUNT(*), COALESCE(SUM(length(CAST(record AS BLOB))), 0) FROM events", -1,
                           &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        count_ = sqlite3_column_int64(s, 0);
        bytes_ = sqlite3_column_int64(s, 1);
    }
    if (s) sqlite3_finalize(s);
}

// The oldest records go until the newest fit both bounds.
void EventInbox::trimLocked() {
    if (!db_ || (count_ <= limits_.maxEvents && bytes_ <= limits_.maxBytes)) return;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT n, length(CAST(record AS BLOB)) FROM events ORDER BY n", -1, &s,
                           nullptr) != SQLITE_OK)
        return;
    // Works on copies, so a failed DELETE leaves the totals matching the table. With maxEvents 3
    // and rows n = 1 to 5, the loop reads rows 1 and 2, stops at count 3, and last = 2 drops both.
    // A dropped uuid is forgotten: sent again, it counts as new.
    long long last = -1, count = count_, bytes = bytes_, gone = 0;
    while ((count > limits_.maxEvents || bytes > limits_.maxBytes) && sqlite3_step(s) == SQLITE_ROW) {
        last = sqlite3_column_int64(s, 0);
        bytes -= sqlite3_column_int64(s, 1);
        --count;
        ++gone;
    }
    sqlite3_finalize(s);
    if (last < 0) return;
    const std::string drop = "DELETE FROM events WHERE n <= " + std::to_string(last);
    if (sqlite3_exec(db_, drop.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "corvel-server: cannot drop old events: %s\n", sqlite3_errmsg(db_));
        return;
    }
    count_ = count;
    bytes_ = bytes;
    dropped_ += gone;
}

EventInbox::~EventInbox() {
    if (db_) sqlite3_close(db_);
}

ServerAnswer EventInbox::receive(const std::string& body) {
    // With exceptions off, bad JSON gives a discarded value, which is no object and so gets the
    // 400 answer.
    auto batch = nlohmann::json::parse(body, nullptr, false);
    if (!batch.is_object() || !batch.contains("events") || !batch["events"].is_array())
        return ServerAnswer::Json({{"code", 400}, {"msg", "a batch is {\"events\": [...]}"}}, 400);
    std::lock_guard lock(mutex_);
    if (!db_) return ServerAnswer::Json({{"code", 500}, {"msg", "no store"}}, 500);
    long long accepted = 0, repeats = 0, rejected = 0;
    // One transaction for the batch: a database error while inserting undoes all of it, and the
    // sender can repeat it whole.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO events(uuid, record) VALUES(?, ?)", -1, &insert, nullptr);
    bool failed = insert == nullptr;
    for (const auto& record : batch["events"]) {
        if (failed) break;
        // An unusable record is counted as rejected and skipped; the rest of the batch still goes
        // in.
        if (!record.is_object() || !record.contains("uuid") || !record["uuid"].is_string() ||
            record["uuid"].get<std::string>().empty()) {
            ++rejected;
            continue;
        }
        const std::string uuid = record["uuid"];
        // The size limit applies to this compact text, not to the record as it was sent.
        const std::string text = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        if (static_cast<long long>(text.size()) > limits_.maxRecordBytes) {
            ++rejected;
            continue;
        }
        // A statement that has been stepped must be reset before it takes new values.
        sqlite3_reset(insert);
        sqlite3_bind_text(insert, 1, uuid.data(), static_cast<int>(uuid.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            failed = true;
            break;
        }
        // INSERT OR IGNORE succeeds on a known uuid too, but changes no row. A new batch with
        // uuids a, b, a gives accepted 2, repeats 1.
        if (sqlite3_changes(db_) > 0) {
            ++accepted;
            ++count_;
            bytes_ += static_cast<long long>(text.size());
        } else {
            ++repeats;
        }
    }
    if (insert) sqlite3_finalize(insert);
    if (failed) {
        // Copied before ROLLBACK, which would overwrite the connection's message.
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The loop had already raised the totals for rows now rolled back.
        countLocked();
        return ServerAnswer::Json({{"code", 500}, {"msg", why}}, 500);
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    repeats_ += repeats;
    // Runs after the receipt's numbers are settled, so accepted may include records dropped here.
    trimLocked();
    return ServerAnswer::Json(
        {{"code", 0}, {"accepted", accepted}, {"repeats", repeats}, {"rejected", rejected}});
}

// Null answers an unknown query or a missing database. The shape function runs with the lock held.
nlohmann::json EventInbox::query(
    const std::string& what,
    const std::function<nlohmann::json(const nlohmann::json& record, const std::string& uuid)>& shape) {
    std::lock_guard lock(mutex_);
    if (!db_) return nullptr;
    if (what == "count") {
        long long n = 0;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        if (s) sqlite3_finalize(s);
        // Repeats and dropped live only in this object and do not survive a restart; the event
        // count comes from the table.
        return {{"events", n}, {"repeats", repeats_}, {"dropped", dropped_}, {"bytes", bytes_}};
    }
    if (what != "events") return nullptr;
    nlohmann::json out = nlohmann::json::array();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT uuid, record FROM events ORDER BY n", -1, &s, nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        auto record = nlohmann::json::parse(text ? text : "", nullptr, false);
        // A stored text that is no JSON object is left out, so the list can be shorter than the
        // count.
        if (!record.is_object()) continue;
        out.push_back(shape(record, id ? id : ""));
    }
    sqlite3_finalize(s);
    return out;
}

}  // namespace corvel::refserver
