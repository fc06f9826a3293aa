/*
 * Runs the UI hub from language set-up through the start-up waits, and keeps one cash-out screen
 * that the balance and record entry points share. awake claims the shared slot, and start goes on
 * only for the hub that holds it, showing the loading screen and starting the Startup coroutine.
 * The cash-out panels open through OpenPanel, which hands their show step to the window stack.
 * ResetLanguage replaces the cash-out screen in a task that waits while the screen is active.
 * Ad-button tweens are kept by object id so that a running set can be killed before a new one
 * starts.
 */
#include "shell/UIManager.h"

#include <exception>

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Log.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Windows.h"
#include "services/KeyValueStore.h"
#include "shell/LoadingUI.h"
#include "shell/TipMgr.h"
#include "util/Node.h"

namespace corvel {
namespace {

// Shows a panel through its screen contract when it has one.
void ShowPanel(GameObject& panel) {
    if (auto* node = panel.getComponent<ShowHideNode>())
        node->Show();
    else
        panel.setActive(true);
}

// Opens a panel the player asked for through the window stack: at once, over the window the
// tap came from. A panel already open only runs its show step again.
void OpenPanel(const char* name, GameObject& panel, std::function<void()> show) {
    if (ports::Windows().IsOpen(panel)) {
        show();
        return;
    }
    WindowRequest request;
    request.name = name;
    request.priority = WindowPriority::Reward;
    request.window = &panel;
    // An asked request skips the queue: WindowStack runs its open step before Open returns, so the
    // raw panel pointers captured by the show steps are used straight away.
    request.asked = true;
    request.open = std::move(show);
    ports::Windows().Open(std::move(request));
}

}  // namespace

// ---- waits

bool UIManager::BoardExists() {
    return ports::PlayScreen().Exists();
}

bool UIManager::OperationsClientExists() {
    return ports::Operations().Exists();
}

bool UIManager::RewardClosed() {
    return ports::Operations().IsRewardClosed();
}

bool UIManager::LoadingClosed() {
    // Without a hub this is false, so waiters keep waiting; a hub that has no loading screen
    // counts as closed.
    return ins && (!ins->loadingUI || ins->loadingUI->isClose);
}

// ---- life cycle

void UIManager::awake() {
    if (!ClaimSharedInstance(ins, this)) {
        Debug::LogWarning("UIManager: a second hub on " + gameObject().name() + " is ignored");
        return;
    }
    I18NManager::InitLanguage();
}

void UIManager::start() {
    if (ins != this) return;
    // The hub's layer (loading screen, tips, fly-ins, cash-out) draws over the screens built after it.
    gameObject().setAsLastSibling();
    // Shown before Startup begins, because the last wait there ends as soon as the loading screen
    // is not shown.
    if (loadingUI) loadingUI->Show();
    Engine::instance().startCoroutine(&gameObject(), Startup());
    if (GameObject* g = guideLayer.get()) g->setActive(false);
}

void UIManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// Each step is recorded before its wait, so startupStep() names the condition being waited for.
// CheckRewardSDKState runs twice: with false once the board exists, and with true once the reward
// gate is open.
Task UIManager::Startup() {
    startupStep_ = StartupStep::WaitBoard;
    co_await WaitUntil([] { return BoardExists(); });
    ports::PlayScreen().CheckRewardSDKState(false);
    startupStep_ = StartupStep::WaitOperations;
    co_await WaitUntil([] { return OperationsClientExists(); });
    startupStep_ = StartupStep::WaitRewardGate;
    // With rewards switched off for good this waits for the rest of the run.
    co_await WaitUntil([] { return !RewardClosed(); });
    ports::PlayScreen().CheckRewardSDKState(true);
    startupStep_ = StartupStep::WaitLoadingClosed;
    co_await WaitUntil([this] { return !loadingUI || !loadingUI->IsShown(); });
    startupStep_ = StartupStep::Done;
}

// ---- cash-out screens

void UIManager::LoadTixianSystem() {
    // Both must hold: if the reference is empty while the flag is still set, a new screen is
    // loaded.
    if (hasLoadTixianSystem && tiXianSystem) return;
    GameObject* prefab = (I18NManager::area == Area::PHP ? tixianSystemPref_dny : tixianSystemPref).get();
    if (!prefab) {
        Debug::LogWarning("UIManager: no cash-out screen template for " +
                          std::string(AreaName(I18NManager::area)));
        return;
    }
    GameObject* screen = gameObject().scene().instantiate(*prefab, &gameObject());
    if (!screen) return;
    // Loading alone shows nothing; the screen appears when a show step reaches ShowPanel. The flag
    // is set only after this point, so a missing template leaves it false and the next call tries
    // again.
    screen->setActive(false);
    tiXianSystem = screen;
    hasLoadTixianSystem = true;
}

void UIManager::ShowTiXianSystem() {
    LoadTixianSystem();
    GameObject* screen = tiXianSystem.get();
    if (!screen) return;
    OpenPanel("CashOut", *screen, [screen] {
        UserData::TixianMoneyOpened(true);
        ShowPanel(*screen);
    });
}

// Uses the same screen object as ShowTiXianSystem. If it is already open, OpenPanel just runs this
// show step, which turns it to the record page without adding a second window entry.
void UIManager::ShowTiXianRecord() {
    LoadTixianSystem();
    GameObject* screen = tiXianSystem.get();
    if (!screen) return;
    OpenPanel("CashOutRecord", *screen, [screen] {
        UserData::TixianMoneyOpened(true);
        ShowPanel(*screen);
        ports::CashOut().ShowRecordPage(*screen);
    });
}

void UIManager::ShowTiXianCoin() {
    if (GameObject* panel = tiXianCoinUI.get()) OpenPanel("CashOutCoin", *panel, [panel] { ShowPanel(*panel); });
}

// ---- language

void UIManager::ResetLanguage() {
    Engine::instance().startCoroutine(&gameObject(), LanguageEvent());
    if (!hasLoadTixianSystem) return;
    // A rebuild still waiting from an earlier change is stopped, so two quick changes leave one
    // task, which picks the template for the area current when it runs.
    rebuildTask_.stop();
    rebuildTask_ = Engine::instance().startCoroutine(&gameObject(), RebuildTixianSystem());
    ports::Wheel().ReloadTexts();
}

Task UIManager::RebuildTixianSystem() {
    // The open screen is left alone; it is rebuilt for the new market once the player closes it.
    co_await WaitUntil([this] {
        GameObject* s = tiXianSystem.get();
        return !s || !s->activeSelf();
    });
    if (GameObject* old = tiXianSystem.get()) gameObject().scene().destroy(old);
    // LoadTixianSystem returns early while the flag and the reference are both set, so they are
    // cleared first.
    tiXianSystem = {};
    hasLoadTixianSystem = false;
    LoadTixianSystem();
}

Task UIManager::LanguageEvent() {
    // The area is read after this wait, so a further switch within the five seconds decides what
    // is reported. The key is stored before the events go out, which keeps another call already
    // waiting here from sending them again.
    co_await WaitSeconds(5.0);
    try {
        const Area area = I18NManager::area;
        KeyValueStore& store = KeyValueStore::shared();
        if ((area == Area::PHP || area == Area::ID) && !store.hasKey(kLanguageSetKey)) {
            store.setInt(kLanguageSetKey, 1);
            ports::Analytics().EventLog(area == Area::PHP ? "lanPh" : "lanID", "", "");
            ports::Analytics().EventLog("s" + I18NManager::CountryID, "scountry",
                                        I18NManager::ServiceCounttry);
        }
    } catch (const std::exception&) {
        // A note for analytics only; nothing to recover.
    }
}

// ---- shared animations

void UIManager::SetAdBtnAni(GameObject& button) {
    // Cancelling puts the scale back to 1, so it has to come before the zero scale the pop-in
    // starts from.
    CancelAdBtnAni(button);
    button.setLocalScale(0.f);
    AdBtnAni ani;
    ani.button = &button;
    ani.popIn = Tweens::scale(button, 1.f, 0.3f);
    ani.popIn->setEase(Ease::OutBack);
    ani.loop = Tweens::sequence();
    ani.loop->append(Tweens::scale(button, Vec3{1.05f, 0.95f, 1.f}, 0.3f)->setEase(Ease::OutQuad).ptr());
    // Five yoyo passes are an odd number, so this part ends at the stretched scale and the next
    // tween brings it back to 1. One round takes 0.3 + 5 * 0.3 + 0.3 + 2.5 = 4.6 seconds.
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
    // Also runs for a button without an entry. A tween killed midway would otherwise leave the
    // button squashed or at zero scale.
    button.setLocalScale(1.f);
}

// The object is active at once but has zero scale until the delay is over. With a delay of 2 it
// starts to grow at 2 seconds and has its full size at 2.1.
void UIManager::DelayShowClose(GameObject& object, float delay) {
    object.setActive(true);
    object.setLocalScale(0.f);
    Tweens::scale(object, 1.f, 0.1f)->setDelay(delay);
}

void UIManager::SetGameOverAndReviveTitleAni(GameObject& title) {
    // Done before the child lookup, so a title without that child still shows, just without the
    // animation.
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
