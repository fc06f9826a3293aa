#pragma once
// The UI hub: references to every full-screen panel and effect root other features reach, the
// start-up sequence (language, loading screen, then the waits for the board, the operations
// client and the reward gate), the cash-out screen slot rebuilt after a language change, and
// the shared UI animations (ad-button pulse, pop-ins).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace corvel {

class LoadingUI;
class CurrencyParitcle;
class UIParticleMove;
class TweenSequence;

class UIManager : public Component {
  public:
    static constexpr const char* kTypeName = "UIManager";
    static constexpr const char* kLanguageSetKey = "_vexoLanguSet";
    // Shared instance, registered at creation (the first one wins).
    static inline GameValue<UIManager*> ins;

    // ---- panels and effect roots
    ObjectRef uiRoot;
    ObjectRef tiXianSystem;  // the loaded cash-out screen, or none
    ObjectRef tiXianCoinUI;
    ObjectRef appraise;
    LoadingUI* loadingUI = nullptr;
    CurrencyParitcle* currencyParitcle = nullptr;
    UIParticleMove* uiParticleMove = nullptr;
    ObjectRef piggyBankUI;
    ObjectRef dailyGifyUI;
    ObjectRef notificationAlertUI;
    ObjectRef effectRootTf;
    ObjectRef butterflyGift;
    ObjectRef flyBoxRewardPanel;
    ObjectRef debugArea;
    ObjectRef guideLayer;
    // Cash-out screen templates (kept inactive): the PHP market's and everyone else's.
    ObjectRef tixianSystemPref;
    ObjectRef tixianSystemPref_dny;
    bool hasLoadTixianSystem = false;
    bool scrapingSystemInitFinish = false;
    // Running ad-button pulses by button object id.
    struct AdBtnAni {
        ObjectRef button;
        TweenPtr popIn;
        std::shared_ptr<TweenSequence> loop;
    };
    std::map<std::uint64_t, AdBtnAni> adBtnAniSeqList;

    // ---- cash-out screens
    void LoadTixianSystem();
    void ShowTiXianSystem();
    void ShowTiXianRecord();
    void ShowTiXianCoin();

    // ---- shared animations
    void SetAdBtnAni(GameObject& button);
    void CancelAdBtnAni(GameObject& button);
    void DelayShowClose(GameObject& object, float delay);
    void SetGameOverAndReviveTitleAni(GameObject& title);

    // After a language change: the analytics note and the cash-out screen rebuilt for the area.
    void ResetLanguage();

    // ---- start-up state (tests and automation)
    enum class StartupStep { NotStarted, WaitBoard, WaitOperations, WaitRewardGate, WaitLoadingClosed, Done };
    StartupStep startupStep() const { return startupStep_; }
    bool rebuildPending() const { return !rebuildTask_.done(); }

    // The waits of the hub and its components, with their defaults.
    static bool BoardExists();
    static bool OperationsClientExists();
    static bool RewardClosed();
    // The loading screen has faded out (features that wait for the game to be visible).
    static bool LoadingClosed();

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    Task Startup();
    Task LanguageEvent();
    Task RebuildTixianSystem();

    StartupStep startupStep_ = StartupStep::NotStarted;
    TaskHandle rebuildTask_;
};

}  // namespace corvel
