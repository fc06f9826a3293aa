/*
 * Runs the gift-box reward panel from request to payout. Show only hands a request to the window
 * port; when that runs it, ShowNow settles the kind and the count, fills in the matching art and
 * holds back the two dismiss buttons for three seconds. A finished video leads to Pay, which
 * grants the count settled at showing time and starts the flying icons, and then to Close. Two
 * flags keep the steps in order: waitingForVideo_ lets one request pay at most once, and closing_
 * marks the half second in which the panel still shrinks but already counts as closed.
 */
#include "economy/flybox/FlyBoxReward.h"

#include "economy/core/CarrierPorts.h"
#include "economy/core/RewardAnims.h"
#include "economy/effects/RewardFlights.h"
#include "economy/flybox/FlyBoxTable.h"
#include "economy/core/RewardGrant.h"
#include "economy/core/RewardLedger.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "ports/Wheel.h"
#include "ports/Windows.h"
#include "util/Math.h"
#include "util/MoneyFormat.h"

namespace corvel {

namespace {

constexpr int kCashOutCoins = 1000000;

template <typename T>
T* On(GameObject& root, const char* name) {
    // Null both when the name is not found and when the object lacks a T, so callers need one
    // test.
    GameObject* o = root.findDeep(name);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace

void FlyBoxReward::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& o = gameObject();
    // References set beforehand are kept; only empty ones are looked up, so the names must match
    // those given in BuildFlyBoxRewardPanel.
    if (!content) content = o.findDeep("Content");
    if (!prizeIcon) prizeIcon = On<Image>(o, "PrizeIcon");
    if (!countText) countText = On<Text>(o, "CountText");
    if (!progressArea) progressArea = o.findDeep("Progress");
    if (!progressText) progressText = On<Text>(o, "ProgressText");
    if (!targetBar) targetBar = On<Image>(o, "TargetBar");
    if (!currentBar) currentBar = On<Image>(o, "CurrentBar");
    if (!videoButton) videoButton = On<Button>(o, "btn_video");
    if (!redeemButton) redeemButton = On<Button>(o, "btn_redeem");
    if (!noThanksButton) noThanksButton = On<Button>(o, "btn_nothanks");
    if (!closeButton) closeButton = On<Button>(o, "btn_close");
    // Wired at once: the panel is kept hidden until its first opening.
    if (videoButton) videoButton->onClick.add([this] { OnVideoClick(); });
    auto closeOnClick = [this] {
        ports::Sound().PlayAudio("ButtonClick");
        Close();
    };
    if (noThanksButton) noThanksButton->onClick.add(closeOnClick);
    if (closeButton) closeButton->onClick.add(closeOnClick);
    if (redeemButton) redeemButton->onClick.add([] { ports::Sound().PlayAudio("ButtonClick"); });
}

void FlyBoxReward::onDestroy() {
    if (delayClose_) Engine::instance().timers().Cancel(delayClose_);
    ReleaseSharedInstance(ins, this);
}

bool FlyBoxReward::IsOpen() const {
    // False during the closing shrink although the object is still active, so a new Show is
    // accepted in that half second.
    return gameObject().activeSelf() && !closing_;
}

void FlyBoxReward::Show(FlyBoxType kind) {
    if (IsOpen()) return;
    WindowRequest request;
    request.name = "FlyBoxReward";
    request.priority = WindowPriority::Reward;
    request.window = &gameObject();
    request.open = [this, kind] { ShowNow(kind); };
    ports::Windows().Open(std::move(request));
}

void FlyBoxReward::ShowNow(FlyBoxType kind) {
    GameObject& o = gameObject();
    // Both flags may be left from the last showing; a closing_ still true would make Close and the
    // video button do nothing.
    closing_ = false;
    waitingForVideo_ = false;
    o.setActive(true);
    if (GameObject* c = content.get()) {
        // The last close may still be shrinking the content; that tween has to go before the
        // pop-in scales the same object.
        Tweens::kill(*c);
        RewardAnims::PopIn(*c, 0.5f, 2.f);
    }
    const int coins = UserData::Coin();
    if (kind == FlyBoxType::Coin && GameConfig::GetCoinRandom(coins) < 0) {
        // No coin amount at this balance (the kind was drawn earlier): rotate uses instead.
        kind = FlyBoxType::Tools;
    }
    flyBoxType = kind;
    // Reset first because Spin sets no count and Tools sets none without a table; Pay grants
    // nothing for 0.
    rewardCount = 0;
    RewardLedger::Shown("FlyBoxReward");
    switch (kind) {
        case FlyBoxType::Tools:
            if (const FlyBoxTable* t = FlyBoxTableGet())
                rewardCount = Math::Random(t->panelRotateMin, t->panelRotateMax);
            if (prizeIcon) prizeIcon->sprite = "icon_tool_rotate";
            if (countText) countText->text = "x" + std::to_string(rewardCount);
            if (GameObject* p = progressArea.get()) p->setActive(false);
            break;
        case FlyBoxType::Coin: {
            rewardCount = GameConfig::GetCoinRandom(coins);
            if (prizeIcon) prizeIcon->sprite = "icon_coin";
            if (countText) countText->text = "x" + std::to_string(rewardCount);
            if (GameObject* p = progressArea.get()) p->setActive(true);
            // The remainder stops at 0, so a balance of 1200000 does not show as -200000.
            if (progressText)
                progressText->text = "Collect more <color=#00DA06>" +
                                     MoneyFormat::GetNumTxt(std::max(0, kCashOutCoins - coins)) +
                                     "</color> to cash out";
            // Both bars are shares of the cash-out goal, capped at 1. With 250000 coins and a
            // reward of 50000 the target bar stands at 0.3 and the current bar at 0.25; the gap is
            // the gain on offer.
            if (targetBar)
                targetBar->fillAmount = std::min(
                    1.f, static_cast<float>(coins + rewardCount) / static_cast<float>(kCashOutCoins));
            if (currentBar)
                currentBar->fillAmount =
                    std::min(1.f, static_cast<float>(coins) / static_cast<float>(kCashOutCoins));
            break;
        }
        case FlyBoxType::Spin:
            break;
    }
    if (videoButton) {
        GameObject& v = videoButton->gameObject();
        Tweens::kill(v);
        RewardAnims::PopIn(v, 0.3f, 2.f);
    }
    for (Button* b : {noThanksButton, closeButton})
        if (b) b->gameObject().setActive(false);
    TimerService& timers = Engine::instance().timers();
    // A timer left from an earlier showing would reveal the buttons too soon: if that panel closed
    // 2 seconds into its wait and reopened at once, they would appear after 1 second.
    if (delayClose_) timers.Cancel(delayClose_);
    // The callbacks hold an object reference instead of this and look the component up again, so
    // one that fires after the panel is gone does not touch it.
    ObjectRef self(&o);
    delayClose_ = timers.Register(3.0, [self] {
        auto* me = self.get() ? self->getComponent<FlyBoxReward>() : nullptr;
        if (!me) return;
        me->delayClose_ = 0;
        for (Button* b : {me->noThanksButton, me->closeButton})
            if (b) b->gameObject().setActive(true);
    });
    ports::PlayScreen().ShowPopBanner();
}

void FlyBoxReward::OnVideoClick() {
    ports::Sound().PlayAudio("ButtonClick");
    if (waitingForVideo_ || closing_) return;
    // Set before the request, so a callback that comes at once already finds it true; further
    // clicks are ignored until it is cleared.
    waitingForVideo_ = true;
    ObjectRef self(&gameObject());
    ports::RewardedVideos().RequestRewardedVideo(
        RvFromType::RV_flyBoxReward_adBtn,
        [self](const std::string&) {
            auto* me = self.get() ? self->getComponent<FlyBoxReward>() : nullptr;
            // The other callbacks and Close clear the flag too, so a reward that arrives twice or
            // after the panel closed pays nothing.
            if (!me || !me->waitingForVideo_) return;
            me->waitingForVideo_ = false;
            // Paid before the shrink begins, because Pay takes the start of the flight from the
            // icon's place on screen.
            me->Pay();
            me->Close();
        },
        [self](const std::string&) {
            auto* me = self.get() ? self->getComponent<FlyBoxReward>() : nullptr;
            if (me) me->waitingForVideo_ = false;
            ports::Shell().ShowTip("Ads loading failed, Please try again later.", 3.f);
        },
        {},
        // Closed before its end: nothing paid, and the button works again.
        [self] {
            if (auto* me = self.get() ? self->getComponent<FlyBoxReward>() : nullptr)
                me->waitingForVideo_ = false;
        });
}

void FlyBoxReward::Pay() {
    const Vec2 from = prizeIcon ? prizeIcon->gameObject().worldCenter() : gameObject().worldCenter();
    const int n = rewardCount;
    if (n <= 0) return;
    RewardGrant box{"FlyBoxReward"};
    if (flyBoxType == FlyBoxType::Tools)
        box.payout.rotate = n;
    else if (flyBoxType == FlyBoxType::Coin)
        box.payout.coins = n;
    else
        return;
    box.counterDelay = -1.f;  // the counters catch up as the coins land
    // The grant comes before the effects: if it is refused, no icons fly.
    if (!RewardGrants::Apply(box)) return;
    if (flyBoxType == FlyBoxType::Tools) {
        ports::RewardScreenHost().RefreshToolButtons();
        RewardFlights::ItemsToRotateButton(n, from, [] { ports::RewardScreenHost().RefreshToolButtons(); });
    } else {
        // The number of flying coins is drawn apart from the amount; the n coins are already
        // granted and the burst only shows them.
        RewardFlights::CoinsBurst(Math::Random(20, 49), from,
                                  [] { ports::Header().UpdateCoinAndMoney(0.f); });
    }
}

void FlyBoxReward::Close() {
    GameObject& o = gameObject();
    if (!o.activeSelf() || closing_) return;
    closing_ = true;
    waitingForVideo_ = false;
    ports::Windows().Closed(o);  // the next window need not wait for the shrink
    ports::PlayScreen().HidePopBanner();
    GameObject* c = content.get();
    // With nothing to shrink there is no tween to finish the close, so the panel hides and
    // closing_ is cleared right here.
    if (!c) {
        o.setActive(false);
        closing_ = false;
        return;
    }
    Tweens::kill(*c);
    ObjectRef self(&o);
    Tweens::scale(*c, 0.f, 0.5f)->onComplete([self] {
        GameObject* me = self.get();
        if (!me) return;
        // The object goes inactive before closing_ falls, so IsOpen does not turn true in between.
        me->setActive(false);
        if (auto* r = me->getComponent<FlyBoxReward>()) r->closing_ = false;
    });
}

}  // namespace corvel
