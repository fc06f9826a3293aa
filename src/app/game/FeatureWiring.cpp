#include "app/game/FeatureWiring.h"

#include "online/OnlineConfigManager.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "services/DeviceUtility.h"
#include "time/DateTimeManager.h"
#include "engine/GameObject.h"
#include "player/UserData.h"
#include "puzzle/CellSmoke.h"
#include "puzzle/DestroyAddMoney.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/PuzzleHooks.h"
#include "shell/AudioManager.h"
#include "shell/Settings.h"
#include "shell/UIManager.h"

namespace corvel {

void WireSoundAndEffects(GameObject& canvas) {
    AudioManager::Build(&canvas);
    Gameplay::Settings::Build(&canvas);

    PuzzleHooks& h = PuzzleHooks::Installed();
    h.playAudio = [](const std::string& cue) {
        if (AudioManager::ins) AudioManager::ins->PlayAudioNamed(cue);
    };
    h.stopMusic = [] {
        if (AudioManager::ins) AudioManager::ins->StopAudio(AUDIOTYPE::MainBGM);
    };
    h.stopChannel = [](const std::string& channel) {
        if (!AudioManager::ins) return;
        if (channel == "GameOver") AudioManager::ins->StopGameOver();
        if (channel == "NewScore") AudioManager::ins->StopNewScore();
    };
    h.playCellSmoke = [](GameObject& cell) { CellSmoke::PlayOn(cell); };
    h.boardMoneyText = [&canvas](Vec2 world, int money) {
        GameObject* layer = UIManager::ins ? UIManager::ins->effectRootTf.get() : nullptr;
        DestroyAddMoney::ShowAt(layer ? layer : &canvas, world, money);
    };
}

void WireRecordToFeatures() {
    UserData::hooks.goldEvent = [](int goldCount) { SdkManager::TaEventLog("Gold", "goldCount", goldCount); };
    UserData::hooks.refreshScratchCardHint = [](int used) {
        CallHook(PuzzleHooks::Installed().scratchCardBadge, used);
    };
}

void WireShellToRound() {
    UIManager::hooks.selectGameMode = [](const std::string& mode) {
        // The round has a single mode; anything else keeps it.
        if (mode == "classic") GamePlayer::GamePlayMode = GameMode::classic;
    };
}

void WireOnlineServices() {
    static DesktopDeviceUtility device;
    RewardGiftSDK::Instance().SetDeviceUtility(&device);
    Scene& scene = Engine::instance().scene();
    // The client's persistent object first: the analytics start-up runs its Init.
    RewardGiftSDKHost::Ensure();
    if (!DateTimeManager::ins) scene.createObject(DateTimeManager::kTypeName)->addComponent<DateTimeManager>();
    if (!OnlineConfigManager::ins)
        scene.createObject(OnlineConfigManager::kTypeName)->addComponent<OnlineConfigManager>();
}

}  // namespace corvel
