// The game context: a value lives as long as its game, each thread has its own game, and a
// value leaving with its game may still read the others.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/GameContext.h"

namespace corvel::test {
namespace {

GameValue<int> gScore{7};
GameValue<std::string> gMarket{"US"};
GameValue<int*> gSlot;

// Reads another value as it leaves, as a manager releasing its slot does.
struct Leaver {
    ~Leaver() { seenScore = gScore; }
    static inline int seenScore = 0;
};
GameValue<Leaver> gLeaver;

TEST(GameContext, ValuesLastTheirGameAndStartAgainFromTheirInitialOnes) {
    GameContext::Reset();
    EXPECT_EQ(gScore, 7);
    EXPECT_EQ(gMarket, "US");
    EXPECT_EQ(gSlot, nullptr);
    int here = 0;
    gScore = 12;
    gMarket = "PH";
    gSlot = &here;
    ++gScore.get();
    EXPECT_EQ(gScore, 13);
    EXPECT_EQ("market " + gMarket, "market PH");
    EXPECT_EQ(gSlot, &here);

    GameContext::Reset();
    EXPECT_EQ(gScore, 7);
    EXPECT_EQ(gMarket, "US");
    EXPECT_FALSE(gSlot);
}

TEST(GameContext, EachThreadPlaysItsOwnGame) {
    GameContext::Reset();
    gScore = 40;
    int other = 0;
    std::thread([&] {
        other = gScore;
        gScore = 99;
        GameContext::Reset();
    }).join();
    EXPECT_EQ(other, 7);
    EXPECT_EQ(gScore, 40);
}

TEST(GameContext, AValueLeavingWithItsGameStillReadsTheOthers) {
    GameContext::Reset();
    gScore = 21;
    (void)gLeaver.get();
    GameContext::Reset();
    EXPECT_EQ(Leaver::seenScore, 21);
    // A value first read while its game ends is made and goes with it.
    (void)gLeaver.get();
    GameContext::Reset();
    EXPECT_EQ(Leaver::seenScore, 7);
}

}  // namespace
}  // namespace corvel::test
