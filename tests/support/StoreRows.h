#pragma once
// Every row of a closed key-value store file, read from outside as an editing tool would, to
// see that a start wrote nothing.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace corvel::testing {

inline std::map<std::string, std::string> StoreRows(const std::filesystem::path& db) {
    std::map<std::string, std::string> rows;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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

}  // namespace corvel::testing
