#pragma once
// Attention and pop-in animations shared by the reward buttons and windows.
#include <memory>

#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

struct RewardAnims {
    // After 0.5 s: to peak in 0.2 s, to 1 in 0.15 s, to second in 0.15 s, to 1 in 0.1 s (ease in-out
    // sine), back and forth without end. Returns the running sequence.
    static std::shared_ptr<TweenSequence> Pulse(GameObject& o, float peak, float second);
    // Stops a pulse and puts the object back at scale 1.
    static void StopPulse(GameObject& o, std::shared_ptr<TweenSequence>& running);
    // Scale 0 -> 1 in seconds with an overshoot ease.
    static TweenPtr PopIn(GameObject& o, float seconds, float overshoot);
};

}  // namespace corvel
