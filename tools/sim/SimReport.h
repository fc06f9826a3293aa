#pragma once
// Figures of simulated rounds: one record per round, totals over a run, text and JSON output.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game/PuzzleSimulation.h"

namespace corvel::sim {

// One round's figures (cash and coins credited, broken invariants seen) with its place in the run.
struct RoundRecord : FullRoundFigures {
    int index = 0;
    double wallSeconds = 0;

    nlohmann::json ToJson() const;
};

struct RunInfo {
    std::string mode;  // "full" or "rules-only"
    int games = 0;
    std::uint64_t seed = 0;
    std::string strategy;
    std::string area;
    bool revive = false;
    int jobs = 1;
    double wallSeconds = 0;  // whole run, all jobs
};

struct Totals {
    double meanScore = 0, medianScore = 0;
    int maxScore = 0;
    std::int64_t placements = 0, lines = 0, cash = 0, coins = 0, frames = 0;
    std::int64_t coinsDropped = 0, boardCash = 0, boardCoins = 0;
    std::map<std::string, CarrierTally> carriers;  // summed over every round of every job
    int revives = 0, violations = 0;
    double roundWallSeconds = 0;  // sum over rounds (one core's work)
    double roundsPerSecond = 0;   // rounds / run wall time
    double roundsPerCoreSecond = 0;
    double placementsPerSecond = 0;
};

// The rounds of a run in round order, one block per job: the blocks are read where they were
// filled, never joined into one list while the run's clock runs.
struct RoundBlocks {
    std::vector<std::vector<RoundRecord>> blocks;

    std::size_t size() const;
    template <typename F>
    void ForEach(F&& f) const {
        for (const auto& block : blocks)
            for (const auto& r : block) f(r);
    }
};

Totals Summarise(const RoundBlocks& rounds, const RunInfo& info);
void PrintText(const RoundBlocks& rounds, const RunInfo& info, const Totals& totals, bool perRound);
nlohmann::json ToJson(const RoundBlocks& rounds, const RunInfo& info, const Totals& totals, bool perRound);

}  // namespace corvel::sim
