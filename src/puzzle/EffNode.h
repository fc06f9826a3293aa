#pragma once
// The burst of a landing block, taken from a pool and given back after it has played.
#include "engine/Component.h"

namespace corvel {

class GameObject;
class ParticleSystem;

class EffNode : public Component {
  public:
    ParticleSystem* particle = nullptr;

    // Under parent at its origin, unturned, scale 1; plays and goes back to its pool (or is
    // destroyed, when it came from none) after the given seconds.
    void PlayOnceDestory(GameObject* parent, float seconds);
    void Play();
    void Stop();

    void awake() override;
};

}  // namespace corvel
