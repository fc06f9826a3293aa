#pragma once
// The framework's random and clamp functions; every draw goes through the shared generator.
#include <algorithm>

#include "engine/Platform.h"

namespace corvel {

struct Math {
    // Uniform integer in [min, max], both ends included.
    static int Random(int min, int max) { return Platform::instance().rng().rangeInt(min, max); }
    // Uniform float in [min, max].
    static float Random(float min, float max) { return Platform::instance().rng().rangeFloat(min, max); }
    // True when a uniform integer in [0, 100] is below percent: Probably(50) holds 50 times in 101.
    static bool Probably(double percent) { return Random(0, 100) < percent; }
    static int Max(int a, int b) { return std::max(a, b); }
    template <typename T>
    static T Range(T value, T min, T max) {
        return value < min ? min : (value > max ? max : value);
    }
};

}  // namespace corvel
