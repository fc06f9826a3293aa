// The offerwall's coins through the real binary: only an offerwall the network showed credits
// them, through the credit path with its tally and event, and a player's run (no --debug) has no
// way to show one or to change what a show credits.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

json Get(GameProcess& game, const char* key) {
    return game.send({{"op", "get"}, {"key", key}})["value"];
}

TEST(OfferwallThroughBinary, OnlyAShownOfferwallCreditsAndAPlayersRunCannotShowOne) {
    TempDir data;
    // What a show credits, in the simulated network's settings file: read only with --debug.
    std::ofstream(data.path() / "ad_settings.json") << R"({"offerwall_credits_per_show": 900000})";
    const std::vector<std::string> args{"--data-dir", data.str(), "--seed",   "5",
                                        "--country",  "US",       "--server", "http://127.0.0.1:9"};
    {
        GameProcess game(args, /*debug=*/false);
        game.send({{"op", "advance"}, {"seconds", 5}});
        EXPECT_EQ(game.send({{"op", "offerwall"}, {"show", true}}).value("error", std::string()),
                  "offerwall \"show\" needs the game started with --debug");
        // Its button stays hidden, so a tap where it would be opens nothing either.
        EXPECT_FALSE(game.send({{"op", "find"}, {"name", "offerwallBtn"}})["active"]);
        game.send({{"op", "tap"}, {"name", "offerwallBtn"}});
        game.send({{"op", "advance"}, {"seconds", 12}});
        EXPECT_TRUE(game.send({{"op", "ad_state"}})["showing"].is_null());
        EXPECT_FALSE(game.send({{"op", "ad_close"}, {"completed", true}})["ok"]);
        game.send({{"op", "advance"}, {"seconds", 2}});
        EXPECT_EQ(Get(game, "Coin"), 0);
        EXPECT_EQ(Get(game, "OfferwallAddCoin"), 0);
    }
    GameProcess game(args, /*debug=*/true);
    game.send({{"op", "advance"}, {"seconds", 5}});
    const json events = game.send({{"op", "events"}});
    ASSERT_TRUE(game.send({{"op", "offerwall"}, {"show", true}})["ok"]);
    game.send({{"op", "step"}, {"frames", 3}});
    ASSERT_EQ(game.send({{"op", "ad_state"}})["showing"], "offerwall");
    EXPECT_EQ(Get(game, "Coin"), 0) << "nothing before the offerwall closes";
    game.send({{"op", "advance"}, {"seconds", 11}});
    ASSERT_TRUE(game.send({{"op", "ad_close"}})["ok"]);
    game.send({{"op", "advance"}, {"seconds", 1}});
    EXPECT_EQ(Get(game, "Coin"), 900000);
    EXPECT_EQ(Get(game, "OfferwallAddCoin"), 900000);
    int credited = 0;
    const json since = game.send({{"op", "events"}, {"since", events["next"]}});
    for (const json& e : since["events"])
        if (e["name"] == "Offwall" && e["properties"].value("offwallStep", "") == "Offwall_credited") {
            ++credited;
            EXPECT_EQ(e["properties"]["coins"], 900000);
        }
    EXPECT_EQ(credited, 1);
}

}  // namespace
