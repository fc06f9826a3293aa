#pragma once
// A fresh data folder per test with the shared store opened in it, a fixed device clock and
// the record's hooks and market reset.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Platform.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "services/ObscuredStore.h"
#include "support/StoreRows.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

using corvel::testing::FreshFolder;

// A file that is missing or cannot be opened reads as an empty string.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole content. Binary mode keeps the bytes exactly as given.
inline void WriteAll(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = FreshFolder("record");
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry("US");
        SetNow("2026-03-01T10:00:00");
        ResetPorts();
        services_.InstallAll();
        // The remembered language lives in a static. With -1 there is none to compare with, so
        // InitLanguage chooses afresh.
        I18NManager::oldLanguage = -1;
        I18NManager::area = Area::USD;
        I18NManager::Language = 0;
        RewardGiftSDK::Instance().isRewardOpen = false;
        KeyValueStore::open(dbPath());
    }
    void TearDown() override {
        KeyValueStore::closeShared();
        ResetPorts();
        // With an error code remove_all does not throw, so a failed clean-up does not fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dbPath() const { return dir_ / KeyValueStore::kDefaultFileName; }
    // The next launch: the store is closed and opened again on the same folder.
    void Restart() {
        KeyValueStore::closeShared();
        I18NManager::oldLanguage = -1;
        KeyValueStore::open(dbPath());
    }
    static void SetNow(const char* text) { Platform::instance().clock().setNow(*LocalDateTime::parse(text)); }

    // Runs SQL on the closed store file from outside, as an editing tool would.
    void EditFile(const std::string& sql) {
        KeyValueStore::closeShared();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath().c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        // The message is owned by SQLite and must be printed before it is freed. It is null on
        // success, which sqlite3_free accepts.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }

    // Stored bytes of a key, read or replaced in the closed file.
    std::string RawValue(const std::string& key) { return testing::StoreFile(dbPath()).Get(key); }
    void DeleteRawValue(const std::string& key) { testing::StoreFile(dbPath()).Delete(key); }
    void SetRawValue(const std::string& key, const std::string& bytes) { testing::StoreFile(dbPath()).Put(key, bytes); }

    std::filesystem::path dir_;
    testing::TestServices services_;
};

// A record test that hears the store's tamper signal: the keys it was raised for, in order.
class TamperWatchTest : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        // The view may not outlast the call, so the key is copied into a string.
        listener_ =
            ObscuredStore::shared().addTamperListener([this](std::string_view k) { hits_.emplace_back(k); });
    }
    void TearDown() override {
        // The listener holds this fixture's address and has to go before the fixture does.
        ObscuredStore::shared().removeTamperListener(listener_);
        RecordTest::TearDown();
    }

    int listener_ = 0;
    std::vector<std::string> hits_;
};

}  // namespace corvel::test
