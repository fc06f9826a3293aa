/*
 * Stores one SQLite row per device and turns rows into UserRecord values. The constructor opens
 * the file and makes the table; if either fails, db_ stays null and later calls return nothing or
 * an empty list. Login writes and then reads back through Find, and All uses Find too, so rows are
 * decoded in one place.
 */
#include "server/UserRegistry.h"

#include <sqlite3.h>

#include <memory>

namespace corvel::refserver {
namespace {

// Statements must be finalized before sqlite3_close, which refuses to close while one is open; as
// locals of the methods they are gone by then.
struct StmtDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

Stmt Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) return nullptr;
    return Stmt(s);
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so v may die before the step. Parameters count
// from 1, Column's indexes from 0.
void BindText(sqlite3_stmt* s, int i, const std::string& v) {
    sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* s, int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

UserRegistry::UserRegistry(const std::filesystem::path& file) {
    // A failed open usually still yields a handle: read its message first, then close it.
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open " + file.string();
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // AUTOINCREMENT makes SQLite create sqlite_sequence, so the seeding below must come after
    // this. With the seed at 100000 the first player gets 100001.
    if (!Exec("CREATE TABLE IF NOT EXISTS users ("
              " user_id INTEGER PRIMARY KEY AUTOINCREMENT,"
              " device_no TEXT NOT NULL UNIQUE,"
              " is_organic INTEGER NOT NULL,"
              " source TEXT NOT NULL,"
              " os_version TEXT NOT NULL,"
              " logins INTEGER NOT NULL DEFAULT 0)")) {
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    // Ids start at a six-digit number, as real accounts look.
    Exec(
        "INSERT OR IGNORE INTO sqlite_sequence (name, seq) SELECT 'users', 100000"
        " WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'users')");
}

UserRegistry::~UserRegistry() {
    if (db_) sqlite3_close(db_);
}

bool UserRegistry::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error_ = message ? message : "sqlite error";
    sqlite3_free(message);
    return false;
}

// The upsert keeps user_id on a repeat login: logins is 1 after the first call and 2 after the
// second.
std::optional<UserRecord> UserRegistry::Login(const std::string& deviceNo, bool isOrganic,
                                              const std::string& source, const std::string& osVersion) {
    if (!db_) return std::nullopt;
    Stmt up = Prepare(
        db_,
        "INSERT INTO users (device_no, is_organic, source, os_version, logins) VALUES (?1, ?2, ?3, ?4, 1)"
        " ON CONFLICT(device_no) DO UPDATE SET is_organic = ?2, source = ?3, os_version = ?4,"
        " logins = logins + 1");
    if (!up) {
        error_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    BindText(up.get(), 1, deviceNo);
    sqlite3_bind_int(up.get(), 2, isOrganic ? 1 : 0);
    BindText(up.get(), 3, source);
    BindText(up.get(), 4, osVersion);
    if (sqlite3_step(up.get()) != SQLITE_DONE) {
        error_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return Find(deviceNo);
}

// Returns nothing both for an unknown device and for a failed read.
std::optional<UserRecord> UserRegistry::Find(const std::string& deviceNo) {
    if (!db_) return std::nullopt;
    Stmt q = Prepare(
        db_, "SELECT user_id, is_organic, source, os_version, logins FROM users WHERE device_no = ?1");
    if (!q) return std::nullopt;
    BindText(q.get(), 1, deviceNo);
    if (sqlite3_step(q.get()) != SQLITE_ROW) return std::nullopt;
    UserRecord r;
    r.userId = sqlite3_column_int64(q.get(), 0);
    r.deviceNo = deviceNo;
    r.isOrganic = sqlite3_column_int(q.get(), 1) != 0;
    r.source = Column(q.get(), 2);
    r.osVersion = Column(q.get(), 3);
    r.logins = sqlite3_column_int(q.get(), 4);
    return r;
}

std::vector<UserRecord> UserRegistry::All() {
    std::vector<UserRecord> out;
    if (!db_) return out;
    Stmt q = Prepare(db_, "SELECT device_no FROM users ORDER BY user_id");
    if (!q) return out;
    std::vector<std::string> devices;
    while (sqlite3_step(q.get()) == SQLITE_ROW) devices.push_back(Column(q.get(), 0));
    for (const auto& d : devices)
        if (auto r = Find(d)) out.push_back(*r);
    return out;
}

}  // namespace corvel::refserver
