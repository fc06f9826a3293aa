/*
 * Runs the mascot's two routines as coroutines, one for the loading screen and one for the play
 * screen. LoadingAni and GamePlayAni both call StopAll first, so the routines never move the
 * figure at the same time. Loading ends by starting the separate idle loop in idle_, while
 * GamePlay carries on into WalkingLoop inside main_. The sign of the x scale is shared state: it
 * records the side the fox belongs to and decides where it may walk next.
 */
#include "puzzle/FoxController.h"

#include <cmath>

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/Log.h"
#include "engine/Particles.h"
#include "engine/Tweens.h"
#include "puzzle/FoxHead.h"
#include "util/Math.h"

namespace corvel {
namespace {
// Anchored x positions and units per second: the entry from 775 to 155 covers 620 in 1 s, and a
// stroll from 155 to -775 takes 930 / 620 = 1.5 s.
constexpr float kHome = 155.f, kAway = 775.f, kWalkSpeed = 620.f;
}

FoxController* FoxController::Build(GameObject* parent) {
    GameObject* o = Engine::instance().scene().createObject("Fox", parent);
    o->setSize({260, 200});
    o->addComponent<SkeletonAnimation>();
    // The head wobbles by itself: a bone of the figure that follows an object of its own.
    GameObject* head = Engine::instance().scene().createObject("Head", o);
    head->addComponent<SkeletonBone>()->bone = "head";
    head->addComponent<FoxHead>();
    return o->addComponent<FoxController>();
}

void FoxController::awake() {
    ClaimSharedInstance(ins, this);
    anim = gameObject().getComponent<SkeletonAnimation>();
    if (!anim) anim = gameObject().addComponent<SkeletonAnimation>();
    // A skeleton that is already set is kept; the named animations are supplied only when there is
    // none.
    if (anim->skeleton().empty()) anim->setSkeleton("fox", {{"1", kWalk}, {"4", kIdle}, {"5", kHop}});
}

void FoxController::onDestroy() {
    StopAll();
    ReleaseSharedInstance(ins, this);
}

void FoxController::StopAll() {
    main_.stop();
    idle_.stop();
    Tweens::kill(gameObject());
}

bool FoxController::flipped() const {
    return gameObject().localScale().x < 0;
}

void FoxController::SetFlip(bool flip) {
    Vec3 s = gameObject().localScale();
    // The absolute value keeps the size and lets the flag alone choose the sign, so repeated calls
    // do not toggle it.
    s.x = std::abs(s.x) * (flip ? -1.f : 1.f);
    gameObject().setLocalScale(s);
}

void FoxController::Loop(const char* name) {
    if (anim) anim->setAnimation(0, name, true);
}

// The tween's callback writes to a local of this coroutine, so whoever stops the coroutine must
// also kill the tween, as StopAll does.
Task FoxController::WalkTo(float x, float seconds) {
    bool done = false;
    Tweens::moveAnchoredX(gameObject(), x, seconds)->setEase(Ease::Linear).onComplete([&done] {
        done = true;
    });
    co_await WaitUntil([&done] { return done; });
}

void FoxController::LoadingAni() {
    StopAll();
    main_ = Engine::instance().startCoroutine(&gameObject(), Loading());
}

Task FoxController::Loading() {
    GameObject& o = gameObject();
    o.setLocalScale(1.f);
    Loop("1");
    co_await WaitSeconds(0.5);
    co_await WalkTo(kHome, 1.f);
    Loop("4");
    idle_ = Engine::instance().startCoroutine(&o, IdleLoop());
}

Task FoxController::IdleLoop() {
    for (;;) {
        co_await WaitSeconds(3.0);
        // A hop starts only out of the idle loop, and the idle loop is queued behind it, so the
        // figure returns to rest by itself.
        if (Math::Random(0, 2) == 0 && anim && anim->currentName() == "4") {
            anim->setAnimation(0, "5", false);
            anim->addAnimation(0, "4", true);
        }
    }
}

void FoxController::GamePlayAni() {
    StopAll();
    GameObject& o = gameObject();
    o.setLocalScale(0.7f);
    // This must follow the uniform scale above, which would wipe out the sign again.
    SetFlip(Math::Random(0, 1) == 0);
    const bool offscreen = Math::Random(0, 1) == 0;
    main_ = Engine::instance().startCoroutine(&o, GamePlay(offscreen));
}

Task FoxController::GamePlay(bool offscreen) {
    GameObject& o = gameObject();
    const float side = flipped() ? -1.f : 1.f;
    if (offscreen) {
        o.setAnchoredPosition({kAway * side, o.anchoredPosition().y});
        co_await WaitSeconds(15.0);
        Loop("1");
        co_await WaitSeconds(0.5);
        co_await WalkTo(kHome * side, 1.f);
    } else {
        o.setAnchoredPosition({kHome * side, o.anchoredPosition().y});
    }
    Loop("4");
    co_await WalkingLoop();
}

Task FoxController::WalkingLoop() {
    GameObject& o = gameObject();
    for (;;) {
        co_await WaitSeconds(8.0);
        if (Math::Random(0, 1) != 0) continue;
        const bool flip = flipped();
        // The fox either crosses to the far position on the other side or goes to the near one on
        // its own side: unflipped that is -775 or 155, flipped 775 or -155.
        const float choices[2] = {flip ? kAway : -kAway, flip ? -kHome : kHome};
        const float target = choices[Math::Random(0, 1)];
        const float x = o.anchoredPosition().x;
        if (std::abs(target - x) < 0.5f) {
            Debug::Log("小狐狸不动，随机到相同位置了");
            continue;
        }
        Loop("1");
        co_await WaitSeconds(0.5);
        co_await WalkTo(target, std::abs(target - x) / kWalkSpeed);
        // Stops at -155 and -775 set the flip, stops at 155 and 775 clear it, which keeps the
        // choices above matched to the side reached.
        SetFlip(target <= -kHome);
        Loop("4");
    }
}

}  // namespace corvel
