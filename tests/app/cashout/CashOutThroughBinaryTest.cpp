// A cash-out request made in the game binary: opened from the header, a tier chosen, an account
// entered and submitted; the deduction and the record outlive a restart and a kill.
#include <gtest/gtest.h>

#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

std::vector<std::string> Args(const TempDir& data, const char* country, const char* now) {
    return {"--data-dir", data.str(), "--seed", "9", "--country", country, "--now", now};
}

json Send(GameProcess& game, const json& request) {
    json reply = game.send(request);
    EXPECT_TRUE(reply.value("ok", false)) << request.dump() << " -> " << reply.dump();
    return reply;
}

// Past the tutorial with cash to spend (the rating prompt of the first 150 already seen), the
// loading screen gone.
void StartWithCash(GameProcess& game, int money) {
    Send(game, {{"op", "set"}, {"key", "MoneyFirst150"}, {"value", false}});
    Send(game, {{"op", "set"}, {"key", "Money"}, {"value", money}});
    Send(game, {{"op", "set"}, {"key", "HelpStep"}, {"value", 8}});
    Send(game, {{"op", "step"}, {"frames", 10}});
    Send(game, {{"op", "advance"}, {"seconds", 5.0}});
    ASSERT_EQ(Send(game, {{"op", "state"}})["state"], "Play");
}

json OpenFromHeader(GameProcess& game) {
    Send(game, {{"op", "tap"}, {"name", "btn_openTiXian"}});
    Send(game, {{"op", "step"}, {"frames", 5}});
    json screen = Send(game, {{"op", "cashout"}});
    EXPECT_TRUE(screen.value("open", false)) << screen.dump();
    return screen;
}

// Chooses the tier, types the account and submits; returns the screen after it.
json Request(GameProcess& game, const json& screen, int tier, const std::string& account) {
    Send(game, {{"op", "tap"}, {"path", screen["tiers"][tier]["path"]}});
    Send(game, {{"op", "step"}, {"frames", 2}});
    EXPECT_TRUE(Send(game, {{"op", "cashout"}})["form"]);
    Send(game, {{"op", "cashout_type"}, {"text", account}});
    Send(game, {{"op", "tap"}, {"name", "cashOutBtn"}});
    return Send(game, {{"op", "cashout"}});
}

}  // namespace

TEST(CashOutThroughBinary, ARequestSurvivesARestartAndShowsItsProgress) {
    TempDir data;
    {
        GameProcess game(Args(data, "US", "2026-05-04T09:00:00"));
        StartWithCash(game, 650);
        const json screen = OpenFromHeader(game);
        ASSERT_EQ(screen["tiers"].size(), 5u);
        EXPECT_EQ(screen["balance"], "$650");
        const json after = Request(game, screen, 3, "player@example.com");
        EXPECT_TRUE(after["success"]);
        EXPECT_EQ(after["money"], 150);
        EXPECT_EQ(after["balance"], "$150");
        EXPECT_EQ(game.quit(), 0);
    }
    // Six days and 23 hours later.
    GameProcess game(Args(data, "US", "2026-05-11T08:00:00"));
    StartWithCash(game, 150);
    const json screen = OpenFromHeader(game);
    EXPECT_EQ(screen["money"], 150);
    EXPECT_NE(screen["records"].get<std::string>().find("\"ID\":3"), std::string::npos);
    const json& tier = screen["tiers"][3];
    // Both launches spend the same few seconds before the request and before this look.
    EXPECT_EQ(tier["countdown"], "In process <color=yellow>01:00:00</color>") << tier.dump();
    EXPECT_EQ(tier["condition"], "Reach 50 lucky wheel spins (0/50)");
    EXPECT_EQ(tier["progress"], "0 / 50");
    EXPECT_EQ(tier["reward"], "");
    // The account went nowhere: not in the record, not in the log.
    EXPECT_EQ(screen["records"].get<std::string>().find("example"), std::string::npos);
    const json logs = Send(game, {{"op", "logs"}});
    EXPECT_EQ(logs.dump().find("player@example.com"), std::string::npos);
    // The same tier again: refused even with the money for it, as a tier in progress.
    Send(game, {{"op", "set"}, {"key", "Money"}, {"value", 900}});
    Send(game, {{"op", "tap"}, {"path", tier["path"]}});
    const json tips = Send(game, {{"op", "tips"}});
    EXPECT_NE(tips.dump().find("Please complete the withdrawal conditions first"), std::string::npos)
        << tips.dump();
    EXPECT_EQ(tips.dump().find("Insufficient Money!"), std::string::npos) << tips.dump();
}

TEST(CashOutThroughBinary, AKillRightAfterTheSubmitKeepsTheDeductionAndTheRecord) {
    for (const char* country : {"PH", "ID"}) {
        SCOPED_TRACE(country);
        TempDir data;
        json before;
        {
            GameProcess game(Args(data, country, "2026-05-04T09:00:00"));
            StartWithCash(game, 650);
            const json screen = OpenFromHeader(game);
            before =
                Request(game, screen, 1, std::string(country) == "PH" ? "09171234567" : "player@example.com");
            ASSERT_TRUE(before["success"]) << before.dump();
            game.kill();
        }
        GameProcess game(Args(data, country, "2026-05-04T10:00:00"));
        const json record = Send(game, {{"op", "get"}, {"key", "TiXianProgress"}});
        EXPECT_EQ(record["value"], before["records"]);
        EXPECT_EQ(Send(game, {{"op", "get"}, {"key", "Money"}})["value"], before["money"]);
        // Tier 2 is 205.26 units in pesos, 200 elsewhere.
        EXPECT_EQ(before["money"], std::string(country) == "PH" ? 650 - 205 : 650 - 200);
    }
}
