#include <gtest/gtest.h>

#include <utility>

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
        EXPECT_FALSE(game.send({{"op", "set"}, {"key", "NoSuchKey"}, {"value", 1}})["ok"]);
        EXPECT_EQ(game.quit(), 0);
    }
    GameProcess game({"--data-dir", data.str(), "--country", "US", "--seed", "1", "--scene", "demo"});
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "Coin"}})["value"], 1234);
    auto area = game.send({{"op", "area"}});
    EXPECT_EQ(area["area"], "PHP");
    EXPECT_EQ(area["language"], "Tagalog");
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "BestScore_classic"}})["value"], 0);
}

// Each launch rolls the day over once: login days count the days the app was started.
TEST(RecordProcess, LaunchesRollTheDayOver) {
    TempDir data;
    auto launch = [&](const char* now) {
        GameProcess game({"--data-dir", data.str(), "--seed", "1", "--now", now});
        game.send({{"op", "step"}, {"frames", 3}});
        const int days = game.send({{"op", "get"}, {"key", "LoginDays"}})["value"];
        const int row = game.send({{"op", "get"}, {"key", "Continuous_login_days"}})["value"];
        return std::pair{days, row};
    };
    const auto first = launch("2026-12-31T09:00:00");
    const auto nextDay = launch("2027-01-01T09:00:00");
    EXPECT_EQ(nextDay.first, first.first + 1);
    EXPECT_EQ(nextDay.second, first.second + 1);  // adjacent across the year end
    const auto sameDay = launch("2027-01-01T18:00:00");
    EXPECT_EQ(sameDay, nextDay);
    const auto gap = launch("2027-01-03T09:00:00");
    EXPECT_EQ(gap.first, nextDay.first + 1);
    EXPECT_EQ(gap.second, nextDay.second);  // not adjacent: the run does not grow
}

// The record is plain: gold written straight into it (the debug console's way) reports nothing;
// gold the credit path pays does (RewardGrantTest).
TEST(RecordProcess, GoldWrittenStraightIntoTheRecordSendsNoGoldEvent) {
    TempDir data;
    GameProcess game({"--data-dir", data.str(), "--seed", "1"});
    game.send({{"op", "step"}, {"frames", 3}});
    const std::size_t next = game.send({{"op", "events"}, {"since", 0}})["next"];
    ASSERT_TRUE(game.send({{"op", "set"}, {"key", "Gold"}, {"value", 7}})["ok"]);
    const auto reply = game.send({{"op", "events"}, {"since", next}});
    int golds = 0;
    for (const auto& e : reply["events"])
        if (e["name"] == "Gold") {
            ++golds;
            EXPECT_EQ(e["properties"]["goldCount"], 7);
        }
    EXPECT_EQ(golds, 0);
}
