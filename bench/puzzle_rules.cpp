// Rules core speed: the fit test, the move test and the random bot on mid-game boards, a
// round's generator, and rules-only playouts on one thread and on eight.
#include <benchmark/benchmark.h>

#include <vector>

#include "puzzle/RulesRound.h"

namespace corvel {
namespace {

const QuadrelCatalogue& Catalogue() {
    static const QuadrelCatalogue catalogue = [] {
        std::string error;
        auto c = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
        if (!c) std::abort();
        return std::move(*c);
    }();
    return catalogue;
}

struct Position {
    BoardBits occupied;
    HandIndices hand;
};

// Boards from random play, kept once 35..60 cells are taken, with a random hand of three.
std::vector<Position> MidGamePositions(int count, bool stuckOnly) {
    const auto& cat = Catalogue();
    Rng rng(42);
    DealingPool pool;
    pool.Fill(cat, rng);
    std::vector<Position> out;
    while (static_cast<int>(out.size()) < count) {
        BoardBits occupied = 0;
        for (int moves = 0; moves < 200; ++moves) {
            const int index = pool.Draw(rng);
            const BoardBits anchors = PuzzleRules::FitAnchors(cat[index], occupied);
            if (anchors == 0) break;
            occupied |= PuzzleRules::PlacementCells(
                cat[index], board::NthBit(anchors, rng.rangeInt(0, board::PopCount(anchors) - 1)));
            occupied &= ~PuzzleRules::FindFullLines(occupied, nullptr, 0).cells;
            const int filled = board::PopCount(occupied);
            if (filled < 35 || filled > 60) continue;
            Position p{occupied, {pool.Draw(rng), pool.Draw(rng), pool.Draw(rng)}};
            // Stuck hands: nothing fits as dealt, so the test goes on to the turns.
            if (stuckOnly && PuzzleRules::MoveTest(cat, p.occupied, p.hand, false, false).canMove) continue;
            out.push_back(p);
            break;
        }
    }
    return out;
}

void BM_MoveTestWithTurns(benchmark::State& state) {
    const auto positions = MidGamePositions(1024, state.range(0) != 0);
    const auto& cat = Catalogue();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = positions[i++ & 1023];
        benchmark::DoNotOptimize(PuzzleRules::MoveTest(cat, p.occupied, p.hand, true, true));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MoveTestWithTurns)->Arg(0)->Arg(1)->ArgNames({"stuck"});

void BM_HandFitAnchors(benchmark::State& state) {
    const auto positions = MidGamePositions(1024, false);
    const auto& cat = Catalogue();
    std::size_t i = 0;
    for (auto _ : state) {
        const Position& p = positions[i++ & 1023];
        benchmark::DoNotOptimize(PuzzleRules::HandFitAnchors(cat, p.occupied, p.hand));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_HandFitAnchors);

void BM_RandomMoveChoice(benchmark::State& state) {
    const auto positions = MidGamePositions(1024, false);
    std::vector<HandAnchors> anchors;
    for (const auto& p : positions)
        anchors.push_back(PuzzleRules::HandFitAnchors(Catalogue(), p.occupied, p.hand));
    Rng rng(3);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(PuzzleBot::ChooseRandomMove(anchors[i++ & 1023], rng));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RandomMoveChoice);

// A simulated round starts its own generator from its seed and draws a few dozen numbers.
void BM_RoundSeedAndDraws(benchmark::State& state) {
    std::uint64_t seed = 1;
    for (auto _ : state) {
        Rng rng(seed++);
        int sum = 0;
        for (int i = 0; i < state.range(0); ++i) sum += rng.rangeInt(0, 99);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RoundSeedAndDraws)->Arg(60)->Arg(400)->ArgNames({"draws"});

// Each thread plays its own rounds from its own generator, as the simulator's jobs do; with
// more threads the per-thread rate shows whether they get in each other's way.
void BM_RulesOnlyPlayouts(benchmark::State& state) {
    const auto& cat = Catalogue();
    Rng rng(7 + static_cast<std::uint64_t>(state.thread_index()));
    DealingPool pool;
    pool.Fill(cat, rng);
    RulesRoundOptions options;
    options.strategy = BotStrategy::Random;
    options.refreshMode = state.range(0) ? QuadrelRefreshMode::AnyEmpty : QuadrelRefreshMode::WaitAllEmpty;
    std::int64_t placements = 0;
    for (auto _ : state) {
        const auto figures = RulesRound::Play(cat, pool, rng, options);
        placements += figures.placements;
        benchmark::DoNotOptimize(figures.score);
    }
    state.SetItemsProcessed(placements);
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(placements), benchmark::Counter::kIsRate);
    // Seconds per placement (shown in ns), the figure the rules core is compared by.
    state.counters["per_placement"] = benchmark::Counter(
        static_cast<double>(placements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RulesOnlyPlayouts)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"anyEmpty"})
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();

}  // namespace
}  // namespace corvel
