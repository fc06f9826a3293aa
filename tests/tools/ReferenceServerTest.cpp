// The reference server's settings file and its analytics collector.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "server/AnalyticsCollector.h"
#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"
#include "support/TestFolders.h"

using namespace corvel;
using namespace corvel::refserver;

namespace {

// A failed connection comes back as networkError in the response, so tests can check for a server
// that is not listening as they check any other answer.
WebResponse Send(WebRequest request) {
    return CurlWebClient::FetchNow(std::move(request));
}

// With exceptions turned off by the last argument, a missing or malformed file yields a discarded
// JSON value, and the expectations on its members then fail instead of the parse throwing.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Two servers share nothing but the config and its settings file. The inner block ends the first
// before the second starts, so whatever the second knows at start must have been read from the
// file.
TEST(ReferenceServerSettings, ARunTimeChangeIsKeptForTheNextStart) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.settingsFile = dir.path() / "server-settings.json";
    {
        ReferenceServer server(config);
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        // Each call changes only what it names: the override for /time must still be there after
        // the later call that sets "down". An empty error string is the sign of success.
        server.configure({{"endpoint", "/time"}, {"status", 500}, {"delay", 0.5}}, error);
        ASSERT_EQ(error, "");
        server.configure({{"down", true}}, error);
        ASSERT_EQ(error, "");
    }
    auto saved = ReadJson(config.settingsFile);
    EXPECT_EQ(saved["down"], true);
    EXPECT_EQ(saved["endpoints"]["/time"]["status"], 500);
    EXPECT_EQ(saved["endpoints"]["/time"]["delay"], 0.5);

    ReferenceServer again(config);
    std::string error;
    ASSERT_TRUE(again.start(error)) << error;
    EXPECT_TRUE(again.down());
    EXPECT_EQ(again.overrides().at("/time").status, 500);
    // Down from the first request on: nothing listens.
    EXPECT_TRUE(Send(WebRequest::Get(again.baseUrl() + "/time")).networkError);
    // The order matters for the request below: the server must listen again before /time can
    // answer at all, and the reset then removes the 500 so that the answer is the normal 200.
    again.configure({{"down", false}}, error);
    again.configure({{"endpoint", "/time"}, {"reset", true}}, error);
    EXPECT_EQ(Send(WebRequest::Get(again.baseUrl() + "/time")).status, 200);
    // A reset takes the endpoint's entry out of the saved file too; otherwise the next start would
    // bring the 500 back.
    EXPECT_TRUE(ReadJson(config.settingsFile)["endpoints"].empty());
}

TEST(ReferenceServerSettings, AnEditedFileAppliesWhileRunning) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.settingsFile = dir.path() / "server-settings.json";
    ReferenceServer server(config);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole text is on disk before the wait begins.
    std::ofstream(config.settingsFile)
        << R"({"endpoints": {"/time": {"status": 502, "body": "bad gateway"}}})";
    // Polling ends as soon as the override appears. If it never does, the loop gives up after five
    // seconds and the status check below reports the failure, so the test cannot hang.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.overrides().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WebResponse r = Send(WebRequest::Get(server.baseUrl() + "/time"));
    EXPECT_EQ(r.status, 502);
    EXPECT_EQ(r.body, "bad gateway");
    // A broken file keeps the answers in force.
    std::ofstream(config.settingsFile) << "{not json";
    // An ignored file changes nothing that could be polled for, so this is a fixed wait, long
    // enough for the watcher to have looked at the broken text.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.overrides().count("/time"), 1u);
}

// A hand-edited file with members of the wrong type: the server starts, and one edited while it
// runs does not take it down (an uncaught type error once ended every start and the watcher).
TEST(ReferenceServerSettings, MembersOfTheWrongTypeAreIgnored) {
    // The texts are all valid JSON, so they get past the parser and reach the code that reads the
    // members. Between them they mistype a plain switch, a field inside an endpoint, whole
    // sections, and settings inside a module.
    const char* files[] = {
        R"({"down": "no"})",
        R"({"down": 1})",
        R"({"down": null, "endpoints": {"/time": {"status": "500"}}})",
        R"({"endpoints": "all", "modules": {"time": "soon", "operations": [1]}})",
        R"({"modules": {"time": {"offset_seconds": "a day"}, "config": {"default_config": 3}}})",
    };
    // Here the file exists before start(), which covers the reading at startup. Each text gets its
    // own folder and server, so no setting carries over from the one before.
    for (const char* text : files) {
        corvel::testing::TempDir dir;
        ServerConfig config;
        config.settingsFile = dir.path() / "server-settings.json";
        std::ofstream(config.settingsFile) << text;
        ReferenceServer server(config);
        std::string error;
        ASSERT_TRUE(server.start(error)) << text << ": " << error;
        EXPECT_FALSE(server.down()) << text;
        EXPECT_EQ(Send(WebRequest::Get(server.baseUrl() + "/time")).status, 200) << text;
    }
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.settingsFile = dir.path() / "server-settings.json";
    ReferenceServer server(config);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // The same texts now go to one running server, which covers the watcher's reading. A watcher
    // stopped by one text would go unnoticed in this loop, which is why the "down" steps after it
    // need a change to be picked up.
    for (const char* text : files) {
        std::ofstream(config.settingsFile) << text;
        std::this_thread::sleep_for(std::chrono::milliseconds(450));  // the watcher looks every 200 ms
        EXPECT_EQ(Send(WebRequest::Get(server.baseUrl() + "/time")).status, 200) << text;
    }
    // A "down" of the wrong type leaves a server that is down, down.
    std::ofstream(config.settingsFile) << R"({"down": true})";
    // At one look every 200 ms, 450 ms leaves room for two looks, so a write that just misses one
    // is seen by the next.
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    ASSERT_TRUE(server.down());
    std::ofstream(config.settingsFile) << R"({"down": "no"})";
    std::this_thread::sleep_for(std::chrono::milliseconds(450));
    // Read with the loop above, this shows that a mistyped "down" means no change rather than
    // false: a server that is up stays up, and one that is down stays down.
    EXPECT_TRUE(server.down());
}

TEST(ReferenceServerControl, ChangesAnswersOverHttpFromThisMachine) {
    ReferenceServer server{ServerConfig{}};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    WebResponse r = Send(
        WebRequest::Post(server.baseUrl() + "/_control/configure", R"({"endpoint":"/time","status":418})"));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(Send(WebRequest::Get(server.baseUrl() + "/time")).status, 418);
    // Overridden answers are counted like normal ones, and the count is kept per path: the
    // configure request before it does not add to the count for /time.
    EXPECT_EQ(server.requestCount("/time"), 1);
    // Down would end the very request that asks for it: the settings file does that.
    r = Send(WebRequest::Post(server.baseUrl() + "/_control/configure", R"({"down":true})"));
    EXPECT_EQ(r.status, 400);
    EXPECT_FALSE(server.down());
}

// The nested braces become JSON objects because each inner pair starts with a string; a list
// without such pairs would become an array.
nlohmann::json Record(const std::string& uuid, const std::string& event) {
    return {{"uuid", uuid}, {"type", "track"}, {"event", event}, {"properties", {{"n", 1}}}};
}

// Both servers use the same data folder, and the block closes the first before the second opens
// it. The ids must therefore be remembered on disk, not just in memory.
TEST(AnalyticsCollector, KeepsEachIdOnceAndAnswersWhatItReceived) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.dataDir = dir.path();
    {
        ReferenceServer server(config);
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        const std::string url = server.baseUrl() + AnalyticsCollector::kPath;
        nlohmann::json batch = {{"events", {Record("a", "gamestart"), Record("b", "blockPlace")}}};
        WebResponse r = Send(WebRequest::Post(url, batch.dump()));
        ASSERT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(nlohmann::json::parse(r.body)["accepted"], 2);
        // The same batch again (its answer was lost), with one new record and one without an id.
        batch["events"].push_back(Record("c", "gameover"));
        batch["events"].push_back({{"event", "no id"}});
        r = Send(WebRequest::Post(url, batch.dump()));
        auto answer = nlohmann::json::parse(r.body);
        // Four records went in: "c" is new, "a" and "b" are already known, and the last has no
        // uuid, so 1 + 2 + 1 accounts for the whole batch.
        EXPECT_EQ(answer["accepted"], 1);
        EXPECT_EQ(answer["repeats"], 2);
        EXPECT_EQ(answer["rejected"], 1);
        // A single bad record is only counted in the answer, but a body that is not an object with
        // an array of events is refused as a whole.
        for (const char* bad : {"", "[]", "{\"events\": 3}", "not json"})
            EXPECT_EQ(Send(WebRequest::Post(url, bad)).status, 400) << bad;
    }
    // Kept across a restart of the server: a batch sent again later is still a repeat.
    ReferenceServer server(config);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    WebResponse r = Send(WebRequest::Post(server.baseUrl() + AnalyticsCollector::kPath,
                                          nlohmann::json{{"events", {Record("a", "gamestart")}}}.dump()));
    EXPECT_EQ(nlohmann::json::parse(r.body)["repeats"], 1);
    // Events come back in order of first arrival, so the repeats neither add entries nor move old
    // ones. What was sent as "uuid" and "event" is read back as "id" and "name".
    auto events = server.query(AnalyticsCollector::kName, "events");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["id"], "a");
    EXPECT_EQ(events[0]["name"], "gamestart");
    EXPECT_EQ(events[2]["name"], "gameover");
    EXPECT_EQ(events[1]["properties"]["n"], 1);
    r = Send(WebRequest::Get(server.baseUrl() + "/_control/query?module=collector&what=count"));
    EXPECT_EQ(nlohmann::json::parse(r.body)["events"], 3);
}

}  // namespace

namespace {

// The collector's file in the data folder keeps only the newest records, within a count and a
// size: it stays small however long the game sends, and across restarts.
TEST(AnalyticsCollector, KeepsTheNewestRecordsWithinItsBounds) {
    // The size bound is meant to bite before the count: the padding alone is 180 bytes a record,
    // so 8000 bytes have room for at most 44 records, fewer than the 50 allowed.
    corvel::testing::TempDir dir;
    EventInbox::Limits limits;
    limits.maxEvents = 50;
    limits.maxBytes = 8000;
    limits.maxRecordBytes = 1000;
    const std::string pad(180, 'x');
    auto record = [&](int i) {
        return nlohmann::json{{"uuid", "id" + std::to_string(i)},
                              {"event", "e" + std::to_string(i)},
                              {"properties", {{"pad", pad}}}};
    };
    const auto file = dir.path() / "server-collector.db";
    // Recent writes may still sit in the write-ahead log beside the database, so both files are
    // added up; measuring the database alone could miss growth.
    auto fileBytes = [&] {
        std::error_code ec;
        std::uintmax_t n = 0;
        for (const char* side : {"", "-wal"}) {
            // The error_code overload does not throw when a file is absent, as the log may be once
            // the collector has closed. Such a file adds nothing to the sum.
            const auto size = std::filesystem::file_size(file.string() + side, ec);
            if (!ec) n += size;
        }
        return n;
    };
    {
        AnalyticsCollector c(dir.path(), limits);
        // 300 batches of 10 give the numbers 0 to 2999 with no id used twice, so no record is
        // turned away as a repeat and the last one is "e2999".
        for (int batch = 0; batch < 300; ++batch) {
            nlohmann::json events = nlohmann::json::array();
            for (int i = 0; i < 10; ++i) events.push_back(record(batch * 10 + i));
            ASSERT_EQ(c.receive(nlohmann::json{{"events", events}}.dump()).status, 200);
        }
        // A record over its size is refused, not kept.
        const auto big = nlohmann::json::parse(
            c.receive(nlohmann::json{{"events", {{{"uuid", "big"}, {"pad", std::string(2000, 'y')}}}}}.dump())
                .body);
        EXPECT_EQ(big["rejected"], 1);
        const auto count = c.query("count");
        EXPECT_LE(count["bytes"].get<long long>(), limits.maxBytes);
        EXPECT_LE(count["events"].get<long long>(), limits.maxEvents);
        // Each accepted record is either still kept or counted as dropped, so the two add up to
        // 3000. The oversized record was rejected and belongs to neither.
        EXPECT_EQ(count["events"].get<long long>() + count["dropped"].get<long long>(), 3000);
        const auto events = c.query("events");
        ASSERT_FALSE(events.empty());
        // The newest record is last in the answer, and it must survive the trimming: the oldest go
        // first.
        EXPECT_EQ(events.back()["name"], "e2999");
        EXPECT_EQ(events.size(), static_cast<std::size_t>(count["events"].get<long long>()));
    }
    // 3,000 records of some 250 bytes: the file holds what the bounds allow, not all of them.
    EXPECT_LT(fileBytes(), 300u * 1024) << fileBytes();
    // Opening the existing file with a tighter count trims what is already stored, without a new
    // record having to arrive. Ten records of some 250 bytes stay well under 8000, so here the
    // count decides.
    AnalyticsCollector smaller(dir.path(), EventInbox::Limits{10, 8000, 1000});
    EXPECT_EQ(smaller.query("count")["events"], 10);
    EXPECT_EQ(smaller.query("events").back()["name"], "e2999");
}

}  // namespace
