// Closing the app mid-round and starting it again brings back the same round.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

std::vector<std::string> Args(const TempDir& data) {
    return {"--data-dir", data.str(), "--seed", "21", "--country", "US", "--now", "2026-05-04T09:00:00"};
}

// Places pieces anywhere they fit until `moves` placements are made.
int PlaySomeMoves(GameProcess& game, int moves) {
    int made = 0;
    for (int attempt = 0; attempt < 300 && made < moves; ++attempt) {
        const json state = game.send({{"op", "state"}});
        if (state["state"] != "Play") break;
        const int slot = attempt % 3;
        if (state["tray"][slot].is_null()) continue;
        const int cell = (attempt * 37) % 100;
        const json r = game.send({{"op", "place"}, {"slot", slot}, {"row", cell / 10}, {"col", cell % 10}});
        if (r.value("placed", false)) ++made;
    }
    return made;
}

}  // namespace

TEST(QuitAndResume, ARoundLeftInPlayComesBackWhole) {
    TempDir data;
    json before;
    {
        GameProcess game(Args(data));
        ASSERT_TRUE(
            game.send({{"op", "set"}, {"key", "HelpStep"}, {"value", 8}})["ok"]);  // past the tutorial
        // Today's daily gift is taken, so its window does not open at the first move.
        ASSERT_TRUE(
            game.send({{"op", "set"}, {"key", "dailyGiftNextReceiveTime"}, {"value", "2099-01-01"}})["ok"]);
        // The fragment spotlight has been seen, so it does not stop the moves below.
        ASSERT_TRUE(game.send({{"op", "set"}, {"key", "FirstOpenFragmentGuide"}, {"value", false}})["ok"]);
        game.send({{"op", "advance"}, {"seconds", 5}});
        ASSERT_EQ(game.send({{"op", "state"}})["state"], "Play");
        ASSERT_EQ(PlaySomeMoves(game, 4), 4);
        game.send({{"op", "advance"}, {"seconds", 1}});
        before = game.send({{"op", "state"}});
        ASSERT_GT(before["score"].get<int>(), 0);
        EXPECT_EQ(game.quit(), 0);  // standard input closes: the app is sent away and ends
    }
    GameProcess game(Args(data));
    game.send({{"op", "advance"}, {"seconds", 5}});
    const json after = game.send({{"op", "state"}});
    EXPECT_EQ(after["state"], "Play");
    EXPECT_EQ(after["board"], before["board"]);
    EXPECT_EQ(after["tray"], before["tray"]);
    EXPECT_EQ(after["score"], before["score"]);
    EXPECT_EQ(after["rotateTimes"], before["rotateTimes"]);
    EXPECT_EQ(after["refreshTimes"], before["refreshTimes"]);
}
