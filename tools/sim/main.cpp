// corvel-sim: plays whole rounds and prints their figures.
//   corvel-sim --games N --seed S [--strategy random|greedy] [--revive] [--json] [--jobs N]
//              [--rules-only] [--area USD|PHP|ID|OTHER] [--rewards-closed] [--totals-only]
//              [--max-placements N]
// Full rounds run the real play screen on the virtual clock through the input layer; with
// --rules-only the same rules core plays without any screen sequence.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "economy/RewardLedger.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "puzzle/RulesRound.h"
#include "sim/SimReport.h"
#include "sim/SimRunner.h"

using namespace corvel;
using namespace corvel::sim;

namespace {

struct Options {
    int games = 100;
    std::uint64_t seed = 1;
    BotStrategy strategy = BotStrategy::Random;
    bool revive = false;
    bool json = false;
    int jobs = 1;
    bool rulesOnly = false;
    bool perRound = true;
    std::string area = "USD";
    int maxPlacements = 1000000;
    bool rewardsOn = true;
};

const char* kUsage =
    "usage: corvel-sim --games N --seed S [--strategy random|greedy] [--revive] [--json] [--jobs N]\n"
    "                  [--rules-only] [--area USD|PHP|ID|OTHER] [--rewards-closed] [--totals-only]\n"
    "                  [--max-placements N]\n";

bool ParseNumber(const char* text, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long n = 0;
        if (a == "--games") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 100000000, n)) return error = "--games needs a count", false;
            o.games = static_cast<int>(n);
        } else if (a == "--seed") {
            const char* v = value();
            char* end = nullptr;
            if (!v) return error = "--seed needs a number", false;
            o.seed = std::strtoull(v, &end, 10);
            if (end == v || *end != '\0') return error = "--seed needs a number", false;
        } else if (a == "--strategy") {
            const char* v = value();
            const auto s = v ? ParseBotStrategy(v) : std::nullopt;
            if (!s) return error = "--strategy is random or greedy", false;
            o.strategy = *s;
        } else if (a == "--jobs") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 256, n)) return error = "--jobs needs 1..256", false;
            o.jobs = static_cast<int>(n);
        } else if (a == "--max-placements") {
            const char* v = value();
            if (!v || !ParseNumber(v, 1, 100000000, n))
                return error = "--max-placements needs a count", false;
            o.maxPlacements = static_cast<int>(n);
        } else if (a == "--area") {
            const char* v = value();
            const std::string s = v ? v : "";
            if (s != "USD" && s != "PHP" && s != "ID" && s != "OTHER")
                return error = "--area is USD, PHP, ID or OTHER", false;
            o.area = s;
        } else if (a == "--revive") {
            o.revive = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--rules-only") {
            o.rulesOnly = true;
        } else if (a == "--rewards-closed") {
            o.rewardsOn = false;
        } else if (a == "--totals-only") {
            o.perRound = false;
        } else if (a == "--help" || a == "-h") {
            return error.clear(), false;
        } else {
            return error = "unknown option " + std::string(a), false;
        }
    }
    return true;
}

// Rules alone: the catalogue, dealing, fit, turns, clearing, scoring and revive of the core.
class RulesOnlyRunner final : public RoundRunner {
  public:
    bool Start(const RunnerOptions& o, std::string* error) override {
        options_ = o;
        auto catalogue = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), error);
        if (!catalogue) return false;
        catalogue_ = std::make_unique<QuadrelCatalogue>(std::move(*catalogue));
        Rng startRng(o.seed);
        pool_.Fill(*catalogue_, startRng);
        return true;
    }
    RoundRecord PlayRound(int index) override {
        const auto started = std::chrono::steady_clock::now();
        Rng rng(RoundSeed(options_.seed, index));
        RulesRoundOptions ro;
        ro.strategy = options_.strategy;
        ro.refreshMode =
            options_.area == "USD" ? QuadrelRefreshMode::AnyEmpty : QuadrelRefreshMode::WaitAllEmpty;
        ro.takeRevive = options_.revive;
        ro.bestScore = best_;
        ro.maxPlacements = options_.maxPlacements;
        const RulesRoundFigures f = RulesRound::Play(*catalogue_, pool_, rng, ro);
        best_ = std::max(best_, f.score);
        RoundRecord r;
        static_cast<RoundCounts&>(r) = f;
        r.index = index;
        r.violations = f.overlaps + f.unfitHands + (f.score != 2 * f.cellsPlaced + 50 * f.lines ? 1 : 0);
        if (f.overlaps)
            r.violation = "placed on an occupied cell";
        else if (f.unfitHands)
            r.violation = "a fresh hand without a fitting piece";
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        return r;
    }

  private:
    RunnerOptions options_;
    std::unique_ptr<QuadrelCatalogue> catalogue_;
    DealingPool pool_;
    int best_ = 0;
};

std::unique_ptr<RoundRunner> MakeRunner(bool rulesOnly) {
    if (rulesOnly) return std::make_unique<RulesOnlyRunner>();
    return MakeFullRoundRunner();
}

bool RunBlock(const Options& o, int first, int count, std::vector<RoundRecord>& out, std::string& error) {
    auto runner = MakeRunner(o.rulesOnly);
    RunnerOptions ro{o.seed, o.strategy, o.revive, o.area, o.maxPlacements, o.rewardsOn};
    if (!runner->Start(ro, &error)) return false;
    for (int i = first; i < first + count; ++i) out.push_back(runner->PlayRound(i));
    return true;
}

// The rounds of job j of `jobs`: a contiguous block, the same split whatever runs the jobs.
std::pair<int, int> JobBlock(const Options& o, int jobs, int j) {
    const int first = static_cast<int>(static_cast<long long>(o.games) * j / jobs);
    const int last = static_cast<int>(static_cast<long long>(o.games) * (j + 1) / jobs);
    return {first, last - first};
}

// Each job plays its block on a thread of its own into its own record list, which stays the
// run's block for that job, so nothing is shared or copied while the rounds run. Each job's slot
// has cache lines of its own: the threads write their slots' ends and flags as they go. The
// engine, the managers and the services are per thread, so a job's game is its own.
bool RunJobThreads(const Options& o, RoundBlocks& rounds, std::string& error) {
    struct alignas(64) Job {
        std::vector<RoundRecord> rounds;
        std::string error;
        bool ok = false;
    };
    const int jobs = std::min(o.jobs, o.games);
    std::vector<Job> results(static_cast<std::size_t>(jobs));
    {
        std::vector<std::jthread> threads;
        threads.reserve(static_cast<std::size_t>(jobs));
        for (int j = 0; j < jobs; ++j)
            threads.emplace_back([&o, &results, jobs, j] {
                Job& job = results[static_cast<std::size_t>(j)];
                const auto [first, count] = JobBlock(o, jobs, j);
                job.rounds.reserve(static_cast<std::size_t>(count));
                job.ok = RunBlock(o, first, count, job.rounds, job.error);
            });
    }
    for (auto& job : results) {
        if (!job.ok) return error = job.error, false;
        rounds.blocks.push_back(std::move(job.rounds));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!Parse(argc, argv, o, error)) {
        if (!error.empty()) std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        std::fputs(kUsage, error.empty() ? stdout : stderr);
        return error.empty() ? 0 : 2;
    }
    if (!Platform::instance().locateAssets(Platform::executablePath(argv[0]), error)) {
        std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        return 1;
    }
    Logger::instance().setShowLog(false);
    const auto started = std::chrono::steady_clock::now();
    RoundBlocks rounds;
    bool ok = false;
    if (o.jobs > 1) {
        ok = RunJobThreads(o, rounds, error);
    } else {
        auto& block = rounds.blocks.emplace_back();
        block.reserve(static_cast<std::size_t>(o.games));
        ok = RunBlock(o, 0, o.games, block, error);
    }
    if (!ok) {
        std::fprintf(stderr, "corvel-sim: %s\n", error.c_str());
        return 1;
    }
    RunInfo info;
    info.mode = o.rulesOnly ? "rules-only" : "full";
    info.games = o.games;
    info.seed = o.seed;
    info.strategy = BotStrategyName(o.strategy);
    info.area = o.area;
    info.revive = o.revive;
    info.jobs = std::min(o.jobs, o.games);
    info.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Totals totals = Summarise(rounds, info);
    if (o.json) {
        std::printf("%s\n", ToJson(rounds, info, totals, o.perRound).dump(2).c_str());
    } else {
        PrintText(rounds, info, totals, o.perRound);
        // What each reward carrier showed and paid (known to this process only, so one job).
        if (!o.rulesOnly && o.jobs <= 1)
            for (const auto& [name, t] : RewardLedger::Tallies())
                std::printf("carrier %s: shown %d, paid %d times, coins %lld, cash %lld, tools %lld\n",
                            name.c_str(), t.shown, t.payouts, static_cast<long long>(t.coins),
                            static_cast<long long>(t.money), static_cast<long long>(t.tools));
    }
    return totals.violations == 0 ? 0 : 3;
}
