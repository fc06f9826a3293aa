/*
 * Shakes the view by moving the scene's camera offset at random for setShakeTime seconds. Enabling
 * starts a run, update() counts it down and then disables the component, and onDisable() puts the
 * view back to rest.
 */
#include "puzzle/ShakeCamera.h"

#include "engine/Engine.h"
#include "engine/Platform.h"

namespace corvel {

void ShakeCamera::onEnable() {
    remaining_ = setShakeTime;
    // Already above 1/45 s, about 0.022, so at the default rate the first update jitters at once.
    stepTimer_ = 0.03f;
    shakeSteps = 0;
}

void ShakeCamera::onDisable() {
    viewport = Rect{0, 0, 1, 1};
    Apply();
}

void ShakeCamera::update(float dt) {
    if (!enabled()) return;
    remaining_ -= dt;
    if (remaining_ <= 0) {
        setEnabled(false);
        return;
    }
    stepTimer_ += dt;
    if (stepTimer_ > 1.f / shakeFps) {
        stepTimer_ = 0;
        Rng& rng = Platform::instance().rng();
        const float r1 = static_cast<float>(rng.unit());
        const float r2 = static_cast<float>(rng.unit());
        // With the defaults, a draw of 0 gives -0.005, 0.5 gives 0 and 1 would give 0.005.
        viewport = Rect{shakeDelta * (shakeLevel * r1 - 1.f), shakeDelta * (shakeLevel * r2 - 1.f), 1, 1};
        ++shakeSteps;
        Apply();
    }
}

void ShakeCamera::Apply() {
    // A viewport moved by a fraction of the screen moves the picture by that fraction.
    Scene& scene = Engine::instance().scene();
    const Vec2 size = scene.canvasSize();
    scene.setCameraOffset({viewport.x * size.x, viewport.y * size.y});
}

}  // namespace corvel
