#pragma once
// Small flights over the board that carry no reward of their own: the golden butterflies that
// head for the butterfly gauge, and the flowers and score tokens of a clear. Pooled.
#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class GameObject;

class FlyingButterfly : public Component {
  public:
    static constexpr const char* kTypeName = "FlyingButterfly";
    static constexpr const char* kPoolButterfly = "Carrier.GoldButterfly";
    static constexpr const char* kPoolFlower = "Carrier.Flower";
    static constexpr const char* kPoolToken = "Carrier.ScoreToken";

    Vec2 target;
    float seconds = 0.8f;

    // One flight of that kind under layer, from -> to; the icon goes back to its pool on arrival.
    static GameObject* Launch(const char* kind, GameObject& layer, Vec2 fromWorld, Vec2 toWorld,
                              float seconds);
    static void RegisterPools();
};

}  // namespace corvel
