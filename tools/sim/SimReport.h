#pragma once
// Figures of simulated rounds: one record per round, totals over a run, text and JSON output.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace corvel::sim {

struct RoundRecord {
    int index = 0;
    int score = 0;
    int placements = 0;
    int cellsPlaced = 0;
    int lines = 0;
    int turns = 0;
    bool revived = false;
    std::int64_t cash = 0;   // money units credited
    std::int64_t coins = 0;  // coins credited
    std::int64_t frames = 0;
    double wallSeconds = 0;
    int violations = 0;     // broken invariants seen in the round
    std::string violation;  // the first of them

    nlohmann::json ToJson() const;
    // One line of numbers (the violation text last), for passing records between processes.
    std::string ToLine() const;
    static std::optional<RoundRecord> FromLine(const std::string& line);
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
    int revives = 0, violations = 0;
    double roundWallSeconds = 0;  // sum over rounds (one core's work)
    double roundsPerSecond = 0;   // rounds / run wall time
    double roundsPerCoreSecond = 0;
    double placementsPerSecond = 0;
};

Totals Summarise(const std::vector<RoundRecord>& rounds, const RunInfo& info);
void PrintText(const std::vector<RoundRecord>& rounds, const RunInfo& info, const Totals& totals,
               bool perRound);
nlohmann::json ToJson(const std::vector<RoundRecord>& rounds, const RunInfo& info, const Totals& totals,
                      bool perRound);

}  // namespace corvel::sim
