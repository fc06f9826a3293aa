// Through the game binary: a fresh install registers its notification plan in the data folder
// and a later launch shows what fell due meanwhile (opened from one only when it is clicked);
// the debug console edits the balances the header shows, and is absent without --debug.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

TEST(ExtrasThroughBinary, AFreshInstallRegistersItsPlanAndTheNextLaunchShowsWhatFellDue) {
    TempDir data;
    {
        // Offline (a closed loopback port), so the plan is built from the built-in texts.
        GameProcess game({"--data-dir", data.str(), "--seed", "3", "--now", "2026-03-01T10:00:00", "--server",
                          "http://127.0.0.1:9"});
        game.send({{"op", "advance"}, {"seconds", 12}});
        const json n = game.send({{"op", "notifications"}});
        ASSERT_TRUE(n.value("ok", false)) << n.dump();
        EXPECT_EQ(n["push_state"], 4);
        EXPECT_EQ(n["from"], "client");
        ASSERT_EQ(n["scheduled"].size(), 14u);
        // No cash yet: the plain texts, 13:00 and 19:00 from today.
        EXPECT_EQ(n["scheduled"][0]["fire_at"], "2026-03-01T13:00:00");
        EXPECT_EQ(n["scheduled"][0]["data"], "100010");
        EXPECT_EQ(n["scheduled"][13]["fire_at"], "2026-03-07T19:00:00");
        EXPECT_TRUE(n["shown"].empty());
        EXPECT_EQ(game.quit(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "notifications.json"));
    GameProcess again({"--data-dir", data.str(), "--seed", "3", "--now", "2026-03-01T20:00:00"});
    const json n = again.send({{"op", "notifications"}});
    ASSERT_EQ(n["shown"].size(), 2u) << n.dump();
    EXPECT_EQ(n["shown"][0]["text"], "block is ready, click to enter the game.");
    EXPECT_EQ(n["shown"][1]["text"], "It's been a hard day, let's relax tonight.");
    // A click on one opens the game from it (before the fresh plan withdraws them).
    ASSERT_TRUE(again.send({{"op", "notifications"}, {"tap", 1}}).value("ok", false));
    again.send({{"op", "advance"}, {"seconds", 2.5}});
    const std::string logs = again.send({{"op", "logs"}, {"since", 0}}).dump();
    EXPECT_NE(logs.find("----从推送回来的用户-----"), std::string::npos);
}

TEST(ExtrasThroughBinary, TheDebugConsoleEditsWhatTheHeaderShows) {
    TempDir data;
    GameProcess game({"--data-dir", data.str(), "--seed", "3", "--debug", "--country", "PH"});
    game.send({{"op", "advance"}, {"seconds", 4}});
    const json r = game.send({{"op", "debug_console"},
                              {"open", true},
                              {"set", {{"if_Coin", "5000"}, {"if_Money", "146.16"}}},
                              {"press", "btn_save"}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    game.send({{"op", "advance"}, {"seconds", 2}});
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "Coin"}})["value"], 5000);
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "Money"}})["value"], 3);  // 146.16 pesos
    EXPECT_EQ(game.send({{"op", "find"}, {"name", "txtCoin"}})["text"], "5,000");
    EXPECT_EQ(game.send({{"op", "find"}, {"name", "txtMoney"}})["text"], "146");

    TempDir plain;
    GameProcess player({"--data-dir", plain.str(), "--seed", "3"}, /*debug=*/false);
    EXPECT_FALSE(player.send({{"op", "debug_console"}}).value("ok", true));
    EXPECT_FALSE(player.send({{"op", "find"}, {"name", "DebugUI"}}).value("ok", true));
}

}  // namespace

namespace {

// The properties of every event of that name tracked so far.
std::vector<json> EventsNamed(GameProcess& game, const std::string& name) {
    std::vector<json> out;
    const json events = game.send({{"op", "events"}, {"since", 0}});
    for (auto& e : events["events"])
        if (e["name"] == name) out.push_back(e["properties"]);
    return out;
}

TEST(ExtrasThroughBinary, TheInteractiveIconAndThePromotionButtonOpenTheirPages) {
    TempDir data;
    // The first launch stores the server's switches; the board of the next one reads them.
    {
        GameProcess game({"--data-dir", data.str(), "--seed", "3"});
        game.send({{"op", "set"}, {"key", "HelpStep"}, {"value", 8}});  // past the tutorial
        game.send({{"op", "advance"}, {"seconds", 5}});
        EXPECT_EQ(game.quit(), 0);
    }
    GameProcess game({"--data-dir", data.str(), "--seed", "3"});
    game.send({{"op", "advance"}, {"seconds", 5}});
    const json icon = game.send({{"op", "find"}, {"name", "InteractiveSmallIcon"}});
    ASSERT_TRUE(icon.value("active", false)) << icon.dump();
    EXPECT_NE(icon["path"].get<std::string>().find("ToolRow/InteractiveSlot/"), std::string::npos);
    const auto shown = EventsNamed(game, "Interactive_Game");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back()["Interactive_icon_imp"], "1");
    EXPECT_EQ(shown.back()["Interactive_from"], "smallIcon");
    ASSERT_TRUE(game.send({{"op", "tap"}, {"name", "InteractiveSmallIcon"}}).contains("x"));
    game.send({{"op", "advance"}, {"seconds", 0.5}});
    const auto opened = EventsNamed(game, "Interactive_Game");
    ASSERT_EQ(opened.size(), shown.size() + 1);
    EXPECT_EQ(opened.back()["Interactive_icon_type"], "smallIcon");
    EXPECT_EQ(opened.back()["Interactive_open"], 1);

    // The promotion switch is open on the reference server: its button shows and opens the page.
    const json button = game.send({{"op", "find"}, {"name", "PromotionEnter"}});
    ASSERT_TRUE(button.value("active", false)) << button.dump();
    ASSERT_TRUE(game.send({{"op", "tap"}, {"name", "PromotionEnter"}}).contains("x"));
    game.send({{"op", "advance"}, {"seconds", 0.5}});
    const auto promotion = EventsNamed(game, "jctg_open");
    ASSERT_EQ(promotion.size(), 1u);
    EXPECT_EQ(promotion[0]["click"], 0);
    const json links = game.send({{"op", "links"}});
    ASSERT_GE(links["opened"].size(), 2u) << links.dump();
    const std::string page = links["opened"].back();
    EXPECT_NE(page.find("/promotion?app_key="), std::string::npos) << page;
    EXPECT_EQ(page.rfind("http://127.0.0.1:", 0), 0u) << page;
    EXPECT_EQ(game.quit(), 0);
}

}  // namespace
