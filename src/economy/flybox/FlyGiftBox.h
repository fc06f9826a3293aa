#pragma once
// The flying gift box: floats up the play screen for 30 s, swinging sideways, every 10 s after
// the last flight; a tap opens the lucky wheel (or, in area USD, the reward panel of its kind).
#include "economy/flybox/FlyBoxRigConfig.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TimerService.h"
#include "engine/Tween.h"
#include "ports/RoundEvents.h"

namespace corvel {

class Button;

// A round that starts or ends lands the box at the bottom with no flight pending.
class FlyGiftBox : public Component, public RoundListener {
  public:
    static constexpr const char* kTypeName = "FlyGiftBox";
    static inline thread_local FlyGiftBox* ins = nullptr;

    Button* button = nullptr;
    ObjectRef topAnchor, bottomAnchor, leftAnchor, rightAnchor;
    FlyBoxRigConfig* rigConfig = nullptr;
    bool isFly = false;
    bool isNext = true;
    float timerDuration = 10.f;
    int flights = 0;  // flights started (tests and the simulator)

    // Starts a flight now.
    void Fly_2();
    // A flight after the given seconds.
    void Fly(float seconds);
    // Back at the bottom, no flight pending.
    void Stop();
    void OnClick();
    bool flightPending() const;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void OnRoundStarted(const RoundStarted&) override { Stop(); }
    void OnRoundEnded(const RoundEnded&) override { Stop(); }

  private:
    void ApplyLook();
    TimerService::Id loopTimer_ = 0;
    TweenPtr rise_, glide_;
};

}  // namespace corvel
