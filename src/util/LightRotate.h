#pragma once
// Turns slowly about the view axis; an optional child turns the other way, twice as fast.
#include "engine/Component.h"

namespace corvel {

class GameObject;

class LightRotate : public Component {
  public:
    float speed = 10;  // degrees per second
    GameObject* childTf = nullptr;

    bool wantsUpdate() const override { return true; }
    void update(float dt) override;
};

}  // namespace corvel
