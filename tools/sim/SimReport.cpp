#include "sim/SimReport.h"

#include <algorithm>
#include <cstdio>

namespace corvel::sim {

namespace {

nlohmann::json CarrierJson(const CarrierTally& t) {
    return {{"shown", t.shown}, {"payouts", t.payouts}, {"coins", t.coins}, {"cash", t.money}, {"tools", t.tools}};
}

nlohmann::json CarriersJson(const std::map<std::string, CarrierTally>& carriers) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, t] : carriers) j[name] = CarrierJson(t);
    return j;
}

void Add(CarrierTally& to, const CarrierTally& t) {
    to.shown += t.shown;
    to.payouts += t.payouts;
    to.coins += t.coins;
    to.money += t.money;
    to.tools += t.tools;
}

double PerRound(std::int64_t v, std::size_t rounds) {
    return rounds == 0 ? 0.0 : static_cast<double>(v) / static_cast<double>(rounds);
}

}  // namespace

nlohmann::json RoundRecord::ToJson() const {
    nlohmann::json j = {{"round", index},
                        {"score", score},
                        {"placements", placements},
                        {"cellsPlaced", cellsPlaced},
                        {"lines", lines},
                        {"turns", turns},
                        {"revived", revived},
                        {"cash", cash},
                        {"coins", coins},
                        {"coinsDropped", coinsDropped},
                        {"board", {{"cash", boardCash}, {"coins", boardCoins}}},
                        {"carriers", CarriersJson(carriers)},
                        {"frames", frames},
                        {"wallSeconds", wallSeconds},
                        {"violations", violations}};
    if (!violation.empty()) j["violation"] = violation;
    return j;
}

std::size_t RoundBlocks::size() const {
    std::size_t n = 0;
    for (const auto& block : blocks) n += block.size();
    return n;
}

Totals Summarise(const RoundBlocks& rounds, const RunInfo& info) {
    Totals t;
    if (rounds.size() == 0) return t;
    std::vector<int> scores;
    scores.reserve(rounds.size());
    double sum = 0;
    rounds.ForEach([&](const RoundRecord& r) {
        scores.push_back(r.score);
        sum += r.score;
        t.maxScore = std::max(t.maxScore, r.score);
        t.placements += r.placements;
        t.lines += r.lines;
        t.cash += r.cash;
        t.coins += r.coins;
        t.coinsDropped += r.coinsDropped;
        t.boardCash += r.boardCash;
        t.boardCoins += r.boardCoins;
        for (const auto& [name, c] : r.carriers) Add(t.carriers[name], c);
        t.frames += r.frames;
        t.revives += r.revived ? 1 : 0;
        t.violations += r.violations;
        t.roundWallSeconds += r.wallSeconds;
    });
    std::sort(scores.begin(), scores.end());
    const std::size_t n = scores.size();
    t.meanScore = sum / static_cast<double>(n);
    t.medianScore = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2.0;
    if (info.wallSeconds > 0) {
        t.roundsPerSecond = static_cast<double>(n) / info.wallSeconds;
        t.placementsPerSecond = static_cast<double>(t.placements) / info.wallSeconds;
    }
    if (t.roundWallSeconds > 0) t.roundsPerCoreSecond = static_cast<double>(n) / t.roundWallSeconds;
    return t;
}

void PrintText(const RoundBlocks& rounds, const RunInfo& info, const Totals& t, bool perRound) {
    const bool full = info.mode == "full";
    if (perRound) {
        rounds.ForEach([full](const RoundRecord& r) {
            std::printf("round %d: score %d, placements %d, lines %d, turns %d%s", r.index + 1, r.score,
                        r.placements, r.lines, r.turns, r.revived ? ", revived" : "");
            if (full)
                std::printf(", cash %lld, coins %lld, coins dropped %lld, frames %lld", static_cast<long long>(r.cash),
                            static_cast<long long>(r.coins), static_cast<long long>(r.coinsDropped),
                            static_cast<long long>(r.frames));
            std::printf(", %.4f s%s%s\n", r.wallSeconds, r.violations ? ", BROKEN: " : "",
                        r.violation.c_str());
        });
    }
    std::printf("%s: %zu rounds, seed %llu, strategy %s, area %s%s, %d job%s\n", info.mode.c_str(),
                rounds.size(), static_cast<unsigned long long>(info.seed), info.strategy.c_str(),
                info.area.c_str(), info.revive ? ", revive" : "", info.jobs, info.jobs == 1 ? "" : "s");
    std::printf("score: mean %.1f, median %.1f, max %d\n", t.meanScore, t.medianScore, t.maxScore);
    std::printf("placements %lld, lines %lld, revives %d", static_cast<long long>(t.placements),
                static_cast<long long>(t.lines), t.revives);
    if (full)
        std::printf(", cash credited %lld, coins credited %lld, coins dropped at the cap %lld, frames %lld",
                    static_cast<long long>(t.cash), static_cast<long long>(t.coins),
                    static_cast<long long>(t.coinsDropped), static_cast<long long>(t.frames));
    std::printf("\n");
    if (full && rounds.size() != 0) {
        std::printf("per round: cash %.2f, coins credited %.1f, coins dropped at the cap %.1f\n",
                    PerRound(t.cash, rounds.size()), PerRound(t.coins, rounds.size()),
                    PerRound(t.coinsDropped, rounds.size()));
        // What each reward carrier showed and paid; the board's own line cash and coins apart.
        std::printf("board: cash %lld, coins %lld\n", static_cast<long long>(t.boardCash),
                    static_cast<long long>(t.boardCoins));
        for (const auto& [name, c] : t.carriers)
            std::printf("carrier %s: shown %d, paid %d times, coins %lld, cash %lld, tools %lld\n", name.c_str(),
                        c.shown, c.payouts, static_cast<long long>(c.coins), static_cast<long long>(c.money),
                        static_cast<long long>(c.tools));
    }
    std::printf("wall %.3f s, %.1f rounds/s (%.1f per core), %.0f placements/s\n", info.wallSeconds,
                t.roundsPerSecond, t.roundsPerCoreSecond, t.placementsPerSecond);
    if (t.violations) std::printf("BROKEN INVARIANTS: %d\n", t.violations);
}

nlohmann::json ToJson(const RoundBlocks& rounds, const RunInfo& info, const Totals& t, bool perRound) {
    nlohmann::json j;
    j["mode"] = info.mode;
    j["games"] = rounds.size();
    j["seed"] = info.seed;
    j["strategy"] = info.strategy;
    j["area"] = info.area;
    j["revive"] = info.revive;
    j["jobs"] = info.jobs;
    j["totals"] = {
        {"score", {{"mean", t.meanScore}, {"median", t.medianScore}, {"max", t.maxScore}}},
        {"placements", t.placements},
        {"lines", t.lines},
        {"revives", t.revives},
        {"cash", t.cash},
        {"coins", t.coins},
        {"coinsDropped", t.coinsDropped},
        {"cashPerRound", PerRound(t.cash, rounds.size())},
        {"coinsPerRound", PerRound(t.coins, rounds.size())},
        {"coinsDroppedPerRound", PerRound(t.coinsDropped, rounds.size())},
        {"board", {{"cash", t.boardCash}, {"coins", t.boardCoins}}},
        {"carriers", CarriersJson(t.carriers)},
        {"frames", t.frames},
        {"violations", t.violations},
        {"wallSeconds", info.wallSeconds},
        {"roundsPerSecond", t.roundsPerSecond},
        {"roundsPerCoreSecond", t.roundsPerCoreSecond},
        {"placementsPerSecond", t.placementsPerSecond}};
    if (perRound) {
        j["rounds"] = nlohmann::json::array();
        rounds.ForEach([&j](const RoundRecord& r) { j["rounds"].push_back(r.ToJson()); });
    }
    return j;
}

}  // namespace corvel::sim
