/*
 * Gives single scene objects small behaviours driven by frame updates or by being enabled. Timed
 * ones add dt to a counter and act when it reaches a limit; Flicker and AutoMove keep their tween
 * so that onDisable can kill it.
 */
#include "util/SceneComponents.h"

#include <vector>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Tweens.h"

namespace corvel {

void Flicker::update(float dt) {
    // The wait stands still during a blink, so a full cycle is flickerInterval plus flickerSpeed:
    // 0.5 + 1 = 1.5 s with the defaults.
    if (blinking_) return;
    wait_ += dt;
    if (wait_ < flickerInterval) return;
    wait_ = 0;
    auto* image = gameObject().getComponent<Image>();
    if (!image) return;
    image->color = Color::white();
    blinking_ = true;
    const float half = flickerSpeed / 2;
    auto seq = Tweens::sequence();
    seq->append(Tweens::fade(*image, 0.f, half));
    seq->append(Tweens::fade(*image, 1.f, half));
    seq->onComplete([this] { blinking_ = false; });
    seq->setTarget(&gameObject());
    tween_ = seq;
}

// A blink cut short could leave the image half faded, so the colour is put back. blinking_ must be
// cleared too, or update would keep returning early after the object is enabled again.
void Flicker::onDisable() {
    if (tween_) tween_->kill();
    tween_.reset();
    blinking_ = false;
    wait_ = 0;
    if (auto* image = gameObject().getComponent<Image>()) image->color = Color::white();
}

void Rotate::start() {
    startEuler_ = gameObject().localEuler();
}

void Rotate::update(float dt) {
    // The angle is summed apart and added to the start rotation each frame, so 0.5 s gives 50
    // degrees and the other two axes keep their start values.
    angle_ += 100.f * dt;
    Vec3 e = startEuler_;
    e.y += angle_;
    gameObject().setLocalEuler(e);
}

void AutoMove::onEnable() {
    gameObject().setLocalPosition(startLocalPos);
    GameObject* t = target.get();
    // Without a live target the object stays at startLocalPos and remains active.
    if (!t) return;
    GameObject* self = &gameObject();
    ObjectRef ref(self);
    tween_ = Tweens::moveWorld(*self, t->worldPosition(), moveTime);
    tween_->onComplete([ref] {
        if (GameObject* o = ref.get()) o->setActive(false);
    });
}

void AutoMove::onDisable() {
    if (tween_) tween_->kill();
    tween_.reset();
}

void ParticleAutoDestruction::update(float) {
    std::vector<ParticleSystem*> systems;
    gameObject().getComponentsInChildren<ParticleSystem>(systems, true);
    // With no particle system below the object nothing is alive, so it goes on the first update.
    for (auto* s : systems)
        if (s->isAlive()) return;
    if (isDestroy)
        Engine::instance().scene().destroy(&gameObject());
    else
        gameObject().setActive(false);
}

void M_AutoDestroy::update(float dt) {
    // A negative destroyTime keeps the object for good; 0 removes it on the first update.
    if (done_ || destroyTime < 0) return;
    elapsed_ += dt;
    if (elapsed_ < destroyTime) return;
    done_ = true;
    auto& engine = Engine::instance();
    engine.tweens().killByTarget(&gameObject(), false);
    if (GameObject* fx = destroyFx.get()) {
        GameObject* spawned = engine.scene().instantiate(*fx, gameObject().parent());
        spawned->setWorldPosition(gameObject().worldPosition());
        spawned->setActive(true);
        auto* d = spawned->getComponent<M_AutoDestroy>();
        if (!d) d = spawned->addComponent<M_AutoDestroy>();
        d->destroyTime = 1.f;
        // Cleared so that the effect does not spawn another effect when its own second is over.
        d->destroyFx = ObjectRef{};
    }
    engine.scene().destroy(&gameObject());
}

void M_AutoHideByCamera::update(float) {
    const Vec3 off = cameraPosition - objectPosition;
    // Dot product of the forward and the offset to the camera. With the default fields it is 1 *
    // -10 = -10, so the box is hidden.
    const bool front = off.x * forward.x + off.y * forward.y + off.z * forward.z > 0;
    if (GameObject* parent = gameObject().parent())
        if (GameObject* box = parent->find("Box")) box->setActive(front);
    inView_ = front;
}

// Screens up to 1.5 times as tall as wide use a fixed base: 1536 x 2048 gives 7.4 * 1152 / 1536 =
// 5.55. Taller ones scale the current size, which stays the same when the screen has the
// reference's shape.
float M_CameraFixed::OrthoSizeFor(float w, float h, float current, Vec2 reference) {
    if (w <= 0) return current;
    if (h / w <= 1.5f) return 7.4f * (1080.f * h / 1920.f) / w;
    return current * (reference.x * h / reference.y) / w;
}

void M_CameraFixed::start() {
    Scene& s = Engine::instance().scene();
    s.setCameraOrthoSize(
        OrthoSizeFor(s.screenSize().x, s.screenSize().y, s.cameraOrthoSize(), s.referenceResolution()));
}

}  // namespace corvel
