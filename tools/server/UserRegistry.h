#pragma once
// The operations server's players: one user id per device, kept in the server's own SQLite
// file. Every statement is prepared with bound values.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace corvel::refserver {

struct UserRecord {
    std::int64_t userId = 0;
    std::string deviceNo;
    bool isOrganic = true;
    std::string source;
    std::string osVersion;
    int logins = 0;
};

class UserRegistry {
  public:
    // ":memory:" keeps the players for the life of the object.
    explicit UserRegistry(const std::filesystem::path& file);
    ~UserRegistry();
    UserRegistry(const UserRegistry&) = delete;
    UserRegistry& operator=(const UserRegistry&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    // The device's player, made on its first login; its organic state and source are updated
    // on every login. Nothing when the database fails.
    std::optional<UserRecord> Login(const std::string& deviceNo, bool isOrganic, const std::string& source,
                                    const std::string& osVersion);
    std::optional<UserRecord> Find(const std::string& deviceNo);
    std::vector<UserRecord> All();

  private:
    bool Exec(const char* sql);
    sqlite3* db_ = nullptr;
    std::string error_;
};

}  // namespace corvel::refserver
