#pragma once
// Jitters the view for half a second after a clear of two or more lines.
#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class ShakeCamera : public ComponentOf<ShakeCamera> {
  public:
    static constexpr const char* kTypeName = "ShakeCamera";

    float shakeLevel = 2.f;
    float setShakeTime = 0.5f;
    float shakeFps = 45.f;
    float shakeDelta = 0.005f;

    // Normalised viewport of the camera: origin and size.
    Rect viewport{0, 0, 1, 1};
    int shakeSteps = 0;  // jitter steps since switched on

    void awake() override { setEnabled(false); }
    void onEnable() override;
    void onDisable() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    void Apply();
    float remaining_ = 0;
    float stepTimer_ = 0;
};

}  // namespace corvel
