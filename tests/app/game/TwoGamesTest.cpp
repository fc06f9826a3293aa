// Two headless games in one process at once: each thread has its own engine, managers and
// services, so each plays exactly the rounds it plays alone.
#include <gtest/gtest.h>

#include <latch>
#include <thread>
#include <vector>

#include "app/game/PuzzleSimulation.h"

namespace corvel::test {
namespace {

struct Played {
    std::vector<FullRoundFigures> rounds;
    std::string error;
};

Played PlayRounds(const FullSimOptions& options, int count, std::latch* together) {
    Played out;
    PuzzleSimulation sim;
    if (together) together->arrive_and_wait();  // both games start up and play side by side
    if (!sim.Start(options, &out.error)) return out;
    for (int i = 0; i < count; ++i) out.rounds.push_back(sim.PlayRound(i));
    return out;
}

void ExpectSameRounds(const Played& alone, const Played& together, const char* which) {
    ASSERT_TRUE(alone.error.empty()) << which << ": " << alone.error;
    ASSERT_TRUE(together.error.empty()) << which << ": " << together.error;
    ASSERT_EQ(alone.rounds.size(), together.rounds.size()) << which;
    for (std::size_t i = 0; i < alone.rounds.size(); ++i) {
        const FullRoundFigures& a = alone.rounds[i];
        const FullRoundFigures& b = together.rounds[i];
        EXPECT_EQ(a.violations, 0) << which << " round " << i << ": " << a.violation;
        EXPECT_EQ(b.violations, 0) << which << " round " << i << ": " << b.violation;
        EXPECT_EQ(b.score, a.score) << which << " round " << i;
        EXPECT_EQ(b.placements, a.placements) << which << " round " << i;
        EXPECT_EQ(b.cellsPlaced, a.cellsPlaced) << which << " round " << i;
        EXPECT_EQ(b.lines, a.lines) << which << " round " << i;
        EXPECT_EQ(b.turns, a.turns) << which << " round " << i;
        EXPECT_EQ(b.revived, a.revived) << which << " round " << i;
        EXPECT_EQ(b.cash, a.cash) << which << " round " << i;
        EXPECT_EQ(b.coins, a.coins) << which << " round " << i;
        EXPECT_EQ(b.frames, a.frames) << which << " round " << i;
    }
}

TEST(TwoGames, InTwoThreadsAtOncePlayAsEachDoesAlone) {
    // Different markets, bots and revive choices, so a leak of one game's state into the other
    // shows in the figures.
    FullSimOptions first;
    first.seed = 5;
    first.area = Area::USD;
    first.revive = true;
    first.maxPlacements = 30;
    FullSimOptions second;
    second.seed = 9;
    second.area = Area::PHP;
    second.strategy = BotStrategy::Greedy;
    second.maxPlacements = 30;
    constexpr int kRounds = 3;

    Played firstAlone, secondAlone;
    std::thread([&] { firstAlone = PlayRounds(first, kRounds, nullptr); }).join();
    std::thread([&] { secondAlone = PlayRounds(second, kRounds, nullptr); }).join();

    Played firstTogether, secondTogether;
    std::latch together(2);
    std::thread a([&] { firstTogether = PlayRounds(first, kRounds, &together); });
    std::thread b([&] { secondTogether = PlayRounds(second, kRounds, &together); });
    a.join();
    b.join();

    ExpectSameRounds(firstAlone, firstTogether, "first game");
    ExpectSameRounds(secondAlone, secondTogether, "second game");
    // The two games differ, so equal figures are not one game seen twice.
    ASSERT_FALSE(firstAlone.rounds.empty());
    ASSERT_FALSE(secondAlone.rounds.empty());
    EXPECT_NE(firstAlone.rounds[0].score * 1000 + firstAlone.rounds[0].cash,
              secondAlone.rounds[0].score * 1000 + secondAlone.rounds[0].cash);
}

}  // namespace
}  // namespace corvel::test
