// Play-screen speed: whole rounds of the real screen code per second on one core, and the
// screen's move test (the rules core plus what it shows on the tray).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game/PuzzleSimulation.h"
#include "engine/Engine.h"
#include "puzzle/GamePlayer.h"
#include "puzzle/QuadrelManager.h"
#include "puzzle/QuadrelTrayMgr.h"

namespace corvel {
namespace {

void BM_FullRounds(benchmark::State& state) {
    PuzzleSimulation sim;
    FullSimOptions options;
    options.seed = 7;
    std::string error;
    if (!sim.Start(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int index = 0;
    std::int64_t frames = 0, placements = 0;
    for (auto _ : state) {
        const FullRoundFigures f = sim.PlayRound(index++);
        frames += f.frames;
        placements += f.placements;
        if (f.violations) state.SkipWithError(f.violation.c_str());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rounds/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/round"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["placements/round"] =
        static_cast<double>(placements) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullRounds)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// GamePlayer::CheckForRestObjectPlacing with turns, on boards from the middle of real rounds.
void BM_ScreenMoveTest(benchmark::State& state) {
    PuzzleSimulation sim;
    FullSimOptions options;
    options.seed = 3;
    options.maxPlacements = 12;  // stop mid-round: a board with pieces on it
    options.checkResume = false;
    std::string error;
    if (!sim.Start(options, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    sim.PlayRound(0);
    GamePlayer& gp = *GamePlayer::ins;
    bool answer = false;
    for (auto _ : state) benchmark::DoNotOptimize(answer = gp.CheckForRestObjectPlacing(true));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenMoveTest);

}  // namespace
}  // namespace corvel
