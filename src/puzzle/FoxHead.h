#pragma once
// The mascot's head wobbling: +5 degrees, five swings, back to rest, a pause, again.
#include <memory>

#include "engine/Component.h"

namespace corvel {

class TweenSequence;

class FoxHead : public Component {
  public:
    std::shared_ptr<TweenSequence> seq;  // the running wobble

    void onEnable() override;
    void onDisable() override;
};

}  // namespace corvel
