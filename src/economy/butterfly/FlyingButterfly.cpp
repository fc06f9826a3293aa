/*
 * Flies small pooled icons across the board. Launch registers the pools, takes an icon, places it
 * and runs a sequence that waits two frames, turns the icon, moves it and gives it back on
 * arrival.
 */
#include "economy/butterfly/FlyingButterfly.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Tweens.h"

namespace corvel {

namespace {

GameObject* MakeIcon(GameObject* parent, const char* sprite, Vec2 size) {
    GameObject* o = Engine::instance().scene().createObject("FlyingIcon", parent);
    o->setSize(size);
    auto* img = o->addComponent<Image>();
    img->sprite = sprite;
    // The icons pass over the board, so they must not catch taps meant for what lies below.
    img->raycastTarget = false;
    o->addComponent<FlyingButterfly>();
    return o;
}

}  // namespace

// Safe to repeat: a pool that already exists is kept, which lets Launch call this before each
// flight.
void FlyingButterfly::RegisterPools() {
    ObjectPool& pool = Engine::instance().pool();
    if (!pool.has(kPoolButterfly))
        pool.registerFactory(kPoolButterfly, [](GameObject* parent) {
            GameObject* o = Engine::instance().scene().createObject("FlyingIcon", parent);
            o->setSize({90, 82});
            auto* anim = o->addComponent<SkeletonAnimation>();
            anim->setSkeleton("jinhudie", {{"jinhudie_fei", 0.5f}});
            o->addComponent<FlyingButterfly>();
            return o;
        });
    if (!pool.has(kPoolFlower))
        pool.registerFactory(kPoolFlower, [](GameObject* parent) {
            return MakeIcon(parent, "sparkle", {40, 40});
        });
    if (!pool.has(kPoolToken))
        pool.registerFactory(kPoolToken, [](GameObject* parent) {
            return MakeIcon(parent, "star", {44, 44});
        });
}

// Null when the pool gives no object. The whole flight lasts the two-frame wait plus seconds: with
// 0.8 that is about 0.83 s.
GameObject* FlyingButterfly::Launch(const char* kind, GameObject& layer, Vec2 fromWorld, Vec2 toWorld,
                                    float seconds) {
    RegisterPools();
    ObjectPool& pool = Engine::instance().pool();
    // Set the flight first: taking it out of the pool enables it, and that starts it.
    GameObject* o = pool.get(kind, &layer);
    if (!o) return nullptr;
    auto* me = o->getComponent<FlyingButterfly>();
    o->setWorldPosition(fromWorld);
    o->setLocalScale(1.f);
    if (me) {
        me->target = toWorld;
        me->seconds = seconds;
    }
    // The callbacks run later, when the icon may be gone, so they hold a reference they can test.
    ObjectRef ref(o);
    auto seq = Tweens::sequence();
    // Its animation is ready on the next frame; it starts flapping one frame after that.
    seq->appendInterval(2.f / 60.f);
    seq->appendCallback([ref, toWorld] {
        GameObject* f = ref.get();
        if (!f) return;
        if (auto* anim = f->getComponent<SkeletonAnimation>()) anim->setAnimation(0, "jinhudie_fei", true);
        const Vec2 d = toWorld - f->worldPosition();
        // Radians to degrees, less 90 because the artwork points up: a target straight above gives
        // 90 - 90 = 0, one to the right 0 - 90 = -90.
        f->setLocalRotation(std::atan2(d.y, d.x) * 57.29578f - 90.f);
    });
    seq->append(Tweens::moveWorld(*o, toWorld, seconds)->setEase(Ease::InQuad).ptr());
    seq->appendCallback([ref] {
        GameObject* f = ref.get();
        if (!f) return;
        // A pooled icon is used again, so it goes back upright.
        f->setLocalRotation(0.f);
        if (Engine::instance().pool().isPooled(f)) Engine::instance().pool().release(f);
    });
    seq->setTarget(o);
    return o;
}

}  // namespace corvel
