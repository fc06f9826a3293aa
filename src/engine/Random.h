#pragma once
// The one random generator every draw in the game uses. Seedable so headless runs repeat.
#include <cstdint>
#include <random>

namespace corvel {

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 0x5eed) : engine_(seed), seed_(seed) {}

    void seed(std::uint64_t s) {
        engine_.seed(s);
        seed_ = s;
    }
    std::uint64_t seedValue() const { return seed_; }

    // Uniform integer in [lo, hi], both ends included; lo > hi returns lo.
    int rangeInt(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi)(engine_);
    }
    // Uniform float in [lo, hi].
    float rangeFloat(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * static_cast<float>(unit());
    }
    // Uniform double in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    std::uint64_t next() { return engine_(); }

    std::mt19937_64& engine() { return engine_; }

  private:
    std::mt19937_64 engine_;
    std::uint64_t seed_;
};

}  // namespace corvel
