// The analytics outbox: a killed process loses no event it had tracked, a restart writes none
// twice, and the uploader's acknowledgement removes exactly what it names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "online/ads/AdsFixture.h"
#include "sdk/Analytics.h"
#include "sdk/AnalyticsQueue.h"
#include "engine/Engine.h"

namespace corvel::test {
namespace {

using nlohmann::json;

std::vector<long> DurableIndexes(const std::filesystem::path& file,
                                 std::vector<std::int64_t>* seqs = nullptr) {
    AnalyticsQueue q(file);
    std::vector<long> out;
    for (auto& e : q.peek(1000000)) {
        if (e.record.value("event", "") != "durable") continue;
        out.push_back(e.record["properties"]["i"].get<long>());
        if (seqs) seqs->push_back(e.seq);
    }
    return out;
}

// The child tracks numbered events and tells the parent each index once track() returned.
[[noreturn]] void TrackUntilKilled(const std::filesystem::path& file, int reportFd) {
    Analytics::reset();
    AnalyticsConfig config;
    config.queueFile = file;
    Analytics::instance().start(config);
    for (long i = 0; i < 1000000; ++i) {
        Analytics::instance().track("durable", {{"i", i}});
        const std::string line = std::to_string(i) + "\n";
        if (write(reportFd, line.data(), line.size()) < 0) break;
    }
    _exit(0);
}

TEST(AnalyticsQueueTest, EventsTrackedBeforeSigkillSurviveAndRestartAddsNoDuplicates) {
    const auto dir = FreshAdsFolder("kill");
    const auto file = dir / "analytics_queue.db";
    Engine::reset();
    Analytics::reset();

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        TrackUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    long confirmed = -1;
    std::string buffer;
    char chunk[256];
    // Reads one chunk of the child's reports; false at the end of the pipe.
    auto readReports = [&] {
        const ssize_t n = read(fds[0], chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, static_cast<std::size_t>(n));
        for (auto nl = buffer.find('\n'); nl != std::string::npos; nl = buffer.find('\n')) {
            confirmed = std::stol(buffer.substr(0, nl));
            buffer.erase(0, nl + 1);
        }
        return true;
    };
    while (confirmed < 150) ASSERT_TRUE(readReports()) << "the child stopped early";
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The child may have confirmed more before the kill landed: read what is left in the pipe.
    while (readReports()) {
    }
    close(fds[0]);

    // Every confirmed event is there, in order, once; at most the one being written at the
    // moment of the kill may follow.
    std::vector<std::int64_t> seqs;
    const auto got = DurableIndexes(file, &seqs);
    ASSERT_GE(got.size(), static_cast<std::size_t>(confirmed + 1));
    ASSERT_LE(got.size(), static_cast<std::size_t>(confirmed + 2));
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], static_cast<long>(i));
    for (std::size_t i = 1; i < seqs.size(); ++i) ASSERT_LT(seqs[i - 1], seqs[i]);

    // The next launch keeps them as they are and appends after them.
    {
        AnalyticsConfig config;
        config.queueFile = file;
        Analytics::instance().start(config);
        Analytics::instance().track("durable", {{"i", static_cast<long>(got.size())}});
        Analytics::reset();
    }
    const auto after = DurableIndexes(file);
    ASSERT_EQ(after.size(), got.size() + 1);
    std::set<long> unique(after.begin(), after.end());
    EXPECT_EQ(unique.size(), after.size());
    EXPECT_EQ(after.back(), static_cast<long>(got.size()));

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(AnalyticsQueueTest, AcknowledgedBatchesLeaveAndSequenceNumbersAreNeverReused) {
    const auto dir = FreshAdsFolder("ack");
    const auto file = dir / "q.db";
    {
        AnalyticsQueue q(file);
        ASSERT_TRUE(q.persistent());
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(q.append(json{{"n", i}}));
        auto batch = q.peek(3);
        ASSERT_EQ(batch.size(), 3u);
        EXPECT_EQ(batch[2].record["n"], 2);
        ASSERT_TRUE(q.acknowledge(batch.back().seq));
        EXPECT_EQ(q.size(), 2u);
        EXPECT_EQ(q.peek(10, batch.back().seq).size(), 2u);
        ASSERT_TRUE(q.acknowledge(q.lastSeq()));
        EXPECT_EQ(q.size(), 0u);
    }
    AnalyticsQueue reopened(file);
    ASSERT_TRUE(reopened.append(json{{"n", 5}}));
    auto rest = reopened.peek(10);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].seq, 6);  // after the five acknowledged ones
    EXPECT_EQ(rest[0].record["n"], 5);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(AnalyticsQueueTest, AnUnreadableFileIsKeptAsideAndAFreshQueueStarts) {
    const auto dir = FreshAdsFolder("broken");
    const auto file = dir / "q.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << "this is not a database, just bytes that happen to sit where the queue was";
    }
    AnalyticsQueue q(file);
    EXPECT_TRUE(q.persistent());
    EXPECT_TRUE(std::filesystem::exists(dir / "q.db.broken"));
    EXPECT_TRUE(q.append(json{{"n", 1}}));
    EXPECT_EQ(q.size(), 1u);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
}  // namespace corvel::test
