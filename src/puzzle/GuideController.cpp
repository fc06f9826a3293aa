/*
 * Points a mask at a control with either a rectangular or a round hole. Each request first goes
 * through Prepare, which picks the material and records the target, and then the hole is placed:
 * the rectangle is written straight into its material, while the circle is handed to CircleGuide
 * on the same object. The mask and the CircleGuide are added to the object on first use if it
 * lacks them.
 */
#include "puzzle/GuideController.h"

#include <cmath>

#include "engine/Log.h"
#include "puzzle/CircleGuide.h"

namespace corvel {

CircleGuide& GuideController::Circle() {
    auto* c = gameObject().getComponent<CircleGuide>();
    return c ? *c : *gameObject().addComponent<CircleGuide>();
}

bool GuideController::Prepare(GameObject* target, GuideType type) {
    // Both materials are needed even for a single shape, since both get their hole kind below. A
    // failure leaves the mask, target and type untouched.
    if (!rectMaterial || !circleMaterial) {
        Debug::LogError("材质未赋值");
        return false;
    }
    auto* mask = gameObject().getComponent<GuideMaskImage>();
    if (!mask) mask = gameObject().addComponent<GuideMaskImage>();
    rectMaterial->hole = GuideHole::Rect;
    circleMaterial->hole = GuideHole::Circle;
    mask->material = type == GuideType::Rect ? rectMaterial : circleMaterial;
    mask->canvas = canvas;
    // With a null target the mask falls back to letting touches through the drawn hole.
    mask->touchHole = target;
    target_ = target;
    type_ = type;
    return true;
}

void GuideController::Guide(GameObject* target, GuideType type) {
    if (!Prepare(target, type)) return;
    if (type == GuideType::Circle) {
        Circle().Guide(canvas.get(), target);
        return;
    }
    // The rectangle hole is the target's rectangle, without an opening animation.
    if (!target) return;
    // Corners (100, 200), (100, 260), (300, 260) and (300, 200) give the centre (200, 230) and the
    // size 200 by 60.
    const auto corners = GuideBase::CanvasCorners(canvas.get(), *target);
    const Vec2 mid = (corners[0] + corners[2]) * 0.5f;
    rectMaterial->SetVector("_Center", Vec3{mid.x, mid.y, 0});
    rectMaterial->SetVector(
        "_Size", Vec3{std::abs(corners[3].x - corners[0].x), std::abs(corners[1].y - corners[0].y), 0});
}

void GuideController::Guide(GameObject* target, GuideType type, float scale, float time) {
    // Scale and time apply to the circle alone; a rectangle drops them and appears at once.
    if (type != GuideType::Circle) {
        Guide(target, type);
        return;
    }
    if (!Prepare(target, type)) return;
    Circle().Guide(canvas.get(), target, scale, time);
}

bool GuideController::IsRaycastLocationValid(Vec2 world) const {
    const GameObject* t = target_.get();
    return !t || !t->containsWorldPoint(world);
}

}  // namespace corvel
