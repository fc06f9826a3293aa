// Rules core speed: the move test with turns on mid-game boards, and rules-only playouts.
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

void BM_RulesOnlyPlayouts(benchmark::State& state) {
    const auto& cat = Catalogue();
    Rng rng(7);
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
}
BENCHMARK(BM_RulesOnlyPlayouts)->Arg(0)->Arg(1)->ArgNames({"anyEmpty"});

}  // namespace
}  // namespace corvel
