/*
 * Passes calls made through the wheel, reward-screen and ad interfaces on to the live screens, and
 * builds the two reward screens themselves. The providers hold no state: they look up their target
 * on each call, so they can be installed before the screens exist. Where the target is a static
 * `ins` pointer that is still null, a query answers false or null and a command does nothing
 * beyond, in some cases, logging a warning. BuildRewardScreens creates the wheel and the card
 * screen those calls then reach.
 */
#include "app/game/RewardScreenProviders.h"

#include "economy/cashout/CashOutHints.h"
#include "economy/core/CurrencyHeader.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/wheel/RewardConfig.h"
#include "economy/scratch/ScrapingCardSystem.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "economy/wheel/TurnplateSystem.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "online/AdController.h"
#include "online/InteractiveAdManager.h"
#include "player/UserData.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "shell/M_VibrationManager.h"
#include "shell/UIManager.h"

namespace corvel {

// A call that comes too early is dropped, not queued: the wheel does not open by itself once it is
// built, so the opener has to ask again.
void TurnplateWheel::Show(TurnplateFrom from, Vec2 startWorld, bool isFromStageGift) {
    if (TurnplateSystem::ins)
        TurnplateSystem::ins->Show(from, startWorld, isFromStageGift);
    else
        Debug::LogWarning("wheel asked to open before it was built");
}

void TurnplateWheel::ReloadTexts() {
    RewardConfigMgr::Instance().Reload();
}

bool RewardScreensOnScreen::WheelRunning() {
    return TurnplateSystem::ins && TurnplateSystem::ins->isRunning;
}

bool RewardScreensOnScreen::ScratchCardOpen() {
    // The screen object outlives its closing, so the pointer alone does not tell whether the
    // player sees it. The hierarchy check also covers a hidden parent.
    return ScrapingCardSystem::ins && ScrapingCardSystem::ins->gameObject().activeInHierarchy();
}

bool RewardScreensOnScreen::QuickCashOutTipShown() {
    return KuaiSuTiXianTips::ins && KuaiSuTiXianTips::ins->IsShown();
}

bool InteractiveBigIcon::BigIconReady() {
    return InteractiveAdManager::ins().hasInitBigIcon;
}

void InteractiveBigIcon::IconShown(const std::string& icon) {
    Debug::Log("interactive icon shown: " + icon);
}

void InteractiveBigIcon::OpenPage() {
    InteractiveAdManager::ins().OpenFromBigIcon();
}

void PlayScreenRewardHost::CancelSelection() {
    if (GamePlayer::ins) GamePlayer::ins->Cancel_Selected_Object();
}

bool PlayScreenRewardHost::FlyBoxRewardPanelOpen() {
    GameObject* panel = UIManager::ins ? UIManager::ins->flyBoxRewardPanel.get() : nullptr;
    return panel && panel->activeInHierarchy();
}

// Finds the object a reward relates to on the play screen or in the header. The result is null
// when the part that owns it is not there, so callers must check it before use.
GameObject* PlayScreenRewardHost::Target(RewardTarget target) {
    CurrencyHeader* h = CurrencyHeader::ins;
    GamePlayer* g = GamePlayer::ins;
    switch (target) {
        case RewardTarget::CoinCounter:
            return h ? h->transCoinIcon.get() : nullptr;
        case RewardTarget::MoneyCounter:
            return h ? h->transMoneyIcon.get() : nullptr;
        case RewardTarget::MoneyText:
            return h ? h->txtMoney.get() : nullptr;
        case RewardTarget::RefreshButton:
            return g ? g->btn_refresh.get() : nullptr;
        case RewardTarget::RotateButton:
            return g ? g->btn_rotate.get() : nullptr;
        // The undo button when the screen shows one, else the refresh button beside it.
        case RewardTarget::UndoButton:
            return g ? (g->btn_undo ? g->btn_undo.get() : g->btn_refresh.get()) : nullptr;
        // Looked up by name on each call, so renaming that scene object sends this target to the
        // coin counter instead.
        case RewardTarget::PiggyButton: {
            GameObject* piggy = Engine::instance().scene().find("btnPiggy");
            return piggy ? piggy : (h ? h->transCoinIcon.get() : nullptr);
        }
    }
    return nullptr;
}

void PlayScreenRewardHost::RefreshToolButtons() {
    if (GamePlayer::ins) GamePlayer::ins->Update_Tools_UI();
}

// As the header's button does (the one-shot property), leaving its hand to the header.
void PlayScreenRewardHost::OpenTiXian() {
    CashOutHints::OpenTiXian(false);
}

void PlayScreenRewardHost::OpenTiXianCoin() {
    if (UIManager::ins) UIManager::ins->ShowTiXianCoin();
}

void PlayScreenRewardHost::TiXianTipAnim() {
    if (TiXianHeaderButtons::ins)
        TiXianHeaderButtons::ins->TiXianTipAnim();
    else
        Debug::LogWarning("cash-out hands asked for before the header's cash-out buttons");
}

void QuickCashOutTip::ShowPeiPaiAo(bool isAutoHide) {
    if (KuaiSuTiXianTips::ins)
        KuaiSuTiXianTips::ins->ShowPeiPaiAo(isAutoHide);
    else
        Debug::LogWarning("quick cash-out hint asked for before it was built");
}

void PlayScreenRewardHost::Vibrate() {
    // A one-millisecond tick when the wheel stops on a prize.
    M_VibrationManager::Instance().Vibrate(1);
}

void PlayScreenRewardHost::ShowInterstitial(int ivFromType) {
    // The number is cast without a range check, so the caller must pass a valid IvFromType value.
    // With no ad controller the call ends without an ad or a log line.
    if (AdController::Instance) AdController::Instance->ShowIv(static_cast<IvFromType>(ivFromType));
}

void PlayScreenRewardHost::ShowPopBanner() {
    ports::PlayScreen().ShowPopBanner();
}

void PlayScreenRewardHost::HidePopBanner() {
    ports::PlayScreen().HidePopBanner();
}

void BuildRewardScreens() {
    Scene& scene = Engine::instance().scene();
    // Without a hub, or before it has its `uiRoot`, the screens go directly under the scene root.
    GameObject* layer =
        UIManager::ins && UIManager::ins->uiRoot ? UIManager::ins->uiRoot.get() : &scene.root();
    // The `ins` checks keep a second call from building another copy of either screen.
    if (!TurnplateSystem::ins) TurnplateSystem::Build(*layer);
    if (!ScrapingCardSystem::ins) ScrapingCardSystem::Build(*layer);
    // Set only after both Build calls have returned, so code that waits for this flag does not run
    // between them.
    if (UIManager::ins) UIManager::ins->scrapingSystemInitFinish = true;
    // The card button needs the play screen, found here by its object name. If it is not in the
    // scene yet, the button and its tip are skipped and this function must run again to add them.
    if (GameObject* play = scene.find("GamePlayer")) {
        ScrapingCardSystem::BuildHeaderButton(*play);
        ScrapingCardSystem::ScrapingTips(UserData::TodayUsedScrapingCardTimes());
    }
}

}  // namespace corvel
