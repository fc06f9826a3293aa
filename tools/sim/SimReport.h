#pragma once
// Figures of simulated rounds: one record per round, totals over a run, text and JSON output.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/game/PuzzleSimulation.h"
#include "economy/core/RewardLedger.h"

namespace corvel::sim {

// One round's figures (cash and coins credited, broken invariants seen) with its place in the run.
struct RoundRecord : FullRoundFigures {
    int index = 0;
    double wallSeconds = 0;
    // What the round's carriers showed and paid, the prize draws made in it, the ads shown and
    // the balances it ended on (full rounds only).
    std::map<std::string, CarrierTally> carriers;
    std::map<std::string, DrawTally> draws;
    int rewardedVideos = 0, interstitials = 0;
    std::int64_t moneyAfter = 0, coinsAfter = 0;

    nlohmann::json ToJson() const;
    static std::optional<RoundRecord> FromJson(const nlohmann::json& j, std::string* error);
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
    // A part of a sweep: block `shardIndex` (1-based) of `shardCount`; 0 for a whole run.
    int shardIndex = 0, shardCount = 0;
    // The run's own settings file (`--config`), as given, so runs can be told apart.
    std::string configName;
    nlohmann::json config;
};

struct Totals {
    double meanScore = 0, medianScore = 0;
    int maxScore = 0;
    std::int64_t placements = 0, lines = 0, cash = 0, coins = 0, frames = 0;
    std::int64_t coinsDropped = 0, boardCash = 0, boardCoins = 0;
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

// Carrier and draw figures of a run, folded over its rounds in round order.
struct RunTallies {
    std::map<std::string, CarrierTally> carriers;
    std::map<std::string, DrawTally> draws;
    std::int64_t rewardedVideos = 0, interstitials = 0;
};
RunTallies SumTallies(const RoundBlocks& rounds);

Totals Summarise(const RoundBlocks& rounds, const RunInfo& info);
void PrintText(const RoundBlocks& rounds, const RunInfo& info, const Totals& totals, bool perRound);
nlohmann::json ToJson(const RoundBlocks& rounds, const RunInfo& info, const Totals& totals, bool perRound);

// A run read back from its JSON (it must carry its rounds).
struct RunData {
    RunInfo info;
    RoundBlocks rounds;
};
std::optional<RunData> RunFromJson(const nlohmann::json& j, std::string* error);
// The parts of a sweep (`--shard I/N`, every I once, the same settings) as the one run they
// split: rounds in order, figures as one run with N jobs gives them.
std::optional<RunData> MergeShards(std::vector<RunData> parts, std::string* error);

}  // namespace corvel::sim
