/*
 * Drives one real game process on its demo scene through a single ordered conversation of JSON
 * requests, checking each feature by what a later request reports. Steps depend on earlier ones:
 * the pulse reading needs the first 30 frames, the drag check needs the tap before it, and the log
 * check needs the line that tap wrote. Malformed requests come near the end, and the process must
 * still exit with 0 after them.
 */
#include <gtest/gtest.h>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

TEST(AutomationProtocol, EngineOpsThroughTheRealProcess) {
    TempDir data;
    GameProcess game(
        {"--data-dir", data.str(), "--seed", "11", "--scene", "demo", "--now", "2026-03-01T10:00:00"});
    ASSERT_TRUE(game.running());
    EXPECT_EQ(game.send({{"op", "step"}, {"frames", 30}})["frame"], 30);
    auto found = game.send({{"op", "find"}, {"name", "PlayButton"}});
    ASSERT_TRUE(found["ok"]);
    EXPECT_EQ(found["path"], "Canvas/DemoScreen/PlayButton");
    EXPECT_EQ(found["text"], "Play");
    EXPECT_EQ(found["interactable"], true);
    EXPECT_NEAR(found["position"][0].get<double>(), 540, 0.01);  // centre in screen pixels

    // The title pulses on an endless yoyo tween: up for 0.6 s, back down for 0.6 s.
    const double s0 = game.send({{"op", "find"}, {"name", "Title"}})["scale"][0];
    // At 60 frames per second the 30 frames are 0.5 s, near the top of the pulse. Another 0.7 s
    // makes 1.2 s, one full rise and fall, so the next reading is back at 1.0.
    EXPECT_GT(s0, 1.05);
    game.send({{"op", "advance"}, {"seconds", 0.7}});
    const double s1 = game.send({{"op", "find"}, {"name", "Title"}})["scale"][0];
    EXPECT_NEAR(s1, 1.0, 0.01);

    EXPECT_TRUE(game.send({{"op", "tap"}, {"name", "PlayButton"}})["ok"]);
    EXPECT_EQ(game.send({{"op", "find"}, {"name", "PlayButton"}})["text"], "Tapped 1");
    // A drag that ends away from the button is not a tap.
    game.send({{"op", "drag"}, {"points", {{540, 1160}, {540, 1000}, {540, 700}}}, {"frames_per_point", 2}});
    EXPECT_EQ(game.send({{"op", "find"}, {"name", "PlayButton"}})["text"], "Tapped 1");

    auto logs = game.send({{"op", "logs"}, {"since", 0}});
    ASSERT_TRUE(logs["ok"]);
    bool tapped = false;
    for (auto& l : logs["logs"]) tapped |= l["text"] == "demo button tapped";
    EXPECT_TRUE(tapped);
    // Passing back the returned cursor must give nothing, as no request in between wrote a log
    // line.
    EXPECT_TRUE(game.send({{"op", "logs"}, {"since", logs["next"]}})["logs"].empty());

    auto tree = game.send({{"op", "tree"}, {"depth", 1}});
    EXPECT_EQ(tree["tree"]["name"], "Canvas");
    EXPECT_TRUE(game.send({{"op", "clock"}, {"now", "2027-01-01T00:00:00"}})["ok"]);
    EXPECT_FALSE(game.send({{"op", "clock"}, {"now", "soon"}})["ok"]);
    EXPECT_FALSE(game.send({{"op", "find"}, {"name", "Nothing"}})["ok"]);
    EXPECT_EQ(game.send({{"op", "bogus"}})["error"], "unknown op: bogus");
    EXPECT_TRUE(game.send({{"op", "quit"}})["ok"]);
    EXPECT_EQ(game.quit(), 0);
}
