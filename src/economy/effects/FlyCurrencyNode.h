#pragma once
// One pooled reward icon of the fly-in effects: a root that moves, scales and fades (its canvas
// group), and an inner image that swings and grows on its own.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class Image;
class CanvasGroup;

class FlyCurrencyNode : public ComponentOf<FlyCurrencyNode> {
  public:
    static constexpr const char* kTypeName = "FlyCurrencyNode";

    ObjectRef icon;  // child object with the image

    // Sets the sprite and puts the image back in the middle of the node.
    void SetIcon(const std::string& sprite);
    GameObject* iconObject() const;
    Image* image() const;
    CanvasGroup& group();
    // Back to rest: no tweens, centred image at full size, node at scale 1, opaque.
    void ResetPose();

    // A node under parent with its image child ("FlyCurrencyNode/Icon").
    static GameObject* Build(GameObject* parent, const std::string& name = kTypeName, float size = 90.f);
};

}  // namespace corvel
