/*
 * Turns the round's clear count into a filling bar and, once the count reaches the target, opens
 * the chest and puts light spots on the board. The count and the number of openings live in
 * GamePlayer, so the target is worked out afresh on each use. Update_Collect_box animates the bar
 * and calls OnPress when it is full; a tap ends in the same OnPress, which alone starts the
 * opening coroutine.
 */
#include "puzzle/CollectBox.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Selectable.h"
#include "engine/SharedInstance.h"
#include "engine/Tweens.h"
#include "player/GameConfig.h"
#include "player/UserData.h"
#include "player/LocalizationManager.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelManager.h"

namespace corvel {

void CollectBox::awake() {
    ClaimSharedInstance(ins, this);
    GameObject& o = gameObject();
    if (!fill)
        if (GameObject* v = o.findDeep("value")) fill = v->getComponent<Image>();
    if (!collectboxSG) collectboxSG = o.getComponentInChildren<SkeletonAnimation>(true);
}

void CollectBox::start() {
    if (auto* b = gameObject().getComponent<Button>()) b->onClick.add([this] { OnTap(); });
    SetIdle();
}

void CollectBox::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

int CollectBox::Needed() {
    const GamePlayer* gp = GamePlayer::ins;
    return GameConfig::GetCollectboxTarget(gp ? gp->roundOpenCollectboxTimes : 0);
}

bool CollectBox::IsIdle() const {
    // Without a chest picture the box is idle whenever it is not opening.
    if (!collectboxSG) return !IsOpening();
    return collectboxSG->currentName() == kIdle && !IsOpening();
}

void CollectBox::SetIdle() {
    if (!collectboxSG) return;
    if (!collectboxSG->setAnimation(0, kIdle, true)) Debug::LogError("collect box: no idle animation");
}

void CollectBox::Update_Collect_box() {
    const GamePlayer* gp = GamePlayer::ins;
    const int clears = gp ? gp->roundeliminateTimes_collectbox : 0;
    // The ratio stays uncapped while the bar stops at 1: with 8 needed, 6 clears give 0.75 and 10
    // give 1.25, which still opens. The max avoids dividing by zero.
    const float target = static_cast<float>(clears) / static_cast<float>(std::max(1, Needed()));
    if (fillTween_) fillTween_->kill();
    fillTween_.reset();
    if (!fill) {
        if (target >= 1.f) OnPress();
        return;
    }
    // The box may be destroyed before the tween ends, so the callback looks it up again instead of
    // capturing this.
    ObjectRef self(&gameObject());
    fillTween_ = Tweens::fill(*fill, std::min(target, 1.f), 0.2f);
    fillTween_->onComplete([self, target] {
        GameObject* o = self.get();
        auto* me = o ? o->getComponent<CollectBox>() : nullptr;
        if (me && target >= 1.f) me->OnPress();
    });
}

void CollectBox::OnPress() {
    const GamePlayer* gp = GamePlayer::ins;
    const int clears = gp ? gp->roundeliminateTimes_collectbox : 0;
    // Refuses a second start while the chest is opening or not in its idle animation.
    if (clears < Needed() || !IsIdle()) return;
    opening_ = Engine::instance().startCoroutine(&gameObject(), Open_Collect_box());
}

void CollectBox::OnTap() {
    const GamePlayer* gp = GamePlayer::ins;
    const int clears = gp ? gp->roundeliminateTimes_collectbox : 0;
    if (clears >= Needed()) {
        OnPress();
        return;
    }
    ports::Sound().PlayAudio("ButtonClick");
    ports::Shell().ShowTip(TrFormat(kNotFullTerm, {std::to_string(Needed() - clears)}), 2.f);
}

Task CollectBox::Open_Collect_box() {
    co_await WaitUntil([] { return !GamePlayer::ins || !GamePlayer::ins->isEliminating; });
    GamePlayer* gp = GamePlayer::ins;
    if (collectboxSG) collectboxSG->setAnimation(0, kOpen, false);
    // Lets the opening animation run before the payout; GamePlayer is read again because it may
    // have changed during the wait.
    co_await WaitSeconds(0.6);
    gp = GamePlayer::ins;
    ports::Sound().PlayAudio("CollectBox_open");
    if (gp) {
        gp->roundeliminateTimes_collectbox = 0;
        ++gp->roundOpenCollectboxTimes;
    }
    ++openings;
    const int count = GameConfig::DrawLightSpotCreateCount(GameConfig::GetLightSpotTier(UserData::Money()));
    if (QuadrelManager::ins) {
        const std::size_t before = QuadrelManager::ins->LiveSpotCount();
        QuadrelManager::ins->CreateLightSpotForQuadrel(count);
        spotsReleased += static_cast<int>(QuadrelManager::ins->LiveSpotCount() - before);
    }
    // Runs after both counters change, so the bar drops to empty against the next opening's
    // target.
    Update_Collect_box();
    // Waits out the rest of the animation: 1.5 s long leaves 0.9 s, and one under 0.6 s leaves
    // none.
    if (collectboxSG)
        co_await WaitSeconds(
            std::max(0.0, static_cast<double>(collectboxSG->animationDuration(kOpen)) - 0.6));
    SetIdle();
}

}  // namespace corvel
