/*
 * Goes straight to the SQLite file with SQL on table kv, so a test sees and changes the stored
 * bytes without KeyValueStore in between. StoreRows opens the file read-only for one call and
 * copies the whole table into a map. StoreFile keeps its own connection until destruction; Put and
 * Delete both go through Run, which reports a failed edit as a gtest failure.
 */
#pragma once
// The rows of a closed key-value store file, read and edited from outside as an editing tool
// would: to see that a start wrote nothing, or to tamper with a row.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

#include "services/KeyValueStore.h"

namespace corvel::testing {

inline std::map<std::string, std::string> StoreRows(const std::filesystem::path& db) {
    std::map<std::string, std::string> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, so it is closed here too. The
        // caller gets an empty map, the same as for an empty table.
        sqlite3_close(h);
        return rows;
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT key, value FROM kv", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        rows[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))].assign(
            static_cast<const char*>(sqlite3_column_blob(st, 1)),
            static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows;
}

// One open store file (the game's shared store is closed first). Edits expect exactly one row.
class StoreFile {
  public:
    explicit StoreFile(const std::filesystem::path& db) {
        // Closed before the second connection opens, so the game's store and this one do not hold
        // the file together.
        KeyValueStore::closeShared();
        sqlite3_open(db.c_str(), &db_);
    }
    ~StoreFile() { sqlite3_close(db_); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // A missing key and a stored empty value both come back as an empty string.
    std::string Get(const std::string& key) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW)
            out.assign(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                       static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
        return out;
    }
    // An UPDATE never inserts, so a key with no row fails the check in Run.
    void Put(const std::string& key, const std::string& bytes) {
        Run("UPDATE kv SET value = ?2 WHERE key = ?1", key, &bytes);
    }
    void Delete(const std::string& key) { Run("DELETE FROM kv WHERE key = ?1", key, nullptr); }

  private:
    void Run(const char* sql, const std::string& key, const std::string* bytes) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (bytes) sqlite3_bind_blob(st, 2, bytes->data(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // EXPECT, unlike ASSERT, goes on after a failure, so the statement is still finalized; an
        // unfinalized one would keep sqlite3_close from closing the connection.
        EXPECT_EQ(sqlite3_changes(db_), 1) << "no row " << key;
        sqlite3_finalize(st);
    }
    sqlite3* db_ = nullptr;
};

}  // namespace corvel::testing
