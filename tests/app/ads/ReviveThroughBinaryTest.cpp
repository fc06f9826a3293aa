// The revive video end to end through the real binary: a round ends with the revive offer, the
// video plays in the ad overlay, and either the round goes on with three single cells or, with
// the video closed early, the offer runs out into the game-over screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "puzzle/SavedRound.h"
#include "sdk/AnalyticsQueue.h"
#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

// Holes on the diagonal and at (0,1), (0,5), (5,0): the domino (entry 1) fits only at (0,0) and
// completes no line; the two 3 x 3 squares (entry 18) fit nowhere.
std::string NearlyFullBoard() {
    corvel::SavedBoard cells{};
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const bool hole = r == c || (r == 0 && (c == 1 || c == 5)) || (r == 5 && c == 0);
            cells[static_cast<std::size_t>(r * 10 + c)] =
                hole ? corvel::SavedCell::Empty : corvel::SavedCell::Plain;
        }
    return corvel::SavedRound::EncodeGameData(cells);
}

class ReviveThroughBinary : public ::testing::Test {
  protected:
    // A launch whose saved round is one move from game over, with the network filling rewarded
    // videos only.
    void Launch() {
        game_ = std::make_unique<GameProcess>(std::vector<std::string>{
            "--data-dir", data_.str(), "--seed", "5", "--country", "ID", "--now", "2026-03-01T10:00:00"});
        ASSERT_TRUE(game_->running());
        const json ads = Send({{"op", "ads"},
                               {"rewarded", "fill"},
                               {"interstitial", "nofill"},
                               {"rv_revenue", 0.02},
                               {"load_seconds", 0.5}});
        ASSERT_TRUE(ads["ok"]) << ads.dump();
        for (const json& set :
             {json{{"key", "HelpStep"}, {"value", 8}}, json{{"key", "GameState"}, {"value", 1}},
              json{{"key", "GameData"}, {"value", NearlyFullBoard()}},
              // today's daily gift is taken: its window does not open over the revive offer
              json{{"key", "dailyGiftNextReceiveTime"}, {"value", "2099-01-01"}},
              json{{"key", "NextBlocks"}, {"value", corvel::SavedRound::EncodeNextBlocks({1, 18, 18})}}}) {
            json req = set;
            req["op"] = "set";
            ASSERT_TRUE(Send(req)["ok"]) << req.dump();
        }
        Send({{"op", "step"}, {"frames", 10}});
        Send({{"op", "advance"}, {"seconds", 5.0}});  // the loading screen has gone, first loads done
        ASSERT_EQ(Send({{"op", "state"}})["state"], "Play");
        ASSERT_TRUE(Send({{"op", "ad_state"}})["rewarded_ready"]);
    }

    void ReachReviveOffer() {
        const json placed = Send({{"op", "place"}, {"slot", 0}, {"row", 0}, {"col", 0}});
        ASSERT_TRUE(placed["ok"]) << placed.dump();
        ASSERT_TRUE(placed["placed"]);
        ASSERT_EQ(placed["state"], "GameOver");
        Send({{"op", "advance"}, {"seconds", 2.0}});
        ASSERT_TRUE(Send({{"op", "find"}, {"name", "GameOver_Revive"}})["active"]);
        ASSERT_TRUE(Send({{"op", "tap"}, {"name", "btn_revive"}})["ok"]);
        Send({{"op", "step"}, {"frames", 3}});
        ASSERT_EQ(Send({{"op", "ad_state"}})["showing"], "rewarded_video");
        ASSERT_TRUE(Send({{"op", "find"}, {"name", "AdOverlay"}})["active"]);
    }

    json Send(const json& req) { return game_->send(req); }

    TempDir data_;
    std::unique_ptr<GameProcess> game_;
};

TEST_F(ReviveThroughBinary, ACompletedVideoRevivesWithThreeSingleCells) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ReachReviveOffer());
    ASSERT_TRUE(Send({{"op", "ad_close"}, {"completed", true}})["ok"]);
    Send({{"op", "advance"}, {"seconds", 0.5}});
    const json state = Send({{"op", "state"}});
    EXPECT_EQ(state["state"], "Play");
    EXPECT_EQ(state["tray"], json::array({0, 0, 0}));
    EXPECT_TRUE(state["revived"]);
    EXPECT_FALSE(Send({{"op", "find"}, {"name", "GameOver_Revive"}})["active"]);
    EXPECT_FALSE(Send({{"op", "ad_close"}, {"completed", true}})["ok"]);  // nothing on screen now

    bool adComplete = false;
    const json events = Send({{"op", "events"}, {"since", 0}});
    for (auto& e : events["events"])
        adComplete |= e["name"] == "gamerevive" && e["properties"].value("result", "") == "adComplete";
    EXPECT_TRUE(adComplete);
    EXPECT_TRUE(Send({{"op", "quit"}})["ok"]);
}

TEST_F(ReviveThroughBinary, AVideoClosedEarlyLeavesTheOfferToRunOutIntoGameOver) {
    ASSERT_NO_FATAL_FAILURE(Launch());
    ASSERT_NO_FATAL_FAILURE(ReachReviveOffer());
    ASSERT_TRUE(Send({{"op", "ad_close"}, {"completed", false}})["ok"]);
    Send({{"op", "advance"}, {"seconds", 2.5}});
    EXPECT_TRUE(Send({{"op", "find"}, {"name", "GameOver_Revive"}})["active"]);
    Send({{"op", "advance"}, {"seconds", 7.0}});
    EXPECT_FALSE(Send({{"op", "find"}, {"name", "GameOver_Revive"}})["active"]);
    const json state = Send({{"op", "state"}});
    EXPECT_EQ(state["state"], "GameOver");
    EXPECT_FALSE(state["revived"]);
    EXPECT_TRUE(Send({{"op", "quit"}})["ok"]);
}

}  // namespace

namespace {

// Track records of the queue file, oldest first.
std::vector<json> QueuedTracks(const std::filesystem::path& file) {
    std::vector<json> out;
    corvel::AnalyticsQueue q(file);
    for (auto& e : q.peek(100000))
        if (e.record.value("type", "") == "track") out.push_back(e.record);
    return out;
}

TEST(AnalyticsThroughBinary, EventsTrackedBeforeSigkillAreQueuedOnceAfterRestart) {
    TempDir data;
    // The built-in collector answers "later", so what was tracked stays in the queue to be read.
    std::ofstream(data.path() / "server-settings.json") << R"({"endpoints": {"/collect": {"status": 503}}})";
    const std::vector<std::string> args{"--data-dir", data.str(), "--seed",
                                        "3",          "--now",    "2026-03-01T10:00:00"};
    std::vector<std::string> tracked;
    {
        GameProcess game(args);
        ASSERT_TRUE(game.running());
        game.send({{"op", "step"}, {"frames", 30}});
        const json events = game.send({{"op", "events"}, {"since", 0}});
        ASSERT_TRUE(events["ok"]) << events.dump();
        for (auto& e : events["events"]) tracked.push_back(e["name"]);
        ASSERT_FALSE(tracked.empty());
        game.kill();
    }
    const auto file = data.path() / corvel::AnalyticsQueue::kDefaultFileName;
    auto queued = QueuedTracks(file);
    ASSERT_EQ(queued.size(), tracked.size());
    for (std::size_t i = 0; i < tracked.size(); ++i) EXPECT_EQ(queued[i]["event"], tracked[i]);

    {
        GameProcess game(args);
        game.send({{"op", "step"}, {"frames", 30}});
        EXPECT_TRUE(game.send({{"op", "quit"}})["ok"]);
        EXPECT_EQ(game.quit(), 0);
    }
    auto after = QueuedTracks(file);
    ASSERT_GT(after.size(), queued.size());
    std::set<std::string> uuids;
    for (auto& r : after) uuids.insert(r["uuid"].get<std::string>());
    EXPECT_EQ(uuids.size(), after.size());
    for (std::size_t i = 0; i < queued.size(); ++i) EXPECT_EQ(after[i], queued[i]);
}

}  // namespace
