// The game's servers through the real binary: the built-in reference server answers over HTTP,
// the automation reconfigures it, and a change holds from the first request of the next launch.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>

#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"
#include "support/GameProcess.h"

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

namespace {

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value here
// instead of throwing.
json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return json::parse(in, nullptr, false);
}

// Two runs share one data folder. The first leaves a failing /time and a downed server behind, and
// the second has to start from that state, so the order of the two blocks matters.
TEST(OnlineThroughBinary, TheBuiltInServerTakesChangesAndKeepsThemForTheNextLaunch) {
    TempDir data;
    const std::vector<std::string> args{"--data-dir", data.str(), "--seed", "5"};
    {
        GameProcess game(args);
        ASSERT_TRUE(game.running());
        // Status and delay go in one request, and both are looked for again in the saved file
        // below.
        json r = game.send({{"op", "server"}, {"endpoint", "/time"}, {"status", 500}, {"delay", 0.25}});
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
        EXPECT_EQ(r["settings"]["endpoints"]["/time"]["status"], 500);
        r = game.send({{"op", "server"}, {"endpoint", "/collect"}, {"body", "{\"code\": 0}"}});
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
        // A reset removes the endpoint's entry altogether instead of writing default values into
        // it, hence the check that the key is gone.
        r = game.send({{"op", "server"}, {"endpoint", "/collect"}, {"reset", true}});
        EXPECT_FALSE(r["settings"]["endpoints"].contains("/collect"));
        // Refused here are a status given as text, an endpoint with nothing to change, and a
        // request with neither. The default of true makes a reply without "ok" fail the check.
        for (const json& bad : {json{{"op", "server"}, {"endpoint", "/time"}, {"status", "500"}},
                                json{{"op", "server"}, {"endpoint", "/time"}}, json{{"op", "server"}}})
            EXPECT_FALSE(game.send(bad).value("ok", true)) << bad.dump();
        r = game.send({{"op", "server"}, {"down", true}});
        EXPECT_EQ(r["settings"]["down"], true);
        game.quit();
    }
    // Read after the first process has quit, so this is what the run left on disk and not a file
    // still in use.
    auto saved = ReadJson(data.path() / "server-settings.json");
    EXPECT_EQ(saved["down"], true);
    EXPECT_EQ(saved["endpoints"]["/time"]["status"], 500);
    EXPECT_EQ(saved["endpoints"]["/time"]["delay"], 0.25);

    // The next launch starts with the server down: the events stay queued until it is up.
    GameProcess game(args);
    game.send({{"op", "track"}, {"event", "probe"}, {"properties", {{"n", 1}}}});
    // Sixty frames give the client time to try the downed server, so the queue must show failures
    // as well as waiting events.
    game.send({{"op", "step"}, {"frames", 60}});
    json q = game.send({{"op", "analytics_queue"}});
    EXPECT_GT(q["size"].get<int>(), 0) << q.dump();
    EXPECT_GT(q["failures"].get<int>(), 0) << q.dump();
    game.send({{"op", "server"}, {"down", false}});
    // The server is up again, and two minutes of advanced time leave room for another try before
    // the queue must be empty.
    game.send({{"op", "advance"}, {"seconds", 120}});
    q = game.send({{"op", "analytics_queue"}});
    EXPECT_EQ(q["size"], 0) << q.dump();
    json c = game.send({{"op", "collector"}});
    ASSERT_TRUE(c.value("ok", false)) << c.dump();
    int probes = 0;
    for (const auto& e : c["events"]) {
        EXPECT_TRUE(e["id"].is_string() && !e["id"].get<std::string>().empty());
        if (e["name"] == "probe") {
            ++probes;
            EXPECT_EQ(e["properties"]["n"], 1);
        }
    }
    // Exactly one: the event was neither lost while the server was down nor stored twice by the
    // repeated sends.
    EXPECT_EQ(probes, 1);
    // "next" is the position after the events already read, so asking from there must give an
    // empty list.
    EXPECT_EQ(game.send({{"op", "collector"}, {"since", c["next"]}})["events"].size(), 0u);
    game.quit();
}

// Days from today (the machine's local date) to a "yyyy-MM-dd" text.
long DaysFromToday(const std::string& day) {
    int y = 0, m = 0, d = 0;
    // Text after the day is ignored, so a date followed by a time works too. An unreadable date
    // gives 100000, which falls outside both ranges the caller accepts.
    if (std::sscanf(day.c_str(), "%d-%d-%d", &y, &m, &d) != 3) return 100000;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, so 4 May 2026 is held as 126, 4, 4. Whole days
    // are subtracted, which keeps month and year ends right: 2027-01-01 less 2026-12-31 is 1.
    const sys_days today = year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
    const sys_days then = year{y} / m / d;
    return (then - today).count();
}

// The settings file in the data folder is a tool's: a player's run neither reads nor writes it,
// and its time server tells the machine's clock.
TEST(OnlineThroughBinary, APlayersRunTakesNoAnswersFromTheDataFolder) {
    for (const bool debug : {false, true}) {
        TempDir data;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the game starts. The offset is 864000 seconds, ten days.
        std::ofstream(data.path() / "server-settings.json")
            << json{{"modules", {{"time", {{"offset_seconds", 10 * 86400}}}}}};
        GameProcess game({"--data-dir", data.str(), "--seed", "5"}, debug);
        json t = json::object();
        // The server's time need not be there at once, so ask up to 20 times, one advanced second
        // apart.
        for (int i = 0; i < 20 && !t.value("serverTimeComplete", false); ++i) {
            game.send({{"op", "advance"}, {"seconds", 1}});
            t = game.send({{"op", "time"}});
        }
        ASSERT_TRUE(t.value("serverTimeComplete", false)) << t.dump();
        const long days = DaysFromToday(t["serverDateTime"]);
        // The debug run must be about ten days ahead and the player's run about today. One day of
        // slack on each side covers a midnight passed during the test or a difference in time
        // zone.
        if (debug)
            EXPECT_TRUE(days >= 9 && days <= 11) << t.dump();
        else
            EXPECT_TRUE(days >= -1 && days <= 1) << t.dump();
        game.quit();
    }
}

TEST(OnlineThroughBinary, AGivenServerIsUsedAndItsAnswersChangedThroughIt) {
    TempDir data;
    // This server lives in the test's own process, so its overrides can be read directly, without
    // going through the game.
    corvel::refserver::ReferenceServer server{corvel::refserver::ServerConfig{}};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    GameProcess game({"--data-dir", data.str(), "--server", server.baseUrl()});
    json r = game.send({{"op", "server"}, {"endpoint", "/time"}, {"status", 503}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_EQ(server.overrides().at("/time").status, 503);
    // Down and up are the outside server's own business.
    EXPECT_FALSE(game.send({{"op", "server"}, {"down", true}}).value("ok", true));
    game.send({{"op", "track"}, {"event", "probe"}});
    game.send({{"op", "step"}, {"frames", 10}});
    json c = game.send({{"op", "collector"}});
    ASSERT_TRUE(c.value("ok", false)) << c.dump();
    bool found = false;
    for (const auto& e : c["events"]) found = found || e["name"] == "probe";
    EXPECT_TRUE(found);
    // The changed answers belong to the outside server, so nothing about them may be saved in the
    // game's folder.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "server-settings.json"));
    game.quit();
}

TEST(OnlineThroughBinary, ServersFromTheDataFolder) {
    TempDir data;
    corvel::refserver::ReferenceServer server{corvel::refserver::ServerConfig{}};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // The collector has an entry of its own beside the general "url". The queue's address below
    // shows that the specific entry wins.
    std::ofstream(data.path() / "servers.json")
        << json{{"collector", server.baseUrl()}, {"url", "http://127.0.0.1:9"}};
    GameProcess game({"--data-dir", data.str()});
    game.send({{"op", "track"}, {"event", "probe"}});
    game.send({{"op", "step"}, {"frames", 10}});
    EXPECT_EQ(game.send({{"op", "analytics_queue"}})["collector"], server.baseUrl() + "/collect");
    EXPECT_EQ(game.send({{"op", "analytics_queue"}})["size"], 0);
    // Asked of the server itself, so an emptied queue is also shown to have arrived.
    EXPECT_GT(server.query("collector", "count")["events"].get<int>(), 0);
    game.quit();
}

}  // namespace
