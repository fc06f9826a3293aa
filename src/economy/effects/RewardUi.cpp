/*
 * Creates scene objects for the reward screens and sets their components from the arguments. Node
 * is the base that the other builders use for placing and sizing, and each adds its component on
 * top. They return the object or component for further changes, while the object itself hangs
 * under the given parent.
 */
#include "economy/effects/RewardUi.h"

#include "engine/Particles.h"
#include "engine/Scene.h"

namespace corvel::rewardui {

GameObject* Node(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    // The parent supplies the scene, so it must not be null.
    GameObject* o = parent->scene().createObject(name, parent);
    o->setAnchoredPosition(pos);
    o->setSize(size);
    return o;
}

GameObject* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                    Vec2 size, Color color) {
    GameObject* o = Node(parent, name, pos, size);
    auto* im = o->addComponent<Image>();
    im->sprite = sprite;
    im->color = color;
    // Pictures are decoration and let taps through to what lies behind them.
    im->raycastTarget = false;
    return o;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size,
            int fontSize, Color color) {
    GameObject* o = Node(parent, name, pos, size);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    // The requested size is the upper limit and half of it the lower one, so a label of 56 may
    // shrink to 28 to fit its box.
    t->bestFit = true;
    t->maxSize = fontSize;
    t->minSize = fontSize / 2;
    return t;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                   const std::string& label, Vec2 pos, Vec2 size, int fontSize) {
    GameObject* o = Node(parent, name, pos, size);
    auto* im = o->addComponent<Image>();
    // Unlike in Picture, raycastTarget is left alone here, as the button needs its image to
    // receive taps.
    im->sprite = sprite;
    auto* b = o->addComponent<Button>();
    if (!label.empty()) {
        Text* t = Label(o, "Text", label, {}, size, fontSize);
        // Stretching replaces the size given to Label just above.
        t->gameObject().stretchToParent({-60.f, 0});  // clear of the button's rounded ends
        t->FitOnOneLine();
    }
    return b;
}

GameObject* Fill(GameObject* o) {
    // Null is passed straight back, so calls can be nested without a check.
    if (o) o->stretchToParent();
    return o;
}

std::string Banknote(Area area) {
    // Areas other than ID and PHP get dollars. ResConfig is not consulted here, unlike for the
    // flying money icons.
    return area == Area::ID ? "cash_id" : area == Area::PHP ? "cash_php" : "cash_usd";
}

ParticleSystem* Emitter(GameObject* parent, const std::string& name, const std::string& sprite, Vec2 pos,
                        const EmitterLook& look) {
    // Nothing here starts the system; the caller plays it. The look is copied field by field, so
    // it may be a temporary.
    auto* ps = Node(parent, name, pos, {10, 10})->addComponent<ParticleSystem>();
    ps->sprite = sprite;
    ps->loop = look.loop;
    ps->burstCount = look.burstCount;
    ps->ratePerSecond = look.ratePerSecond;
    ps->duration = look.duration;
    ps->lifetime = look.lifetime;
    ps->speedMin = look.speedMin;
    ps->speedMax = look.speedMax;
    ps->spreadDegrees = look.spreadDegrees;
    ps->gravity = look.gravity;
    ps->sizeMin = look.sizeMin;
    ps->sizeMax = look.sizeMax;
    ps->endScale = look.endScale;
    ps->aspect = look.aspect;
    ps->startColor = look.startColor;
    ps->endColor = look.endColor;
    return ps;
}

}  // namespace corvel::rewardui
