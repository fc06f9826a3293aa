#pragma once
// The round spotlight: a hole as wide as the target's diagonal, which can close in on the
// target from a larger circle.
#include "puzzle/GuideBase.h"

namespace corvel {

class CircleGuide : public ComponentOf<CircleGuide, GuideBase> {
  public:
    // Centre on the target and set the radius to half its diagonal.
    void Guide(GameObject* canvas, GameObject* target) override;
    // As above, then start the hole at scale x radius and shrink it to the radius over time s.
    void Guide(GameObject* canvas, GameObject* target, float scale, float time);

    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

    float radius() const { return radius_; }
    bool animating() const { return animating_; }

  private:
    float radius_ = 0;
    float startRadius_ = 0;
    float time_ = 0;
    float t_ = 0;
    bool animating_ = false;
};

}  // namespace corvel
