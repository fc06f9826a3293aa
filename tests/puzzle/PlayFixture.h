#pragma once
// The real play screen on the headless engine: a fresh data folder and record, the scene
// built as the game builds it, a finger that drags and taps through the input layer, and the
// typed services recording what the round asks of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "app/game/PuzzleDriver.h"
#include "app/game/PuzzleScene.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "ports/RewardedVideo.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "services/KeyValueStore.h"
#include "support/BoardAccess.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

// A rewarded-video service that answers as the test says.
class ScriptedAds final : public RewardedVideoService {
  public:
    enum class Answer { Complete, Fail, Hold };
    Answer answer = Answer::Fail;
    std::vector<std::string> requests;
    Handler heldComplete, heldError;
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override {
        requests.emplace_back(RvFromTypeName(from));
        const std::string name(RvFromTypeName(from));
        if (answer == Answer::Complete) onComplete(name);
        if (answer == Answer::Fail) onError(name);
        if (answer == Answer::Hold) {
            heldComplete = std::move(onComplete);
            heldError = std::move(onError);
        }
    }
};

class PlayTest : public ::testing::Test, protected testing::BoardAccess {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("play");
        ResetGameState();
        // The game's own providers under the test's (the reward gate reads the operations client).
        InstallServices();
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry("US");
        Platform::instance().rng().seed(12345);
        Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00"));
        RewardedVideoService::Install(&ads_);
        I18NManager::area = Area::USD;
        RewardGiftSDK::Instance().isRewardOpen = false;
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        UserData::HelpStep(8);
        services_.InstallAll();
        services_.playAudio = [this](const std::string& cue) { cues_.push_back(cue); };
        services_.trackEvent = [this](const std::string& name, const nlohmann::json& p) {
            events_.push_back({name, p});
        };
    }
    void TearDown() override {
        ResetGameState();
        KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Builds the scene and runs its first frames (start-up, round start, first hand).
    void StartGame() {
        std::string error;
        ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
        driver_.RunFrames(3);
        ASSERT_NE(GamePlayer::ins, nullptr);
    }
    // A second launch on the same record: everything thrown away, the store reopened.
    void Relaunch() {
        CloseAndReopen(dir_);
        StartGame();
    }

    // Rows of '#' and '.', row 0 first; the board is set directly, as a restored board would be.
    // A row shorter than the board (or missing) is empty past its end: reading past a string's
    // size reads whatever its buffer held before.
    static void SetBoard(const std::vector<std::string>& rows) {
        for (BlockData& d : Board().BlockList) {
            const auto r = static_cast<std::size_t>(d.rowId), c = static_cast<std::size_t>(d.columnId);
            const bool filled = r < rows.size() && c < rows[r].size() && rows[r][c] == '#';
            d.isFilled = d.isShadow = filled;
            if (filled)
                Board().ShowOccupied(d);
            else
                Board().ShowEmpty(d);
        }
    }
    static void Deal(int a, int b, int c) {
        Tray().Clear_All_Quadrel();
        const int hand[3] = {a, b, c};
        for (int s = 0; s < 3; ++s)
            if (hand[s] >= 0) Tray().Refresh_Quadrel_2(s, hand[s]);
    }
    int CueCount(const std::string& cue) const {
        int n = 0;
        for (const auto& c : cues_) n += c == cue;
        return n;
    }
    const nlohmann::json* LastEvent(const std::string& name) const {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it)
            if (it->first == name) return &it->second;
        return nullptr;
    }

    std::filesystem::path dir_;
    PuzzleDriver driver_;
    ScriptedAds ads_;
    testing::TestServices services_;
    std::vector<std::string> cues_;
    std::vector<std::pair<std::string, nlohmann::json>> events_;
};

}  // namespace corvel::test
