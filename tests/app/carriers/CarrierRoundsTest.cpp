// Whole simulated rounds in each market with rewards on, through the real screens: every reward
// carrier of the market shows up and pays (the wheel the carriers open included), and the
// record's balances moved by exactly what the payouts reported (the simulation checks that after
// every round).
#include <gtest/gtest.h>

#include "app/game/PuzzleSimulation.h"
#include "economy/core/RewardLedger.h"
#include "puzzle/CollectBox.h"

namespace corvel {
namespace {

TEST(CarrierRounds, EveryCarrierOfEachMarketAppearsAndPays) {
    struct Case {
        Area area;
        std::vector<const char*> shown;  // carriers that must appear
        std::vector<const char*> paid;   // and those that must pay
    } cases[] = {
        {Area::USD,
         {"FlyGiftBox", "FragmentBlock", "SpecialCoin", "ButterflyGift", "FlyBoxReward", "Wheel"},
         {"DailyGift", "PiggyBank", "FlyBoxReward", "Wheel"}},
        {Area::PHP,
         {"FlyGiftBox", "GiftBlock", "SpecialCoin", "StageGift", "Wheel"},
         {"DailyGift", "PiggyBank", "Wheel"}},
        {Area::ID,
         {"FlyGiftBox", "FragmentBlock", "SpecialCoin", "ButterflyGift", "FlyBoxReward", "Wheel"},
         {"DailyGift", "PiggyBank", "FlyBoxReward", "Wheel"}},
    };
    for (const auto& c : cases) {
        RewardLedger::Reset();
        PuzzleSimulation sim;
        FullSimOptions options;
        options.seed = 7;
        options.area = c.area;
        options.checkResume = false;
        options.maxPlacements = 60;
        std::string error;
        ASSERT_TRUE(sim.Start(options, &error)) << error;
        std::int64_t cash = 0;
        for (int round = 0; round < 16; ++round) {
            const FullRoundFigures f = sim.PlayRound(round);
            ASSERT_EQ(f.violations, 0) << AreaName(c.area) << " round " << round << ": " << f.violation;
            cash += f.cash;
        }
        const auto& tallies = RewardLedger::Tallies();
        for (const char* name : c.shown) {
            auto it = tallies.find(name);
            EXPECT_TRUE(it != tallies.end() && it->second.shown > 0)
                << AreaName(c.area) << ": " << name << " never shown";
        }
        for (const char* name : c.paid) {
            auto it = tallies.find(name);
            EXPECT_TRUE(it != tallies.end() && it->second.payouts > 0)
                << AreaName(c.area) << ": " << name << " never paid";
        }
        EXPECT_GT(cash, 0) << AreaName(c.area) << ": line clears and light spots pay cash";
        if (c.area == Area::PHP) {
            ASSERT_NE(CollectBox::ins, nullptr);
            EXPECT_GT(CollectBox::ins->openings, 0) << "the collect box opened";
            EXPECT_GT(CollectBox::ins->spotsReleased, 0) << "and put butterflies on the board";
        }
    }
}

// A milestone passed by a round's last move opens its wheel over the game-over screen: the
// simulation plays it, then retries with nothing over the screen, so every round is played (in
// PHP with seed 5 the 16th round used to start under such a wheel and repeat the 15th).
TEST(CarrierRounds, EveryRoundIsPlayedEvenWhenAMilestoneWheelOpensAtGameOver) {
    PuzzleSimulation sim;
    FullSimOptions options;
    options.seed = 5;
    options.area = Area::PHP;
    std::string error;
    ASSERT_TRUE(sim.Start(options, &error)) << error;
    for (int round = 0; round < 16; ++round) {
        const FullRoundFigures f = sim.PlayRound(round);
        ASSERT_EQ(f.violations, 0) << "round " << round << ": " << f.violation;
        EXPECT_GT(f.placements, 0) << "round " << round;
        EXPECT_GT(f.frames, 0) << "round " << round;
    }
}

}  // namespace
}  // namespace corvel
