#pragma once
// Gift items the board puts on occupied cells: the gift block (a tap opens the lucky wheel; in
// area PHP it pops in and wobbles) and the fragment block (it carries a kind cycle; a tap
// opens the reward panel of its kind).
#include "engine/Component.h"
#include "engine/Math2D.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace corvel {

class FlyBoxRigConfig;

class GiftBlock : public Component {
  public:
    static constexpr const char* kTypeName = "GiftBlock";
    Vec3 restScale{1, 1, 1};

    void OnClick();
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

  private:
    Task Wobble();
    bool started_ = false;
};

class FragmentBlock : public Component {
  public:
    static constexpr const char* kTypeName = "FragmentBlock";
    FlyBoxRigConfig* rigConfig = nullptr;

    void OnClick();
    void awake() override;
    void onEnable() override;

  private:
    Task StepAfterFrame();
};

}  // namespace corvel
