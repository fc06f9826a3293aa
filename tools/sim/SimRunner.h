#pragma once
// A simulator mode: started once per process, then plays rounds by index.
#include <cstdint>
#include <memory>
#include <string>

#include "app/game/PuzzleSimulation.h"
#include "puzzle/PuzzleBot.h"
#include "sim/SimReport.h"

namespace corvel::sim {

struct RunnerOptions {
    std::uint64_t seed = 1;
    BotStrategy strategy = BotStrategy::Random;
    bool revive = false;
    std::string area = "USD";
    int maxPlacements = 1000000;
    bool rewardsOn = true;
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
    return PuzzleSimulation::RoundSeed(seed, index);
}

std::unique_ptr<RoundRunner> MakeFullRoundRunner();

}  // namespace corvel::sim
