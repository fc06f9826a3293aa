#pragma once
// Swaps a skeletal animation to the market's asset when it starts (once the board exists), then
// loops the market's animation on track 0.
#include <string>

#include "engine/Component.h"
#include "engine/Task.h"
#include "player/Area.h"
#include "shell/RigConfig.h"

namespace corvel {

class ChangeRig : public ComponentOf<ChangeRig> {
  public:
    RigConfig rigConfig;
    std::string animName_en;
    std::string animName_php;
    std::string animName_id;

    const std::string& AnimFor(Area area) const;
    void start() override;

  private:
    Task Apply();
};

}  // namespace corvel
