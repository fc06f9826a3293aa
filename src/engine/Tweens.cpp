/*
 * Builds tweens on the shared manager from a getter, a setter, an end value or offset, and a
 * duration. The getter and setter capture a raw pointer to the object or component, so a tween
 * does not own what it moves. Before returning, each method sets the game object as the target,
 * the same pointer kill() searches by. Fades and fills work on a component, but still target the
 * game object that holds it.
 */
#include "engine/Tweens.h"

#include <optional>

namespace corvel {

TweenPtr Tweens::moveAnchored(GameObject& o, Vec2 to, float d) {
    GameObject* p = &o;
    auto t = manager().to<Vec2>([p] { return p->anchoredPosition(); },
                                [p](Vec2 v) { p->setAnchoredPosition(v); }, to, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::moveAnchoredX(GameObject& o, float x, float d) {
    GameObject* p = &o;
    auto t = manager().to<float>([p] { return p->anchoredPosition().x; },
                                 [p](float v) {
                                     // Reads y afresh at each step, so something else may move it
                                     // meanwhile: writing x = 5 while y has reached 30 stores {5,
                                     // 30}. An X and a Y tween can therefore run together.
                                     p->setAnchoredPosition({v, p->anchoredPosition().y});
                                 },
                                 x, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::moveAnchoredY(GameObject& o, float y, float d) {
    GameObject* p = &o;
    auto t = manager().to<float>([p] { return p->anchoredPosition().y; },
                                 [p](float v) {
                                     p->setAnchoredPosition({p->anchoredPosition().x, v});
                                 },
                                 y, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::moveLocal(GameObject& o, Vec2 to, float d) {
    GameObject* p = &o;
    auto t = manager().to<Vec2>([p] { return p->localPosition(); }, [p](Vec2 v) { p->setLocalPosition(v); },
                                to, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::moveLocalBy(GameObject& o, Vec2 delta, float d) {
    GameObject* p = &o;
    // Hands the manager an offset through by(), where moveLocal hands an end point to to().
    auto t = manager().by<Vec2>([p] { return p->localPosition(); }, [p](Vec2 v) { p->setLocalPosition(v); },
                                delta, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::moveWorld(GameObject& o, Vec2 to, float d) {
    GameObject* p = &o;
    auto t = manager().to<Vec2>([p] { return p->worldPosition(); }, [p](Vec2 v) { p->setWorldPosition(v); },
                                to, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::scale(GameObject& o, Vec3 to, float d) {
    GameObject* p = &o;
    auto t = manager().to<Vec3>([p] { return p->localScale(); }, [p](Vec3 v) { p->setLocalScale(v); }, to, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::rotate(GameObject& o, float deg, float d) {
    GameObject* p = &o;
    // The angle is a plain number with no shortest-way handling here: 350 to 10 runs back through
    // 180.
    auto t = manager().to<float>([p] { return p->localRotation(); }, [p](float v) { p->setLocalRotation(v); },
                                 deg, d);
    t->setTarget(p);
    return t;
}

TweenPtr Tweens::fade(Graphic& g, float a, float d) {
    Graphic* p = &g;
    auto t = manager().to<float>([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, a, d);
    t->setTarget(&g.gameObject());
    return t;
}

TweenPtr Tweens::fade(CanvasGroup& g, float a, float d) {
    CanvasGroup* p = &g;
    auto t = manager().to<float>([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, a, d);
    t->setTarget(&g.gameObject());
    return t;
}

TweenPtr Tweens::fill(Image& image, float amount, float d) {
    Image* p = &image;
    auto t =
        manager().to<float>([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, amount, d);
    t->setTarget(&image.gameObject());
    return t;
}

TweenPtr Tweens::counter(GameObject& target, int from, int to, float d, std::function<void(int)> set) {
    // A count moves by whole steps over many frames: the setter (text formatting, mostly)
    // runs when the shown number changes, not every frame.
    std::function<void(int)> shown;
    // An empty set leaves shown empty too; a wrapper around it would throw std::bad_function_call
    // when run.
    if (set)
        shown = [set = std::move(set), last = std::optional<int>{}](int v) mutable {
            // last starts empty, so the first value gets through, even 0. Steps 0, 0, 1, 1, 2 call
            // set three times.
            if (last == v) return;
            last = v;
            set(v);
        };
    auto t = manager().countFromTo(std::move(shown), from, to, d);
    t->setTarget(&target);
    return t;
}

TweenPtr Tweens::shakePosition(GameObject& o, float d, float strength, int vibrato, float randomness,
                               bool fadeOut) {
    GameObject* p = &o;
    // Writes localPosition, as moveLocal does, so the two running together on one object overwrite
    // each other.
    auto t = manager().shake([p] { return p->localPosition(); }, [p](Vec2 v) { p->setLocalPosition(v); }, d,
                             strength, vibrato, randomness, fadeOut);
    t->setTarget(p);
    return t;
}

}  // namespace corvel
