/*
 * Runs the reward buttons of the play screen: finds them by name, shows those that fit the area
 * and the reward switch, and turns taps into window requests. awake must bind the references
 * before start attaches handlers and sets visibility, since an empty reference is skipped
 * silently. Button swings are kept by object id, so each can be stopped on its own.
 */
#include "economy/buttons/RewardButtons.h"

#include "economy/core/CarrierPorts.h"
#include "economy/dailygift/DailyGiftMgr.h"
#include "economy/flybox/FlyBoxReward.h"
#include "economy/piggybank/PiggyBankMgr.h"
#include "economy/core/RewardAnims.h"
#include "economy/dailygift/DailyGiftUI.h"
#include "economy/piggybank/PiggyBankUI.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/TweenSequence.h"
#include "engine/Tweens.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"

namespace corvel {

namespace {

void SetShown(const ObjectRef& ref, bool shown) {
    if (GameObject* o = ref.get()) o->setActive(shown);
}

void OnClick(const ObjectRef& ref, std::function<void()> fn) {
    if (GameObject* o = ref.get())
        if (auto* b = o->getComponent<Button>()) b->onClick.add(std::move(fn));
}

template <typename T>
T* Window(const ObjectRef& ref) {
    GameObject* o = ref.get();
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void RewardButtons::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& root = gameObject();
    auto bind = [&root](ObjectRef& ref, const char* name) {
        // A reference that is already set is kept; the search by name fills the empty ones.
        if (!ref) ref = root.findDeep(name);
    };
    bind(btnPiggy, "btn_piggyBank");
    bind(btnDailyGift, "btn_dailyGift");
    bind(scrapingCardBtn, "scrapingCardBtn");
    bind(offerwallBtn, "offerwallBtn");
    bind(stageGiftProgress, "StageGiftProgress");
    bind(butterflyGift, "ButterflyGift");
    bind(btn_collectbox, "btn_collectBox");
}

void RewardButtons::start() {
    OnClick(btnPiggy, [this] { OnBtnPiggy(); });
    OnClick(btnDailyGift, [this] { OnBtnDailyGift(); });
    OnClick(offerwallBtn, [this] { OnOfferwall(); });
    // Nothing makes the offerwall available yet: its button stays hidden.
    SetShown(offerwallBtn, ports::Carriers().OfferwallAvailable());
    CheckRewardSDKState(!ports::Operations().IsRewardClosed());
}

void RewardButtons::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

// With rewards on, PHP shows the piggy bank, stage gift and collect box, while USD shows the piggy
// bank, scratch card and butterfly gauge. With rewards off, the collect box stays in PHP, as it
// depends on the area alone.
void RewardButtons::CheckRewardSDKState(bool rewardsOn) {
    const Area area = I18NManager::area;
    const bool php = area == Area::PHP;
    SetShown(btnPiggy, rewardsOn);
    SetShown(scrapingCardBtn, rewardsOn && (area == Area::USD || area == Area::ID));
    SetShown(stageGiftProgress, rewardsOn && php);
    SetShown(btn_collectbox, php);
    SetShown(butterflyGift, rewardsOn && !php);
}

// A swing still running is left alone, so repeated calls do not restart it. The reference points
// into the map, so the new pulse is stored there directly.
void RewardButtons::SetYoyoAnim(GameObject& button) {
    auto& seq = swings_[button.id()];
    if (seq && seq->isActive()) return;
    seq = RewardAnims::Pulse(button, 1.1f, 1.05f);
}

void RewardButtons::StopYoyoAnim(GameObject& button) {
    auto it = swings_.find(button.id());
    // With no swing on record the scale is still put back to 1.
    if (it == swings_.end()) {
        button.setLocalScale(1.f);
        return;
    }
    RewardAnims::StopPulse(button, it->second);
    swings_.erase(it);
}

bool RewardButtons::IsSwinging(const GameObject& button) const {
    auto it = swings_.find(button.id());
    return it != swings_.end() && it->second && it->second->isActive();
}

void RewardButtons::OnBtnPiggy() {
    ports::Sound().PlayAudio("ButtonClick");
    if (GameObject* b = btnPiggy.get()) StopYoyoAnim(*b);
    if (auto* ui = Window<PiggyBankUI>(piggyBankUI)) ui->Request("PiggyBank", true);
}

void RewardButtons::OnBtnDailyGift() {
    ports::Sound().PlayAudio("ButtonClick");
    if (GameObject* b = btnDailyGift.get()) StopYoyoAnim(*b);
    if (auto* ui = Window<DailyGiftUI>(dailyGiftUI)) ui->Request("DailyGift", true);
    ports::Analytics().TrackEvent("button_click",
                                  {{"button_scene", "gamePlay"}, {"button_id", "btnDailyGift"}});
}

// Opens the gift unprompted, so the request goes out with asked false. Evaluating first lets
// CanReceive answer from the current state; nothing is queued when there is no gift to take.
void RewardButtons::OpenDailyGiftIfReceivable() {
    if (DailyGiftMgr::ins) DailyGiftMgr::ins->EvaluateIfTimeKnown();
    if (!DailyGiftMgr::CanReceive()) return;
    if (auto* ui = Window<DailyGiftUI>(dailyGiftUI)) ui->Request("DailyGift", false);
}

// A window that is not bound, or a fly box with no instance, counts as closed.
bool RewardButtons::AnyWindowOpen() const {
    const auto* daily = Window<DailyGiftUI>(dailyGiftUI);
    const auto* piggy = Window<PiggyBankUI>(piggyBankUI);
    return (daily && daily->IsOpen()) || (piggy && piggy->IsOpen()) ||
           (FlyBoxReward::ins && FlyBoxReward::ins->IsOpen());
}

void RewardButtons::OnOfferwall() {
    ports::Sound().PlayAudio("ButtonClick");
    // The offerwall when it is there, else the "OfferwallError" tip.
    ports::Carriers().OpenOfferwall();
}

}  // namespace corvel
