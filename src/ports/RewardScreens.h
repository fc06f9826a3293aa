#pragma once
// Whether a reward is on screen, for prompts that must not cover one (the rating prompt).
#include "ports/Port.h"

namespace corvel {

class RewardScreensService {
  public:
    virtual ~RewardScreensService() = default;
    virtual bool WheelRunning() = 0;
    // The scratch-card screen has finished setting up and is open.
    virtual bool ScratchCardOpen() = 0;
    virtual bool QuickCashOutTipShown() = 0;
};

// Without those features nothing is on screen.
class NullRewardScreensService final : public RewardScreensService {
  public:
    bool WheelRunning() override { return false; }
    bool ScratchCardOpen() override { return false; }
    bool QuickCashOutTipShown() override { return false; }
};

using RewardScreensPort = Port<RewardScreensService, NullRewardScreensService>;

}  // namespace corvel
