#pragma once
// The puff of smoke when a block lands on a board cell.
#include "engine/Component.h"
#include "engine/TimerService.h"

namespace corvel {

class GameObject;
class SkeletonAnimation;

class CellSmoke : public Component {
  public:
    static constexpr float kWait = 0.5f;
    SkeletonAnimation* smoke = nullptr;

    // Activates, cancels a pending hide, plays "fangzhi_yanwu" once and hides after 0.5 s.
    void PlaySmoke();
    // The smoke child ("CellSmoke") of a board cell, set up on first use, then played.
    static void PlayOn(GameObject& cell);

    void awake() override;
    void onDestroy() override;

  private:
    TimerService::Id hide_ = 0;
};

}  // namespace corvel
