/*
 * Supplies the cash-out feature with its services and builds its screens. GameCashOutServices
 * forwards the feature's questions and requests to the game's singletons, most of them checked for
 * null at each call. BuildCashOut creates this provider once and installs it before anything else,
 * so configuration and screens can already use it. UnwireCashOut only detaches the provider; the
 * object and its network flag survive for the next build.
 */
#include "app/game/CashOutWiring.h"

#include <memory>

#include "economy/CashOutServices.h"
#include "economy/KuaiSuTiXianTips.h"
#include "economy/TiXianCoinUI.h"
#include "economy/TiXianConfigMgr.h"
#include "economy/TiXianHeaderButtons.h"
#include "economy/TiXianLayout.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "online/AdController.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "player/UserDataKey.h"
#include "puzzle/GamePlayer.h"
#include "sdk/AdMediation.h"
#include "shell/AudioManager.h"
#include "shell/TipMgr.h"
#include "shell/UIManager.h"

namespace corvel {
namespace {

class GameCashOutServices final : public CashOutServices {
  public:
    bool RoundInPlay() override {
        return GamePlayer::ins && GamePlayer::ins->GetGameState() == GameState::Play;
    }
    void CancelPieceSelection() override {
        if (GamePlayer::ins) GamePlayer::ins->Cancel_Selected_Object();
    }
    // The piggy bank decides these once it is built; until then no hand asks for attention.
    bool CoinCashOutWantsAttention() override { return false; }
    bool MoneyCashOutWantsAttention() override { return false; }
    // This answer is fixed, whereas OfferwallAvailable asks the ad mediation; the two are separate
    // conditions.
    bool OfferwallAllowed() override { return false; }

    void ShowTipTerm(const std::string& term, float seconds) override {
        if (TipMgr::Ins)
            TipMgr::Ins->ShowTerm(term, seconds);
        else
            Debug::LogWarning("tip before the tip manager: " + term);
    }
    void PlayClick() override {
        if (AudioManager::ins) AudioManager::ins->PlayAudio(AUDIOTYPE::ButtonClick);
    }
    void OpenCashOutScreen() override {
        if (UIManager::ins) UIManager::ins->ShowTiXianSystem();
    }
    void OpenCoinCashOutScreen() override {
        if (UIManager::ins) UIManager::ins->ShowTiXianCoin();
    }

    // The desktop build has no reachability probe; requests never leave the device anyway.
    bool NetworkReachable() override { return networkReachable; }
    bool RewardClosed() override { return RewardGiftSDK::Instance().IsRewardClosed(); }
    void HideBanners() override {
        if (AdController::Instance) AdController::Instance->HideGameBanner();
    }
    // Whether the screen counts as tall is worked out anew from the current size, so a window
    // resized in the meantime gets the matching banner.
    void RestoreBanners() override {
        if (AdController::Instance)
            AdController::Instance->ShowGameBanner(
                AdController::IsTallScreen(Engine::instance().scene().screenSize()));
    }
    bool OfferwallAvailable() override {
        AdMediation* m = AdMediation::existing();
        return m && m->isOfferwallAvailable();
    }
    void ShowOfferwall(const std::string& placement) override {
        if (AdMediation* m = AdMediation::existing()) m->showOfferwall(placement);
    }
    void Track(const std::string& name, const nlohmann::json& properties) override {
        SdkManager::TaEventLog(name, properties);
    }
    void Note(const std::string& name, const nlohmann::json& properties) override {
        (void)properties;  // the facade's EventLog sends nothing
        SdkManager::EventLog(name);
    }
    void ReportOnce(const std::string& property, bool value) override {
        // A name that parses as a known key goes through the typed overload. An unknown one is
        // sent as a JSON object with a single entry, the name mapped to the value, so it is still
        // reported.
        if (auto key = ParseUserDataKey(property))
            SdkManager::TaSetUserPropertiesOnce(*key, value);
        else
            SdkManager::TaSetUserPropertiesOnce(nlohmann::json{{property, value}});
    }

    // Starts as true and is changed only through SetCashOutNetwork, which lets a test play the
    // offline case.
    bool networkReachable = true;
};

// Holding the provider in a function static delays its creation until it is needed and keeps it
// alive to the end of the program, so the plain pointer given to Install does not dangle.
std::unique_ptr<GameCashOutServices>& Provider() {
    static std::unique_ptr<GameCashOutServices> provider;
    return provider;
}

}  // namespace

void BuildCashOut(GameObject& canvas) {
    // A second build reuses the existing provider, including a network flag set earlier.
    if (!Provider()) Provider() = std::make_unique<GameCashOutServices>();
    CashOutServices::Install(Provider().get());
    TiXianConfigMgr::Instance().Init();

    UIManager* hub = UIManager::ins;
    GameObject* layer = hub ? hub->uiRoot.get() : nullptr;
    if (!layer) layer = &canvas;
    if (hub) {
        hub->tixianSystemPref = TiXianLayout::BuildTiXianSystemTemplate(*layer, false);
        hub->tixianSystemPref_dny = TiXianLayout::BuildTiXianSystemTemplate(*layer, true);
        hub->tiXianCoinUI = &TiXianLayout::BuildTiXianCoinUI(*layer)->gameObject();
        TiXianLayout::BuildKuaiSuTiXianTips(*layer);
        // The cash-out buttons follow the reward state the hub learns.
        auto earlier = UIManager::hooks.checkRewardSDKState;
        // The handler found here is copied into the lambda and called first, so the reward buttons
        // still hear of the change. Assigning without it would cut them off.
        UIManager::hooks.checkRewardSDKState = [earlier](bool on) {
            if (earlier) earlier(on);
            if (TiXianHeaderButtons::ins) TiXianHeaderButtons::ins->CheckRewardSDKState(on);
        };
    } else {
        Debug::LogWarning("cash-out: no UI hub; the screens are not built");
    }
    Scene& scene = Engine::instance().scene();
    GameObject* header = nullptr;
    if (GameObject* play = scene.find("GamePlayer")) header = play->findDeep("Header");
    if (!header) header = &canvas;
    // Runs with or without a hub, on the play screen's header if there is one and otherwise on the
    // canvas.
    header->addComponent<TiXianHeaderButtons>();
}

void SetCashOutNetwork(bool reachable) {
    // Before the first build there is no provider, and the request is dropped rather than
    // remembered.
    if (Provider()) Provider()->networkReachable = reachable;
}

void UnwireCashOut() {
    CashOutServices::Install(nullptr);
}

}  // namespace corvel
