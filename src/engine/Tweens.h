#pragma once
// Tween shortcuts for scene objects on the engine's tween manager. Every tween made here has
// the object as its target, so destroying the object ends them.
#include <functional>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Tween.h"

namespace corvel {

struct Tweens {
    static TweenManager& manager() { return Engine::instance().tweens(); }
    static std::shared_ptr<TweenSequence> sequence() { return manager().sequence(); }
    static TweenPtr delayedCall(float delay, TweenCallback cb) {
        return manager().delayedCall(delay, std::move(cb));
    }

    // Anchored position (the layout position).
    static TweenPtr moveAnchored(GameObject& o, Vec2 to, float duration);
    static TweenPtr moveAnchoredX(GameObject& o, float x, float duration);
    static TweenPtr moveAnchoredY(GameObject& o, float y, float duration);
    // Local position of the pivot in the parent's space.
    static TweenPtr moveLocal(GameObject& o, Vec2 to, float duration);
    static TweenPtr moveLocalBy(GameObject& o, Vec2 delta, float duration);
    static TweenPtr moveWorld(GameObject& o, Vec2 to, float duration);
    static TweenPtr scale(GameObject& o, Vec3 to, float duration);
    static TweenPtr scale(GameObject& o, float to, float duration) {
        return scale(o, Vec3{to, to, to}, duration);
    }
    static TweenPtr rotate(GameObject& o, float degrees, float duration);
    static TweenPtr fade(Graphic& g, float alpha, float duration);
    static TweenPtr fade(CanvasGroup& g, float alpha, float duration);
    static TweenPtr fill(Image& image, float amount, float duration);
    // Whole-number count-up written through set.
    static TweenPtr counter(GameObject& target, int from, int to, float duration,
                            std::function<void(int)> set);
    static TweenPtr shakePosition(GameObject& o, float duration, float strength, int vibrato = 10,
                                  float randomness = 90.f, bool fadeOut = true);
    static int kill(GameObject& o, bool complete = false) { return manager().killByTarget(&o, complete); }
};

}  // namespace corvel
