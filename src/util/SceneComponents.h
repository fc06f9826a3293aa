#pragma once
// Small self-contained scene components: blink, spin, move-and-hide, self-destruction,
// camera-dependent visibility and camera fitting.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math2D.h"
#include "engine/Tween.h"

namespace corvel {

// Blinks an image: white, fade to 0 and back to 1, every flickerInterval seconds.
class Flicker : public ComponentOf<Flicker> {
  public:
    float flickerInterval = 0.5f;
    float flickerSpeed = 1.f;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
    void onDisable() override;
    bool isBlinking() const { return blinking_; }

  private:
    float wait_ = 0;
    bool blinking_ = false;
    TweenPtr tween_;
};

// Adds 100 degrees per second about the y axis to its start rotation.
class Rotate : public ComponentOf<Rotate> {
  public:
    void start() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    Vec3 startEuler_{};
    float angle_ = 0;
};

// When enabled: jump to startLocalPos, move to the target's world position, then hide.
class AutoMove : public ComponentOf<AutoMove> {
  public:
    Vec2 startLocalPos{};
    ObjectRef target;
    float moveTime = 0.5f;
    void onEnable() override;
    void onDisable() override;

  private:
    TweenPtr tween_;
};

// Destroys (or hides) its object once every particle system below it has stopped.
class ParticleAutoDestruction : public ComponentOf<ParticleAutoDestruction> {
  public:
    bool isDestroy = true;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
};

// After destroyTime seconds: stop its tweens, spawn destroyFx at its place (itself gone in
// 1 s), destroy its object.
class M_AutoDestroy : public ComponentOf<M_AutoDestroy> {
  public:
    float destroyTime = 1.f;
    ObjectRef destroyFx;  // a template
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    float elapsed_ = 0;
    bool done_ = false;
};

// Shows the sibling "Box" only while the camera lies in front of the object.
class M_AutoHideByCamera : public ComponentOf<M_AutoHideByCamera> {
  public:
    // The object's forward, and the camera position, in a 3D sense kept as data.
    Vec3 forward{0, 0, 1};
    Vec3 cameraPosition{0, 0, -10};
    Vec3 objectPosition{};
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
    bool inView() const { return inView_; }

  private:
    bool inView_ = true;
};

// Fits the world camera's orthographic size to the screen shape.
class M_CameraFixed : public ComponentOf<M_CameraFixed> {
  public:
    void start() override;
    static float OrthoSizeFor(float screenW, float screenH, float currentSize, Vec2 reference);
};

}  // namespace corvel
