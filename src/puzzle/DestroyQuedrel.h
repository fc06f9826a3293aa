#pragma once
// Shrinks to nothing in half a second and removes its object.
#include "engine/Component.h"

namespace corvel {

class DestroyQuedrel : public Component {
  public:
    static constexpr float kDuration = 0.5f;
    void onEnable() override;
};

}  // namespace corvel
