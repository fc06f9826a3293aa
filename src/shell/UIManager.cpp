#include "shell/UIManager.h"

#include <exception>

#include "economy/CurrencyHeader.h"
#include "economy/UIParticleMove.h"
#include "online/AdController.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "engine/Engine.h"
#include "services/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "player/UserData.h"
#include "puzzle/PuzzleHooks.h"
#include "shell/I18NManager.h"
#include "shell/LoadingUI.h"
#include "shell/LocalizationManager.h"
#include "shell/Node.h"
#include "shell/TipMgr.h"

namespace corvel {
namespace {

void ShowTipTerm(const std::string& term, float seconds) {
    if (TipMgr::Ins)
        TipMgr::Ins->ShowTerm(term, seconds);
    else
        Debug::LogWarning("tip before the tip manager: " + term);
}

// Shows a panel through its screen contract when it has one.
void ShowPanel(GameObject& panel) {
    if (auto* node = panel.getComponent<ShowHideNode>())
        node->Show();
    else
        panel.setActive(true);
}

}  // namespace

// ---- waits

bool UIManager::BoardExists() {
    if (hooks.boardExists) return hooks.boardExists();
    return Engine::instance().scene().find("GamePlayer") != nullptr;
}

bool UIManager::OperationsClientExists() {
    if (hooks.operationsClientExists) return hooks.operationsClientExists();
    return RewardGiftSDK::Instance().started();
}

bool UIManager::RewardClosed() {
    if (hooks.rewardClosed) return hooks.rewardClosed();
    return RewardGiftSDK::Instance().IsRewardClosed();
}

bool UIManager::LoadingClosed() {
    return ins && (!ins->loadingUI || ins->loadingUI->isClose);
}

// ---- life cycle

void UIManager::awake() {
    if (ins && ins != this) {
        Debug::LogWarning("UIManager: a second hub on " + gameObject().name() + " is ignored");
        return;
    }
    ins = this;
    installHooks();
    I18NManager::InitLanguage();
}

void UIManager::start() {
    if (ins != this) return;
    // The hub's layer (loading screen, tips, fly-ins, cash-out) draws over the screens built after it.
    gameObject().setAsLastSibling();
    if (loadingUI) loadingUI->Show();
    Engine::instance().startCoroutine(&gameObject(), Startup());
    if (GameObject* g = guideLayer.get()) g->setActive(false);
}

void UIManager::onDestroy() {
    if (ins == this) ins = nullptr;
}

void UIManager::installHooks() {
    auto& puzzle = PuzzleHooks::Installed();
    // The round passes terms or texts it has already looked up; only terms are looked up here.
    puzzle.showTip = [](const std::string& text, float seconds) {
        if (LocalizationManager::Instance().HasTerm(LocalizationManager::kDefaultLanguage, text))
            ShowTipTerm(text, seconds);
        else if (TipMgr::Ins)
            TipMgr::Ins->Show(text, seconds);
        else
            Debug::LogWarning("tip before the tip manager: " + text);
    };
    puzzle.loadingClosed = [] { return LoadingClosed(); };
    // Titles (with their ribbon "tiao") pop in; buttons pulse.
    puzzle.startAttentionAnimation = [](GameObject& target) {
        if (!ins) return;
        if (target.find("tiao") || target.name() == "Title")
            ins->SetGameOverAndReviveTitleAni(target);
        else
            ins->SetAdBtnAni(target);
    };
    puzzle.stopAttentionAnimation = [](GameObject& target) {
        if (ins) ins->CancelAdBtnAni(target);
    };
    // Cash paid by a clear: 20 icons per unit from the cleared cells to the header's cash icon.
    puzzle.moneyBurst = [](Vec2 fromWorld, int particles, std::function<void()> onFirstArrival) {
        if (!ins || !ins->uiParticleMove) return;
        CurrencyHeader* header = CurrencyHeader::ins;
        const Vec2 to = header ? header->MoneyIconWorld() : ins->uiParticleMove->end();
        ins->uiParticleMove->SetPos(fromWorld, to, true);
        ins->uiParticleMove->BoombToCollectCurrency(particles, RewardType::Money,
                                                    [done = std::move(onFirstArrival)] {
                                                        if (done)
                                                            done();
                                                        else if (CurrencyHeader::ins)
                                                            CurrencyHeader::ins->HeadCurrencyShake(true);
                                                    });
    };
    AdController::ShowTipHook = ShowTipTerm;
    AdController::LoadingClosedHook = [] { return LoadingClosed(); };
}

Task UIManager::Startup() {
    startupStep_ = StartupStep::WaitBoard;
    co_await WaitUntil([] { return BoardExists(); });
    if (hooks.checkRewardSDKState) hooks.checkRewardSDKState(false);
    startupStep_ = StartupStep::WaitOperations;
    co_await WaitUntil([] { return OperationsClientExists(); });
    startupStep_ = StartupStep::WaitRewardGate;
    // With rewards switched off for good this waits for the rest of the run.
    co_await WaitUntil([] { return !RewardClosed(); });
    if (hooks.checkRewardSDKState) hooks.checkRewardSDKState(true);
    startupStep_ = StartupStep::WaitLoadingClosed;
    co_await WaitUntil([this] { return !loadingUI || !loadingUI->IsShown(); });
    startupStep_ = StartupStep::Done;
}

// ---- cash-out screens

void UIManager::LoadTixianSystem() {
    if (hasLoadTixianSystem && tiXianSystem) return;
    GameObject* prefab = (I18NManager::area == Area::PHP ? tixianSystemPref_dny : tixianSystemPref).get();
    if (!prefab) {
        Debug::LogWarning("UIManager: no cash-out screen template for " +
                          std::string(AreaName(I18NManager::area)));
        return;
    }
    GameObject* screen = gameObject().scene().instantiate(*prefab, &gameObject());
    if (!screen) return;
    screen->setActive(false);
    tiXianSystem = screen;
    hasLoadTixianSystem = true;
}

void UIManager::ShowTiXianSystem() {
    LoadTixianSystem();
    GameObject* screen = tiXianSystem.get();
    if (!screen) return;
    UserData::TixianMoneyOpened(true);
    ShowPanel(*screen);
}

void UIManager::ShowTiXianRecord() {
    LoadTixianSystem();
    GameObject* screen = tiXianSystem.get();
    if (!screen) return;
    UserData::TixianMoneyOpened(true);
    ShowPanel(*screen);
    if (hooks.showTiXianRecordPage) hooks.showTiXianRecordPage(*screen);
}

void UIManager::ShowTiXianCoin() {
    if (GameObject* panel = tiXianCoinUI.get()) ShowPanel(*panel);
}

// ---- language

void UIManager::ResetLanguage() {
    Engine::instance().startCoroutine(&gameObject(), LanguageEvent());
    if (!hasLoadTixianSystem) return;
    rebuildTask_.stop();
    rebuildTask_ = Engine::instance().startCoroutine(&gameObject(), RebuildTixianSystem());
    if (hooks.reloadRewardTexts) hooks.reloadRewardTexts();
}

Task UIManager::RebuildTixianSystem() {
    // The open screen is left alone; it is rebuilt for the new market once the player closes it.
    co_await WaitUntil([this] {
        GameObject* s = tiXianSystem.get();
        return !s || !s->activeSelf();
    });
    if (GameObject* old = tiXianSystem.get()) gameObject().scene().destroy(old);
    tiXianSystem = {};
    hasLoadTixianSystem = false;
    LoadTixianSystem();
}

Task UIManager::LanguageEvent() {
    co_await WaitSeconds(5.0);
    try {
        const Area area = I18NManager::area;
        KeyValueStore& store = KeyValueStore::shared();
        if ((area == Area::PHP || area == Area::ID) && !store.hasKey(kLanguageSetKey)) {
            store.setInt(kLanguageSetKey, 1);
            SdkManager::EventLog(area == Area::PHP ? "lanPh" : "lanID");
            SdkManager::EventLog("s" + I18NManager::CountryID, "scountry", I18NManager::ServiceCounttry);
        }
    } catch (const std::exception&) {
        // A note for analytics only; nothing to recover.
    }
}

// ---- shared animations

void UIManager::SetAdBtnAni(GameObject& button) {
    CancelAdBtnAni(button);
    button.setLocalScale(0.f);
    AdBtnAni ani;
    ani.button = &button;
    ani.popIn = Tweens::scale(button, 1.f, 0.3f);
    ani.popIn->setEase(Ease::OutBack);
    ani.loop = Tweens::sequence();
    ani.loop->append(Tweens::scale(button, Vec3{1.05f, 0.95f, 1.f}, 0.3f)->setEase(Ease::OutQuad).ptr());
    ani.loop->append(Tweens::scale(button, Vec3{0.95f, 1.05f, 1.f}, 0.3f)
                         ->setEase(Ease::InOutQuad)
                         .setLoops(5, LoopType::Yoyo)
                         .ptr());
    ani.loop->append(Tweens::scale(button, 1.f, 0.3f)->setEase(Ease::OutQuad).ptr());
    ani.loop->appendInterval(2.5f);
    ani.loop->setLoops(-1, LoopType::Restart);
    ani.loop->setDelay(0.3f);  // after the pop-in
    ani.loop->setTarget(&button);
    adBtnAniSeqList[button.id()] = std::move(ani);
}

void UIManager::CancelAdBtnAni(GameObject& button) {
    if (auto it = adBtnAniSeqList.find(button.id()); it != adBtnAniSeqList.end()) {
        if (it->second.popIn) it->second.popIn->kill();
        if (it->second.loop) it->second.loop->kill();
        adBtnAniSeqList.erase(it);
    }
    button.setLocalScale(1.f);
}

void UIManager::DelayShowClose(GameObject& object, float delay) {
    object.setActive(true);
    object.setLocalScale(0.f);
    Tweens::scale(object, 1.f, 0.1f)->setDelay(delay);
}

void UIManager::SetGameOverAndReviveTitleAni(GameObject& title) {
    title.setActive(true);
    GameObject* tiao = title.find("tiao");
    if (!tiao) {
        Debug::LogWarning("UIManager: title " + title.name() + " has no \"tiao\"");
        return;
    }
    tiao->setLocalScale(0.f);
    Tweens::scale(*tiao, 1.f, 0.5f)->setEase(Ease::OutBack).setDelay(0.1f);
}

}  // namespace corvel
