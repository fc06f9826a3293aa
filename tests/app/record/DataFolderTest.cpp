// The data folder at start: one game per folder, a folder or store that cannot keep the record
// stops the game with a message naming it, and a given folder works without HOME or a working
// folder.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "services/SecretServiceKey.h"
#include "support/GameProcess.h"
#include "support/SecretService.h"
#include "support/StoreRows.h"

namespace corvel::test {
namespace {

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

std::vector<std::string> Args(const std::filesystem::path& data) {
    return {"--data-dir", data.string(), "--seed", "3", "--country", "US", "--now", "2026-05-04T09:00:00"};
}

// Every file of the folder with its size and time, to see that nothing was touched.
std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> Listing(
    const std::filesystem::path& dir) {
    std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out[e.path().filename().string()] = {e.file_size(), e.last_write_time()};
    return out;
}

TEST(DataFolder, ASecondGameOnAFolderInUseSaysSoAndLeavesItAlone) {
    TempDir data;
    GameProcess first(Args(data.path()));
    ASSERT_TRUE(first.send({{"op", "set"}, {"key", "Coin"}, {"value", 40}})["ok"]);
    const auto files = Listing(data.path());

    GameProcess second(Args(data.path()));
    EXPECT_EQ(second.quit(), 1);
    const std::string err = second.errors();
    EXPECT_NE(err.find("another Corvel Puzzle (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(data.str()), std::string::npos) << err;
    EXPECT_EQ(Listing(data.path()), files);

    EXPECT_EQ(first.send({{"op", "get"}, {"key", "Coin"}})["value"], 40);
    EXPECT_EQ(first.quit(), 0);
    // The lock went with the first game: the folder is free again.
    GameProcess third(Args(data.path()));
    EXPECT_EQ(third.send({{"op", "get"}, {"key", "Coin"}})["value"], 40);
}

// The lock file deleted (or replaced) while a game runs: the store the game needs is still held,
// so a second game still stops, and the first keeps its record.
TEST(DataFolder, DeletingTheLockFileLetsNoSecondGameIn) {
    TempDir data;
    GameProcess first(Args(data.path()));
    ASSERT_TRUE(first.send({{"op", "set"}, {"key", "Coin"}, {"value", 40}})["ok"]);
    for (const bool recreate : {false, true}) {
        ASSERT_TRUE(std::filesystem::remove(data.path() / "corvel.lock"));
        if (recreate) std::ofstream(data.path() / "corvel.lock") << "1\n";
        GameProcess second(Args(data.path()));
        EXPECT_EQ(second.quit(), 1);
        const std::string err = second.errors();
        EXPECT_NE(err.find("another Corvel Puzzle is using the data folder " + data.str()), std::string::npos)
            << err;
    }
    EXPECT_TRUE(first.send({{"op", "set"}, {"key", "Coin"}, {"value", 41}})["ok"]);
    EXPECT_EQ(first.quit(), 0);
    GameProcess third(Args(data.path()));
    EXPECT_EQ(third.send({{"op", "get"}, {"key", "Coin"}})["value"], 41);
}

TEST(DataFolder, AFolderThatCannotKeepTheRecordStopsTheStart) {
    TempDir root;
    const auto asFile = root.path() / "a-file";
    std::ofstream(asFile) << "not a folder";
    const auto locked = root.path() / "locked";
    std::filesystem::create_directories(locked);
    const auto full = root.path() / "full";
    // Another program holds the store's write lock.
    {
        GameProcess make(Args(locked));
        ASSERT_TRUE(make.send({{"op", "state"}})["ok"]);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((locked / "prefs.db").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    const struct {
        std::filesystem::path dir;
        std::function<void()> inChild;
        const char* reason;
    } cases[] = {
        {asFile, {}, "is a file, not a folder"},
        {asFile / "below", {}, "cannot create the data folder"},
        {locked, {}, "locked by another program"},
        // No room for a page: the write fails (no SIGXFSZ) and the start says so.
        {full,
         [] {
             rlimit none{600, 600};  // room for the message, not for a page of the store
             setrlimit(RLIMIT_FSIZE, &none);
         },
         "cannot keep the player record"},
    };
    for (const auto& c : cases) {
        GameProcess game(Args(c.dir), true, c.inChild);
        const int code = game.quit();
        const std::string err = game.errors();
        EXPECT_EQ(code, 1) << c.dir << ": " << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.dir << ": " << err;
        EXPECT_NE(err.find(c.dir.string()), std::string::npos) << "the message names the folder: " << err;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// A store that refuses writes while the game runs: the player is told once, and told what to
// do: a lock is another program's, not the disk's.
TEST(DataFolder, AStoreThatRefusesWritesMidRunSaysWhy) {
    const struct {
        const char* name;
        bool lock;  // else no write reaches the disk at all
        const char* tip;
    } cases[] = {
        {"locked", true,
         "Your progress cannot be saved right now: another program is using the saved game. Close it."},
        {"no room", false, "Your progress cannot be saved right now. Check the free disk space."},
    };
    for (const auto& c : cases) {
        TempDir data;
        GameProcess game(Args(data.path()));
        game.send({{"op", "advance"}, {"seconds", 5}});
        ASSERT_TRUE(game.send({{"op", "set"}, {"key", "Coin"}, {"value", 40}})["ok"]) << c.name;
        sqlite3* other = nullptr;
        if (c.lock) {
            ASSERT_EQ(sqlite3_open((data.path() / "prefs.db").c_str(), &other), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        } else {
            const rlimit none{0, 0};
            ASSERT_EQ(::prlimit(game.pid(), RLIMIT_FSIZE, &none, nullptr), 0);
        }
        game.send({{"op", "set"}, {"key", "Coin"}, {"value", 41}});
        game.send({{"op", "step"}, {"frames", 2}});
        const json tips = game.send({{"op", "tips"}})["tips"];
        EXPECT_EQ(tips, json::array({c.tip})) << c.name << ": " << tips.dump();
        if (other) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);
        }
        game.kill();
    }
}

// A record whose key the desktop's secret service keeps, started where none can be reached:
// the start stops with the reason and writes nothing to the record.
TEST(DataFolder, ARecordWhoseKeyCannotBeHadStopsTheStartAndIsLeftAsItIs) {
    TempDir data;
    {
        GameProcess make(Args(data.path()));
        ASSERT_TRUE(make.send({{"op", "set"}, {"key", "Coin"}, {"value", 40}})["ok"]);
    }
    const auto db = data.path() / "prefs.db";
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h,
                           "UPDATE kv SET value = 'secret-service:0123456789abcdef0123456789abcdef' "
                           "WHERE key = 'vexoObscuredKey'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_changes(h), 1);
    sqlite3_close(h);
    const auto rows = corvel::testing::StoreRows(db);

    GameProcess game(Args(data.path()));
    EXPECT_EQ(game.quit(), 1);
    const std::string err = game.errors();
    EXPECT_NE(err.find("cannot open the player record in " + data.str()), std::string::npos) << err;
    EXPECT_NE(err.find("kept in the desktop's secret service"), std::string::npos) << err;
    EXPECT_EQ(corvel::testing::StoreRows(db), rows);
}

// The game where the desktop runs a secret service (scripts/secret_service_test.sh starts a
// throw-away one; skipped elsewhere): the record's key goes there, the folder keeps only the
// item's name, and the next start reads the record back.
TEST(DataFolder, WithASecretServiceTheRecordKeyLivesThereAndComesBack) {
    SecretServiceKey service;
    CORVEL_NEED_SECRET_SERVICE(service);
    std::string why;
    TempDir data;
    auto args = Args(data.path());
    args.insert(args.end(), {"--key-store", "auto"});
    {
        GameProcess game(args);
        ASSERT_TRUE(game.send({{"op", "set"}, {"key", "Money"}, {"value", 77}})["ok"]);
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    const std::string row = corvel::testing::StoreRows(data.path() / "prefs.db")["vexoObscuredKey"];
    EXPECT_TRUE(InstallKeyCustody::IsSecretServiceRow(row)) << row.size() << " bytes, not an item name";
    {
        GameProcess game(args);
        EXPECT_EQ(game.send({{"op", "get"}, {"key", "Money"}})["value"], 77);
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    EXPECT_TRUE(service.Forget(row, why)) << why;
}

TEST(DataFolder, AGivenFolderWorksWithNoHomeAndNoWorkingFolder) {
    TempDir data, gone;
    auto homeless = [where = gone.path()] {
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        if (::chdir(where.c_str()) == 0) std::filesystem::remove(where);
    };
    {
        GameProcess game(Args(data.path()), true, homeless);
        EXPECT_TRUE(game.send({{"op", "set"}, {"key", "Coin"}, {"value", 3}})["ok"]);
        EXPECT_EQ(game.quit(), 0) << game.errors();
    }
    std::filesystem::create_directories(gone.path());
    GameProcess game({"--seed", "3"}, true, homeless);
    EXPECT_EQ(game.quit(), 1);
    EXPECT_NE(game.errors().find("no data folder"), std::string::npos) << game.errors();
}

}  // namespace
}  // namespace corvel::test
