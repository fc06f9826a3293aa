/*
 * Sizes a round hole to the target and, on request, shrinks it there frame by frame through the
 * material's "_Slider" value. The timed overload first runs the plain one, which supplies the
 * final radius.
 */
#include "puzzle/CircleGuide.h"

#include <cmath>

namespace corvel {

void CircleGuide::Guide(GameObject* canvas, GameObject* target) {
    // Stops a running shrink, so that update does not overwrite the new radius.
    animating_ = false;
    GuideBase::Guide(canvas, target);
    GuideMaterial* m = Material();
    if (!m || !target) return;
    const auto corners = CanvasCorners(canvas, *target);
    const float height = corners[1].y - corners[0].y;
    const float width = corners[3].x - corners[0].x;
    // Half the diagonal: a 30 by 40 target gives 25.
    radius_ = std::sqrt(width * width + height * height) * 0.5f;
    m->SetFloat("_Slider", radius_);
}

void CircleGuide::Guide(GameObject* canvas, GameObject* target, float scale, float time) {
    Guide(canvas, target);
    GuideMaterial* m = Material();
    if (!m || !target) return;
    startRadius_ = scale * radius_;
    m->SetFloat("_Slider", startRadius_);
    time_ = time;
    t_ = 0;
    // update divides by time_, so zero or less jumps straight to the final radius.
    if (time_ <= 0) {
        m->SetFloat("_Slider", radius_);
        return;
    }
    animating_ = true;
}

void CircleGuide::update(float dt) {
    if (!animating_) return;
    GuideMaterial* m = Material();
    if (!m) {
        animating_ = false;
        return;
    }
    t_ += dt / time_;
    if (t_ >= 1.f) {
        t_ = 1.f;
        animating_ = false;
    }
    m->SetFloat("_Slider", startRadius_ + (radius_ - startRadius_) * t_);
}

}  // namespace corvel
