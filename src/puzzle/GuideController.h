#pragma once
// Chooses a rectangular or a round spotlight for the mask picture and lets touches reach the
// highlighted control only.
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "puzzle/GuideBase.h"

namespace corvel {

class CircleGuide;

enum class GuideType { Rect = 0, Circle = 1 };

class GuideController : public ComponentOf<GuideController> {
  public:
    std::shared_ptr<GuideMaterial> rectMaterial;
    std::shared_ptr<GuideMaterial> circleMaterial;
    ObjectRef canvas;  // the scene root when none

    // Swaps the mask's material for the type and puts the hole on the target. Both materials
    // must be assigned.
    void Guide(GameObject* target, GuideType type);
    // The round spotlight closing in from scale x its radius over time seconds.
    void Guide(GameObject* target, GuideType type, float scale, float time);

    // True when a touch at this point lands on the mask (no target, or outside the target).
    bool IsRaycastLocationValid(Vec2 world) const;
    GameObject* target() const { return target_.get(); }
    GuideType type() const { return type_; }

  private:
    bool Prepare(GameObject* target, GuideType type);
    CircleGuide& Circle();
    ObjectRef target_;
    GuideType type_ = GuideType::Circle;
};

}  // namespace corvel
