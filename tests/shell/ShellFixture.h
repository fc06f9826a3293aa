#pragma once
// A fresh data folder with the stores opened in it, a fresh engine, English as the starting
// language and every hook between the features cleared.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "app/game/ShellScene.h"
#include "economy/core/CurrencyHeader.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "shell/UIManager.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("shell");
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry("US");
        Platform::instance().rng().seed(42);
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        ResetGlobals();
        InstallServices();
        services_.InstallAll();
    }
    void TearDown() override {
        ResetGlobals();
        KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    static void ResetGlobals() {
        ResetGameState();
        LocalizationManager::Instance().SetLanguage("English");
        RewardGiftSDK::Instance().isRewardOpen = false;
    }

    Engine& e() { return Engine::instance(); }
    Scene& scene() { return e().scene(); }

    // The shell as the game builds it, with the waits of the hub answered by the test.
    UIManager& BuildWithBoard(bool board = true) {
        services_.boardExists = [this] { return boardExists; };
        services_.operationsClientExists = [this] { return operationsExists; };
        services_.rewardClosed = [this] { return rewardClosed; };
        boardExists = board;
        return BuildShell(scene().root());
    }

    bool boardExists = true;
    bool operationsExists = true;
    bool rewardClosed = false;
    std::filesystem::path dir_;
    testing::TestServices services_;
};

}  // namespace corvel::test
