#pragma once
// The fox mascot: walks in on the loading screen and idles, and strolls about the play
// screen, now and then doing a little hop.
#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/Task.h"

namespace corvel {

class SkeletonAnimation;
class GameObject;

class FoxController : public Component {
  public:
    static inline GameValue<FoxController*> ins;
    SkeletonAnimation* anim = nullptr;  // "1" walk, "4" idle, "5" hop

    // Durations of the stand-in animations.
    static constexpr float kWalk = 0.8f, kIdle = 2.0f, kHop = 1.2f;

    void LoadingAni();
    void GamePlayAni();
    bool flipped() const;

    // A fox object (its animation fitted to 260 x 200) under parent, with the controller.
    static FoxController* Build(GameObject* parent);

    void awake() override;
    void onDestroy() override;

  private:
    Task Loading();
    Task GamePlay(bool offscreen);
    Task IdleLoop();
    Task WalkingLoop();
    Task WalkTo(float x, float seconds);
    void Loop(const char* name);
    void SetFlip(bool flip);
    void StopAll();
    TaskHandle main_, idle_;
};

}  // namespace corvel
