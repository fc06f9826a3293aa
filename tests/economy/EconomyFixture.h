/*
 * Gives each economy test a known start, since the platform, ports, area and cash-out manager are
 * shared by the whole process and would carry over from one test to the next. The folder is chosen
 * before the store is opened because the store's path is built from it, and the store is closed
 * before the folder is removed. A test can restart in the middle: the same file is reopened and
 * the manager initialised anew, while the clock, ports and area stay as the test left them.
 */
#pragma once
// A fresh data folder with the stores opened in it, English, a fixed device clock and the
// cash-out manager emptied.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "economy/cashout/TiXianConfigMgr.h"
#include "engine/Platform.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Port.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"

namespace corvel::test {

// Tiers of the given amounts (hundredths), each asking 20 spins and 10 gold.
inline std::vector<TixianConfig> Tiers(std::initializer_list<std::int64_t> hundredths) {
    std::vector<TixianConfig> out;
    // Tiers({10000}) gives one tier of 100.00 with 20 spins and 10 gold.
    for (std::int64_t h : hundredths) out.push_back({h, 20, 10, {}});
    return out;
}

class EconomyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("economy");
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry("US");
        Platform::instance().rng().seed(42);
        SetNow("2026-03-01T10:00:00");
        KeyValueStore::open(dbPath());
        ResetPorts();
        I18NManager::area = Area::USD;
        LocalizationManager::Instance().SetLanguage("English");
        TiXianConfigMgr::Instance().Reset();
    }
    void TearDown() override {
        TiXianConfigMgr::Instance().Reset();
        KeyValueStore::closeShared();
        ResetPorts();
        I18NManager::area = Area::USD;
        std::error_code ec;
        // With an error code passed in, a folder that cannot be removed does not throw out of the
        // teardown.
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path dbPath() const { return dir_ / KeyValueStore::kDefaultFileName; }
    void Restart() {
        KeyValueStore::closeShared();
        KeyValueStore::open(dbPath());
        TiXianConfigMgr::Instance().Reset();
        TiXianConfigMgr::Instance().Init();
    }
    static void SetNow(const char* text) { Platform::instance().clock().setNow(*LocalDateTime::parse(text)); }
    static LocalDateTime At(const char* text) { return *LocalDateTime::parse(text); }

    std::filesystem::path dir_;
};

}  // namespace corvel::test
