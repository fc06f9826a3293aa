#pragma once
// Rises from its place for a while, then hides.
#include "engine/Component.h"

namespace corvel {

class Come_up : public Component {
  public:
    float duration = 1;
    float speed = 10;
    float timer = 0;

    void onEnable() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
};

}  // namespace corvel
