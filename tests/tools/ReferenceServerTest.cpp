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

WebResponse Send(WebRequest request) {
    // The response comes back as the return value, so a test can check it on the next line. A
    // failed connection shows up in networkError, which the tests on a stopped server rely on.
    return CurlWebClient::FetchNow(std::move(request));
}

// Parsing runs with exceptions turned off, so a missing, empty or malformed file gives a discarded
// JSON value instead of a parse exception.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Two servers share one config in turn: the first writes the settings file through configure, the
// second has to start from it.
TEST(ReferenceServerSettings, ARunTimeChangeIsKeptForTheNextStart) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.settingsFile = dir.path() / "server-settings.json";
    {
        // The inner scope destroys this server before the file is read and before the second one
        // starts, so the two never run together.
        ReferenceServer server(config);
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        server.configure({{"endpoint", "/time"}, {"status", 500}, {"delay", 0.5}}, error);
        ASSERT_EQ(error, "");
        // The second change names only "down". The checks on the file below show that it is added
        // to the "/time" override and does not replace it.
        server.configure({{"down", true}}, error);
        ASSERT_EQ(error, "");
    }
    auto saved = ReadJson(config.settingsFile);
    EXPECT_EQ(saved["down"], true);
    EXPECT_EQ(saved["endpoints"]["/time"]["status"], 500);
    EXPECT_EQ(saved["endpoints"]["/time"]["delay"], 0.5);

    // No configure call comes before the checks on this server, so the state they find can only
    // come from the settings file.
    ReferenceServer again(config);
    std::string error;
    ASSERT_TRUE(again.start(error)) << error;
    EXPECT_TRUE(again.down());
    EXPECT_EQ(again.overrides().at("/time").status, 500);
    // Down from the first request on: nothing listens.
    EXPECT_TRUE(Send(WebRequest::Get(again.baseUrl() + "/time")).networkError);
    // The server has to be listening again before the request below can get an answer. The reset
    // then drops the "/time" override, so the status goes from 500 back to 200 and the saved
    // "endpoints" is left empty.
    again.configure({{"down", false}}, error);
    again.configure({{"endpoint", "/time"}, {"reset", true}}, error);
    EXPECT_EQ(Send(WebRequest::Get(again.baseUrl() + "/time")).status, 200);
    EXPECT_TRUE(ReadJson(config.settingsFile)["endpoints"].empty());
}

// The server starts before the settings file exists, so the override can only arrive by the
// running server noticing the file.
TEST(ReferenceServerSettings, AnEditedFileAppliesWhileRunning) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    config.settingsFile = dir.path() / "server-settings.json";
    ReferenceServer server(config);
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the wait begins.
    std::ofstream(config.settingsFile)
        << R"({"endpoints": {"/time": {"status": 502, "body": "bad gateway"}}})";
    // The loop ends as soon as an override appears, and after five seconds at the latest; if none
    // came, the checks on the answer below fail instead of the test hanging.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.overrides().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WebResponse r = Send(WebRequest::Get(server.baseUrl() + "/time"));
    EXPECT_EQ(r.status, 502);
    EXPECT_EQ(r.body, "bad gateway");
    // A broken file keeps the answers in force.
    std::ofstream(config.settingsFile) << "{not json";
    // A rejected file changes nothing the test could poll for, so it waits a fixed time for the
    // server to look at the file and then checks that the old override is still there.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.overrides().count("/time"), 1u);
}

TEST(ReferenceServerControl, ChangesAnswersOverHttpFromThisMachine) {
    ReferenceServer server{ServerConfig{}};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    WebResponse r = Send(
        WebRequest::Post(server.baseUrl() + "/_control/configure", R"({"endpoint":"/time","status":418})"));
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(Send(WebRequest::Get(server.baseUrl() + "/time")).status, 418);
    // Only the one GET counts for "/time"; the POST that named it as an endpoint went to the
    // control path.
    EXPECT_EQ(server.requestCount("/time"), 1);
    // Down would end the very request that asks for it: the settings file does that.
    r = Send(WebRequest::Post(server.baseUrl() + "/_control/configure", R"({"down":true})"));
    EXPECT_EQ(r.status, 400);
    EXPECT_FALSE(server.down());
}

// nlohmann::json turns a braced list of pairs that start with a string into an object, so the
// double braces make "properties" the object {"n": 1}.
nlohmann::json Record(const std::string& uuid, const std::string& event) {
    return {{"uuid", uuid}, {"type", "track"}, {"event", event}, {"properties", {{"n", 1}}}};
}

TEST(AnalyticsCollector, KeepsEachIdOnceAndAnswersWhatItReceived) {
    corvel::testing::TempDir dir;
    ServerConfig config;
    // Both servers in this test use this folder, which is how the second one knows the ids the
    // first one received.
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
        // Four records go in: "a" and "b" are already stored (2 repeats), "c" is new (1 accepted),
        // and the one without a uuid is refused (1 rejected). A bad record does not fail the rest
        // of the batch.
        r = Send(WebRequest::Post(url, batch.dump()));
        auto answer = nlohmann::json::parse(r.body);
        EXPECT_EQ(answer["accepted"], 1);
        EXPECT_EQ(answer["repeats"], 2);
        EXPECT_EQ(answer["rejected"], 1);
        // A body that is empty, not JSON, not an object, or whose "events" is not a list is
        // refused as a whole with 400.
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
    auto events = server.query(AnalyticsCollector::kName, "events");
    // Two batches and a repeat after the restart leave three events, "a", "b" and "c", in the
    // order they first arrived. Repeated and rejected records add nothing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["id"], "a");
    EXPECT_EQ(events[0]["name"], "gamestart");
    EXPECT_EQ(events[2]["name"], "gameover");
    EXPECT_EQ(events[1]["properties"]["n"], 1);
    // The same store asked over HTTP, where the module and the question are query parameters.
    r = Send(WebRequest::Get(server.baseUrl() + "/_control/query?module=collector&what=count"));
    EXPECT_EQ(nlohmann::json::parse(r.body)["events"], 3);
}

}  // namespace
