// The analytics queue on its way to the collector: batches over real HTTP on loopback, kept
// through errors, dropped on refusal, bounded, and exactly once through kills of the game.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "sdk/Analytics.h"
#include "sdk/AnalyticsQueue.h"
#include "sdk/AnalyticsUploader.h"
#include "server/AnalyticsCollector.h"
#include "server/ReferenceServer.h"
#include "services/CurlWebClient.h"
#include "support/GameProcess.h"
#include "support/TestFolders.h"

namespace corvel {
namespace {

using nlohmann::json;
using refserver::AnalyticsCollector;
using refserver::AnswerOverride;
using refserver::ReferenceServer;
using refserver::ServerConfig;

// Puts analytics records into an on-disk queue and checks what becomes of them on the way to a
// collector served by a real HTTP server on loopback. The fixture tests run queue, uploader and
// server in one process, where game time moves only when the test runs frames or advances the
// engine. The bounds tests work on the queue file alone, closing and reopening it to see what
// survives. The last test starts the game as a separate process, kills it over and over, and
// compares what it confirmed with what arrived. Records carry a number in both uuid and
// properties, which ties an arrived event to its append.
json Record(int n) {
    return {{"type", "track"},
            {"event", "probe"},
            {"uuid", "id-" + std::to_string(n)},
            {"properties", {{"n", n}}}};
}

// Counts log entries from an index on, so a caller takes nextIndex() before the action under test;
// lines logged earlier then do not count.
int LogLinesWith(std::size_t from, const std::string& text) {
    int n = 0;
    for (const auto& e : Logger::instance().since(from))
        if (e.text.find(text) != std::string::npos) ++n;
    return n;
}

// Members are destroyed in reverse order: the uploader before the queue it was given, and the
// queue before the temporary folder that holds its file. Keep that order when adding members.
class UploadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(server.start(error)) << error;
        Engine::reset();
        WebClientSettings s;
        s.settleEachPoll = true;
        s.totalTimeoutMs = 2000;
        WebClient::install(std::make_unique<CurlWebClient>(s));
        queue = std::make_unique<AnalyticsQueue>(dir.path() / "q.db");
    }
    void TearDown() override {
        // The uploader goes first, while the web client and the engine it was running on are still
        // in place.
        uploader.reset();
        WebClient::install(nullptr);
        Engine::reset();
    }
    // Each uploader starts with fresh counters and a fresh retry wait, which the tests rely on
    // when they start a second one over the same queue.
    void StartUploader(AnalyticsUploadSettings s = {}) {
        uploader = std::make_unique<AnalyticsUploader>(*queue, server.baseUrl(), s);
    }
    // Counts events the collector holds, while Posts() counts requests, including those answered
    // with an error. Three refused batches give Posts() 3 and Received() 0.
    std::size_t Received() { return server.query(AnalyticsCollector::kName, "events").size(); }
    int Posts() { return server.requestCount(AnalyticsCollector::kPath); }

    corvel::testing::TempDir dir;
    ReferenceServer server{ServerConfig{}};
    std::unique_ptr<AnalyticsQueue> queue;
    std::unique_ptr<AnalyticsUploader> uploader;
};

TEST_F(UploadTest, SendsTheQueueInBatchesOldestFirst) {
    for (int i = 0; i < 450; ++i) ASSERT_TRUE(queue->append(Record(i)));
    StartUploader();
    Engine::instance().runFrames(10);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(Posts(), 3);  // 200 + 200 + 50
    auto events = server.query(AnalyticsCollector::kName, "events");
    ASSERT_EQ(events.size(), 450u);
    // Position i must hold number i, which checks the order inside each batch and across the two
    // batch borders.
    for (int i = 0; i < 450; ++i) EXPECT_EQ(events[static_cast<std::size_t>(i)]["properties"]["n"], i);
    EXPECT_EQ(uploader->stats().uploaded, 450);
    // Idle afterwards: nothing more goes out.
    Engine::instance().advance(5);
    EXPECT_EQ(Posts(), 3);
}

TEST_F(UploadTest, KeptThroughErrorsWithAGrowingWaitUpToTheCap) {
    // 503, 408, 429 and a dead server all mean "later".
    for (const json& change :
         {json{{"endpoint", "/collect"}, {"status", 503}}, json{{"endpoint", "/collect"}, {"status", 408}},
          json{{"endpoint", "/collect"}, {"status", 429}}}) {
        std::string error;
        server.configure(change, error);
        ASSERT_EQ(error, "");
        // The request count serves as a fresh number: 0 in the first round, then 7 and 14, since
        // each round makes six failed tries and one good one. A number used twice would give the
        // same uuid, and the collector would count a repeat instead of a new event.
        ASSERT_TRUE(queue->append(Record(Posts())));
        // Batch size, first wait in seconds, and longest wait.
        StartUploader({200, 1.0, 4.0});
        const int before = Posts();
        // Tries at 0, 1, 3, 7, 11, 15 s: waits of 1, 2, 4, then the cap of 4.
        Engine::instance().advance(15.5);
        EXPECT_EQ(Posts() - before, 6) << change.dump();
        EXPECT_EQ(queue->size(), 1u) << change.dump();
        EXPECT_EQ(uploader->stats().failures, 6);
        server.resetOverride("/collect");
        // The sixth try was at 15 s and the next is due at 19 s; 15.5 + 4.1 = 19.6 s gets past it.
        Engine::instance().advance(4.1);
        EXPECT_EQ(queue->size(), 0u) << change.dump();
        EXPECT_EQ(uploader->stats().uploaded, 1);
        // Ends this round's uploader, so the next status starts again from a wait of 1 s and zero
        // failures.
        uploader.reset();
    }
    server.setDown(true);
    ASSERT_TRUE(queue->append(Record(100)));
    // With a cap of 60 s the doubling is not cut short here: waits of 1, 2, 4 and 8 s.
    StartUploader({200, 1.0, 60.0});
    Engine::instance().advance(10);
    EXPECT_EQ(queue->size(), 1u);
    EXPECT_EQ(uploader->stats().failures, 4);  // 0, 1, 3, 7
    server.setDown(false);
    Engine::instance().advance(8.5);  // the next try is at 15 s
    EXPECT_EQ(queue->size(), 0u);
    // One event from each of the three statuses and one from the dead server.
    EXPECT_EQ(Received(), 4u);
}

TEST_F(UploadTest, ARefusedBatchIsDroppedAndCounted) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue->append(Record(i)));
    std::string error;
    // Unlike 408 and 429, a 400 means that sending the same batch again cannot help, so it must
    // leave the queue.
    server.configure({{"endpoint", "/collect"}, {"status", 400}, {"body", "{\"code\":400}"}}, error);
    const std::size_t from = Logger::instance().nextIndex();
    StartUploader({2, 1.0, 60.0});
    Engine::instance().runFrames(5);
    EXPECT_EQ(queue->size(), 0u);
    // Counts records, not batches: 2 + 2 + 1.
    EXPECT_EQ(uploader->stats().refused, 5);
    EXPECT_EQ(Posts(), 3);
    // The log line gives a running total, which stands at 2, 4 and 5 after the three batches, so
    // this text fits the first batch alone.
    EXPECT_EQ(LogLinesWith(from, "refused 2 events (status 400); dropped, 2 in this run"), 1);
    EXPECT_EQ(LogLinesWith(from, "refused 1 events (status 400); dropped, 5 in this run"), 1);
    EXPECT_EQ(Received(), 0u);
}

TEST_F(UploadTest, ABatchWhoseAnswerWasLostCountsOnce) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue->append(Record(i)));
    // The collector stores the batch but answers after the client gave up.
    WebClientSettings s;
    s.settleEachPoll = true;
    // The client gives up after 200 ms and the server answers after 600 ms, so the batch is stored
    // but the uploader sees a failure.
    s.totalTimeoutMs = 200;
    WebClient::install(std::make_unique<CurlWebClient>(s));
    // The two empty fields leave status and body to the collector, and only the delay is changed.
    server.setOverride("/collect", AnswerOverride{std::nullopt, std::nullopt, 0.6});
    StartUploader();
    Engine::instance().runFrames(2);
    EXPECT_EQ(uploader->stats().failures, 1);
    EXPECT_EQ(queue->size(), 3u);
    server.resetOverride("/collect");
    // A real sleep, because advancing the engine does not hurry the server's delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));  // the late answer is stored
    Engine::instance().advance(1.5);
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(Received(), 3u);
    // The second send carried the same uuids, so all three records were recognised and none was
    // stored twice.
    EXPECT_EQ(server.query(AnalyticsCollector::kName, "count")["repeats"], 3);
}

TEST_F(UploadTest, ASuccessStatusWithoutTheCollectorsReceiptKeepsTheBatch) {
    // Something between the game and the collector answers 2xx: the batch is not delivered.
    const char* bodies[] = {"<html>Sign in to the hotspot</html>",
                            "",
                            "{}",
                            "[]",
                            "{\"code\":0}",
                            "{\"code\":1,\"accepted\":3,\"repeats\":0}",
                            "{\"code\":0,\"accepted\":2,\"repeats\":0,\"rejected\":0}",
                            "{\"code\":0,\"accepted\":\"3\",\"repeats\":0}"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(queue->append(Record(i)));
    // First wait and cap are equal, so the wait does not grow over the sixteen cases and each gets
    // its next try soon.
    StartUploader({200, 1.0, 1.0});
    for (const char* body : bodies) {
        // A 204 has no body in HTTP, so it can never bring a receipt, whatever text is set.
        for (int status : {200, 204}) {
            server.setOverride("/collect", AnswerOverride{status, std::string(body), 0});
            // The next answer read after this change is this one's.
            const std::int64_t before = uploader->stats().failures + (uploader->busy() ? 1 : 0);
            // The frame limit turns an uploader that stops trying into a failed check instead of
            // an endless loop.
            for (int f = 0; f < 200 && uploader->stats().failures <= before; ++f)
                Engine::instance().runFrames(1);
            EXPECT_GT(uploader->stats().failures, before) << status << " " << body;
            EXPECT_EQ(queue->size(), 3u) << status << " " << body;
        }
    }
    EXPECT_EQ(uploader->stats().uploaded, 0);
    // The collector's own receipt ends it, and every record arrived once.
    server.resetOverride("/collect");
    // The answer comes over the loopback in real time: a loaded machine may take a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (queue->size() > 0 && std::chrono::steady_clock::now() < deadline) {
        Engine::instance().runFrames(1);
        // Frames alone would pass faster than the real server can answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(queue->size(), 0u);
    EXPECT_EQ(uploader->stats().uploaded, 3);
    EXPECT_EQ(Received(), 3u);
}

// ---- the queue's bounds and its failures

TEST(AnalyticsQueueBounds, FullDropsTheOldestAndCountsThem) {
    corvel::testing::TempDir dir;
    const std::size_t from = Logger::instance().nextIndex();
    {
        AnalyticsQueue q(dir.path() / "q.db", 5);
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(q.append(Record(i)));
        EXPECT_EQ(q.size(), 5u);
        EXPECT_EQ(q.droppedTotal(), 3);
        // Asking for more than the queue holds returns just what is there. Of 0 to 7, the first
        // three were dropped, so 3 to 7 remain.
        auto left = q.peek(10);
        ASSERT_EQ(left.size(), 5u);
        EXPECT_EQ(left.front().record["properties"]["n"], 3);
        EXPECT_EQ(left.back().record["properties"]["n"], 7);
    }
    AnalyticsQueue again(dir.path() / "q.db", 5);
    EXPECT_EQ(again.size(), 5u);
    EXPECT_EQ(again.droppedTotal(), 3);  // the count is the file's
    ASSERT_TRUE(again.append(Record(8)));
    EXPECT_EQ(again.droppedTotal(), 4);
    // One line for four drops, three in the first queue object and one in the second.
    EXPECT_EQ(LogLinesWith(from, "Analytics queue: full (5 records); dropped the oldest"), 1);
}

// Bounded in size too: big records cannot fill the disk while the count is still low.
TEST(AnalyticsQueueBounds, PastItsSizeTheOldestGoAndAnOversizedRecordIsRefused) {
    corvel::testing::TempDir dir;
    const std::size_t from = Logger::instance().nextIndex();
    // Records made with a one-digit number all have the same length, which the exact byte sums
    // below depend on.
    auto big = [](int n) {
        nlohmann::json r = Record(n);
        r["properties"]["pad"] = std::string(300, 'p');
        return r;
    };
    const std::size_t one = big(0).dump().size();
    // Half a record of slack: four records fit and a fifth goes over. Ten appends therefore drop
    // six and leave 6 to 9.
    const std::size_t limit = one * 4 + one / 2;  // room for four
    {
        AnalyticsQueue q(dir.path() / "q.db", 1000, limit);
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(q.append(big(i)));
        EXPECT_EQ(q.size(), 4u);
        EXPECT_LE(q.bytes(), limit);
        EXPECT_EQ(q.droppedTotal(), 6);
        const auto left = q.peek(10);
        ASSERT_EQ(left.size(), 4u);
        EXPECT_EQ(left.front().record["properties"]["n"], 6);
        // Acknowledging a sequence number removes that record and those before it, so two of the
        // four go.
        q.acknowledge(left[1].seq);
        EXPECT_EQ(q.bytes(), 2 * one);
        nlohmann::json huge = Record(99);
        // The padding alone reaches the limit, so the whole record is past it.
        huge["properties"]["pad"] = std::string(AnalyticsQueue::kMaxRecordBytes, 'h');
        EXPECT_FALSE(q.append(huge));
        EXPECT_EQ(q.size(), 2u);
        // The refused record counts as dropped too, 6 + 1, though nothing already queued had to
        // make way for it.
        EXPECT_EQ(q.droppedTotal(), 7);
    }
    AnalyticsQueue again(dir.path() / "q.db", 1000, limit);
    EXPECT_EQ(again.bytes(), 2 * one);  // counted again from the file
    EXPECT_EQ(
        LogLinesWith(from, "Analytics queue: full (" + std::to_string(limit) + " bytes); dropped the oldest"),
        1);
}

TEST(AnalyticsQueueBounds, AQueueOutOfReachIsNotTakenForDamage) {
    corvel::testing::TempDir dir;
    const auto file = dir.path() / "q.db";
    {
        AnalyticsQueue q(file);
        ASSERT_TRUE(q.append(Record(1)));
        ASSERT_TRUE(q.setMeta("install_tracked", "1"));
    }
    // Another process holds the file locked: it cannot be read, and it is not broken.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // SQLite keeps locks per connection, so this second connection shuts the queue out even from
    // inside the same process.
    sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    {
        AnalyticsQueue q(file);
        // The queue object still comes up, but without its file, and it reports the file as
        // unavailable rather than moving it aside.
        EXPECT_FALSE(q.persistent());
        EXPECT_TRUE(q.fileUnavailable());
        EXPECT_TRUE(q.movedAside().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "q.db.broken"));
    // Nor does the analytics layer count a second install for it.
    Analytics::reset();
    AnalyticsConfig config;
    config.queueFile = file;
    config.serverUrl = "http://127.0.0.1:9";
    Analytics::instance().start(config);
    const std::size_t from = Analytics::instance().nextIndex();
    // The mark saying the install was tracked sits in the locked file. Being unable to read it
    // must not be taken as its absence.
    Analytics::instance().enableAutoTrack(kAutoTrackAppInstall);
    for (const auto& e : Analytics::instance().trackedSince(from)) EXPECT_NE(e.name, Analytics::kAppInstall);
    Analytics::reset();
    sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
    // In exclusive locking mode the commit alone does not give the lock back; closing the
    // connection does, so this must come before the queue is opened again.
    sqlite3_close(holder);
    AnalyticsQueue back(file);
    EXPECT_TRUE(back.persistent());
    EXPECT_EQ(back.size(), 1u);  // what it held is all there
}

TEST(AnalyticsQueueBounds, EachBrokenFileGetsItsOwnName) {
    corvel::testing::TempDir dir;
    const auto file = dir.path() / "q.db";
    std::vector<std::filesystem::path> aside;
    for (int i = 0; i < 3; ++i) {
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a database " << i; }
        // The stream's own block has closed it by now, so the text is on disk before the queue
        // looks. Each round overwrites the database that the previous queue made in its place.
        AnalyticsQueue q(file);
        EXPECT_TRUE(q.persistent());
        aside.push_back(q.movedAside());
    }
    EXPECT_EQ(aside[0], dir.path() / "q.db.broken");
    EXPECT_EQ(aside[1], dir.path() / "q.db.broken-2");
    EXPECT_EQ(aside[2], dir.path() / "q.db.broken-3");
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(aside[static_cast<std::size_t>(i)]);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Each text is still under its own name, so no later file replaced an earlier one.
        EXPECT_EQ(text, "not a database " + std::to_string(i));
    }
}

// ---- the game, killed at random moments, with the collector up, down and flapping

TEST(AnalyticsUploadThroughKills, EveryRecordedEventReachesTheCollectorExactlyOnce) {
    corvel::testing::TempDir data;
    ReferenceServer server{ServerConfig{}};
    std::string error;
    ASSERT_TRUE(server.start(error)) << error;
    const std::string url = server.baseUrl();
    // A fixed seed repeats the same choices on each run, though where a kill lands still depends
    // on real timing.
    std::mt19937 rng(20261225);
    std::set<int> recorded;  // the game answered: the event is in its queue
    std::set<int> maybe;     // sent, then killed before the answer
    int next = 0;
    constexpr int kKills = 24;
    // Launches 0 to 23 end in a kill; launch 24 sends nothing and leaves the loop before the kill.
    for (int launch = 0; launch <= kKills; ++launch) {
        const bool last = launch == kKills;
        // Up, down, or flapping with failing answers in between.
        const int mode = last ? 0 : static_cast<int>(rng() % 3);
        server.setDown(mode == 1);
        corvel::testing::GameProcess game(
            {"--data-dir", data.str(), "--server", url, "--seed", std::to_string(launch)});
        ASSERT_TRUE(game.running());
        const int requests = last ? 0 : 5 + static_cast<int>(rng() % 30);
        for (int r = 0; r < requests; ++r) {
            // When flapping, about one request in four first changes the server's state, so
            // failures begin and end in the middle of a launch.
            if (mode == 2 && rng() % 4 == 0) {
                server.setDown(rng() % 2 == 0);
                std::string e;
                server.configure(rng() % 2 ? json{{"endpoint", "/collect"}, {"status", 500}}
                                           : json{{"endpoint", "/collect"}, {"reset", true}},
                                 e);
            }
            if (rng() % 3 == 0) {
                // Running frames gives the uploader its chance to send between the tracked events.
                json reply = game.send({{"op", "step"}, {"frames", 1 + static_cast<int>(rng() % 120)}});
                ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
                continue;
            }
            const int n = next++;
            json reply = game.send({{"op", "track"}, {"event", "kill_probe"}, {"properties", {{"n", n}}}});
            ASSERT_TRUE(reply.value("ok", false)) << reply.dump();
            // Noted only after the game's reply. From here on, losing the event is a failure.
            recorded.insert(n);
        }
        if (last) break;
        // The kill: between requests, or while one (a track or a run of frames) is under way.
        if (rng() % 2) {
            const int n = next++;
            // Noted before sending, since the kill may come before any reply. Such an event may
            // arrive once or not at all.
            maybe.insert(n);
            // The second argument varies from 0 to 0.0095, so that the kill falls at different
            // points of the work. The reply is not checked.
            game.send({{"op", "track"}, {"event", "kill_probe"}, {"properties", {{"n", n}}}},
                      0.0005 * (rng() % 20));
        } else {
            game.send({{"op", "step"}, {"frames", 600}}, 0.001 * (rng() % 50));
        }
        game.kill();
    }
    // The last launch, with the collector up, sends what is left.
    server.setDown(false);
    // An error answer set by a flapping launch stays in force until it is cleared here.
    server.resetOverride("/collect");
    {
        corvel::testing::GameProcess game({"--data-dir", data.str(), "--server", url, "--seed", "99"});
        for (int i = 0; i < 200; ++i) {
            json q = game.send({{"op", "analytics_queue"}});
            // A reply without a size reads as -1, which does not pass for an empty queue.
            if (q.value("size", -1) == 0) break;
            // Skips ahead in game time to get past retry waits; 200 rounds allow 6000 s.
            game.send({{"op", "advance"}, {"seconds", 30}});
        }
        EXPECT_EQ(game.send({{"op", "analytics_queue"}}).value("size", -1), 0);
        game.quit();
    }
    std::map<int, int> seen;
    std::set<std::string> ids;
    auto events = server.query(AnalyticsCollector::kName, "events");
    for (const auto& e : events) {
        // Holds for all stored events, including any that the game recorded by itself.
        EXPECT_TRUE(ids.insert(e["id"].get<std::string>()).second);
        if (e["name"] == "kill_probe") ++seen[e["properties"]["n"].get<int>()];
    }
    // Looking up a missing number in the map creates it with 0, so a lost event shows as 0 against
    // 1.
    for (int n : recorded) EXPECT_EQ(seen[n], 1) << "event " << n;
    for (auto [n, count] : seen) {
        EXPECT_EQ(count, 1) << "event " << n;
        EXPECT_TRUE(recorded.count(n) || maybe.count(n)) << "event " << n << " was never sent";
    }
    // Guards against a run that proves little. About 24 launches of 19 to 20 requests, two thirds
    // of them tracks, should give around 300.
    EXPECT_GE(recorded.size(), 100u);
}

}  // namespace
}  // namespace corvel
