/*
 * Starts the game as a separate process twice on one data folder and talks to it with JSON
 * commands, so what the second run knows must have come from disk. The first run sets a coin value
 * and is given one country, the second is given another country and must still answer with the
 * first one's market.
 */
#include <gtest/gtest.h>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;

// The record outlives the process, and the market chosen on the first start stays.
TEST(RecordProcess, ValuesAndMarketSurviveRestarts) {
    TempDir data;
    {
        GameProcess game({"--data-dir", data.str(), "--country", "PH", "--seed", "1", "--scene", "demo"});
        EXPECT_EQ(game.send({{"op", "area"}})["area"], "PHP");
        EXPECT_TRUE(game.send({{"op", "set"}, {"key", "Coin"}, {"value", 1234}})["ok"]);
        // An unknown key is refused with an answer; the process keeps running.
        EXPECT_FALSE(game.send({{"op", "set"}, {"key", "NoSuchKey"}, {"value", 1}})["ok"]);
        EXPECT_EQ(game.quit(), 0);
    }
    GameProcess game({"--data-dir", data.str(), "--country", "US", "--seed", "1", "--scene", "demo"});
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "Coin"}})["value"], 1234);
    auto area = game.send({{"op", "area"}});
    EXPECT_EQ(area["area"], "PHP");
    EXPECT_EQ(area["language"], "Tagalog");
    // A score that was not set reads as zero.
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "BestScore_classic"}})["value"], 0);
}
