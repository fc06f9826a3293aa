#pragma once
// A first launch in one market: a fresh data folder and record, the play screen as the game
// builds it with the tutorial on it, a finger through the input layer, and the tips the
// tutorial asks the shell to show.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/game/FeatureWiring.h"
#include "app/game/GameReset.h"
#include "app/game/PuzzleDriver.h"
#include "app/game/PuzzleScene.h"
#include "app/game/ShellScene.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Selectable.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "puzzle/BlockCell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/Quadrel.h"
#include "puzzle/QuadrelContainer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"
#include "puzzle/Tutorial.h"
#include "puzzle/TutorialSteps.h"
#include "puzzle/TutorialsSkip.h"
#include "services/KeyValueStore.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"
#include "support/BoardAccess.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {

struct Market {
    const char* country;
    Area area;
};

inline void PrintTo(const Market& m, std::ostream* os) {
    *os << m.country;
}

inline std::string BitsText(BoardBits bits) {
    std::string s(board::kCells, '.');
    for (int i = 0; i < board::kCells; ++i)
        if (board::Test(bits, i)) s[static_cast<std::size_t>(i)] = '#';
    std::string rows;
    for (int r = 0; r < board::kRows; ++r) rows += s.substr(static_cast<std::size_t>(r * 10), 10) + "\n";
    return rows;
}

class TutorialTest : public ::testing::Test, protected testing::BoardAccess {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("tutorial");
        ResetGameState();
        services_.InstallAll();
        Platform::instance().setDataDir(dir_);
        Platform::instance().rng().seed(4242);
        Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00"));
        RewardGiftSDK::Instance().isRewardOpen = false;
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        UseMarket({"US", Area::USD});
    }
    void TearDown() override {
        ResetGameState();
        LocalizationManager::Instance().SetLanguage("English");
        KeyValueStore::closeShared();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void UseMarket(const Market& m) {
        Platform::instance().setCountry(m.country);
        I18NManager::area = m.area;
    }

    void InstallShellHooks() {
        services_.showTip = [this](const std::string& text, float) { tips_.push_back(text); };
    }

    // The play screen with the tutorial, as a launch builds it, and its first frames.
    void StartGame() {
        InstallShellHooks();
        std::string error;
        ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
        GameObject* screen = Engine::instance().scene().find("GamePlayer");
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(Tutorial::Build(*screen), nullptr);
        driver_.RunFrames(3);
        ASSERT_NE(GamePlayer::ins, nullptr);
        ASSERT_NE(Tutorial::ins, nullptr);
    }
    // The game as it launches: the shell first (loading screen, tips), then the play screen.
    void StartGameWithShell() {
        // The game's own providers, the test's in front of them.
        InstallServices();
        services_.InstallAll();
        services_.operationsClientExists = [] { return true; };
        services_.rewardClosed = [] { return false; };
        I18NManager::oldLanguage = -1;
        BuildShell(Engine::instance().scene().root());
        std::string error;
        ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
        ASSERT_NE(Tutorial::Build(*Engine::instance().scene().find("GamePlayer")), nullptr);
        driver_.RunFrames(3);
    }
    // The app closed and opened again on the same record.
    void Relaunch() {
        CloseAndReopen(dir_);
        StartGame();
    }

    static Tutorial& Guide() { return *Tutorial::ins; }
    static GameObject* RefreshButton() { return Player().btn_refresh.get(); }
    static GameObject* SkipButton() {
        return Guide().tutorialsSkip ? Guide().tutorialsSkip->ActiveButton() : nullptr;
    }

    // Runs until the step's set-up (with its waits) has ended.
    bool WaitForStep(int step, double maxSeconds = 10) {
        return driver_.RunUntil(
            [step] {
                return Tutorial::ins && Tutorial::ins->StepShown() == step && !Tutorial::ins->Running();
            },
            maxSeconds);
    }
    bool WaitForEnd(double maxSeconds = 10) {
        return driver_.RunUntil(
            [] {
                return Tutorial::ins && Tutorial::ins->Ended() && !Tutorial::ins->Running() &&
                       GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Play &&
                       !QuadrelTrayMgr::ins->AllEmpty() && !QuadrelTrayMgr::ins->RefillPending();
            },
            maxSeconds);
    }

    // Cells whose touch area is switched off.
    static BoardBits CellsWithoutTouchArea() {
        BoardBits bits = 0;
        for (BlockData& d : Board().BlockList) {
            auto* area = d.cell ? d.cell->gameObject().getComponent<BoxCollider2D>() : nullptr;
            if (area && !area->enabled()) bits |= board::Bit(board::CellId(d.rowId, d.columnId));
        }
        return bits;
    }

    // A finger at world points, through the input layer, one frame per event.
    void Press(Vec2 w) {
        Engine::instance().input().pushPress(Engine::instance().scene().worldToScreen(w));
        driver_.RunFrames(1);
    }
    void Move(Vec2 w) {
        Engine::instance().input().pushMove(Engine::instance().scene().worldToScreen(w));
        driver_.RunFrames(1);
    }
    void Release(Vec2 w) {
        Engine::instance().input().pushRelease(Engine::instance().scene().worldToScreen(w));
        driver_.RunFrames(1);
    }
    // Where the finger holds a lifted piece of the slot so its reference cell is over the cell.
    Vec2 FingerFor(int slot, int row, int col) {
        Vec2 refLocal{};
        QuadrelContainer& c = Slot(slot);
        if (c.block && c.block->ObjectDetails.ColliderObject)
            refLocal = c.block->ObjectDetails.ColliderObject->anchoredPosition();
        return Board().CellWorld(*Board().At(row, col)) - Player().DragPosOffset -
               refLocal * PuzzleLayout::kOnDragScale;
    }

    int TipCount(const std::string& text) const {
        int n = 0;
        for (const auto& t : tips_) n += t == text;
        return n;
    }

    std::filesystem::path dir_;
    PuzzleDriver driver_;
    std::vector<std::string> tips_;
    testing::TestServices services_;
};

}  // namespace corvel::test
