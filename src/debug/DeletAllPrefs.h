#pragma once
// The wipe component: when its object starts, every key of the engine's store is deleted.
// A developer's tool for starting over as a new player; the debug console has the same button.
#include "engine/Component.h"

namespace corvel {

class DeletAllPrefs : public Component {
  public:
    void start() override;
};

}  // namespace corvel
