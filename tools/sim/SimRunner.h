#pragma once
// A simulator mode: started once per process, then plays rounds by index.
#include <cstdint>
#include <memory>
#include <string>

#include "puzzle/PuzzleBot.h"
#include "sim/SimReport.h"

namespace corvel::sim {

struct RunnerOptions {
    std::uint64_t seed = 1;
    BotStrategy strategy = BotStrategy::Random;
    bool revive = false;
    std::string area = "USD";
    int maxPlacements = 1000000;
};

class RoundRunner {
  public:
    virtual ~RoundRunner() = default;
    virtual bool Start(const RunnerOptions& options, std::string* error) = 0;
    virtual RoundRecord PlayRound(int index) = 0;
};

// Each round draws from its own seed, so a round's figures do not depend on how rounds are
// split over jobs (the best score a revive is measured against still carries within a job).
inline std::uint64_t RoundSeed(std::uint64_t seed, int index) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(index + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::unique_ptr<RoundRunner> MakeFullRoundRunner();

}  // namespace corvel::sim
