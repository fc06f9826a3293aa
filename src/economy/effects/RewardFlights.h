#pragma once
// Reward icons flying to the header's counters and the rotate button through the shared
// launch effect. Cosmetic only: the credit is made by the caller, and without the effect or a
// target nothing flies.
#include <functional>

#include "engine/Math2D.h"

namespace corvel {

class GameObject;

struct RewardFlights {
    // num coin icons (clamped to 1..15) from start to the coin counter.
    static void Coins(int num, Vec2 startWorld);
    static void Money(int num, Vec2 startWorld);
    // Rotate-tool icons to the rotate button; done runs when the last one is back.
    static void Rotate(int num, Vec2 startWorld, std::function<void()> done);
    // The item burst (pushed out, then to the target) of count icons of a kind; onFirst runs
    // when the first lands, or at once when nothing can fly.
    static void ItemsToRotateButton(int count, Vec2 startWorld, std::function<void()> onFirst);
    static void CoinsBurst(int count, Vec2 startWorld, std::function<void()> onFirst);

    static GameObject* Find(const char* name);
};

}  // namespace corvel
