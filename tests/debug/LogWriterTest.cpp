// The log file in the data folder: record forms, rotation, and a file removed under it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "debug/LogWriter.h"
#include "engine/Platform.h"
#include "support/GameProcess.h"
#include "support/TestFolders.h"

namespace corvel::test {
namespace {

// Binary mode keeps the bytes as written, so line ends compare exactly. A file that cannot be
// opened reads as an empty string.
std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The writer and the platform are singletons shared by the tests, so each test points them at its
// own folder and a fixed time. TearDown stops the writer before the folder member is destroyed.
class LogWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Platform::instance().setDataDir(dir.path());
        Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00.123"));
    }
    void TearDown() override { LogWriter::instance().Stop(); }
    corvel::testing::TempDir dir;
};

TEST_F(LogWriterTest, RecordsHaveTheStampLevelAndFullWidthColon) {
    // The stamp's last group is the three-digit milliseconds with a zero behind them: .042 gives
    // 0420.
    const std::int64_t ms = LocalDateTime::parse("2026-03-01T09:05:07.042")->toMs();
    EXPECT_EQ(LogWriter::TimeStamp(ms), "[2026-03-01 09:05:07:0420]");
    EXPECT_EQ(LogWriter::FormatRecord(LogLevel::Log, "hi", ms, ""),
              "[2026-03-01 09:05:07:0420]Log\xEF\xBC\x9Ahi\n");
    // Warnings and worse carry a trace; a message without one ends with a blank line.
    EXPECT_EQ(LogWriter::FormatRecord(LogLevel::Warning, "w", ms, "at a\nat b\n"),
              "[2026-03-01 09:05:07:0420]Warning\xEF\xBC\x9Aw\nat a\nat b\n\n");
    // The literal is split because a hex escape takes in every hex digit that follows: with the
    // "e" joined on, \x9A would be read as \x9Ae. The three escaped bytes are the full-width colon
    // in UTF-8.
    EXPECT_EQ(LogWriter::FormatRecord(LogLevel::Error, "e", ms, ""),
              "[2026-03-01 09:05:07:0420]Error\xEF\xBC\x9A"
              "e\n\n");
}

TEST_F(LogWriterTest, MirrorsLinesIntoTheDataFolder) {
    LogWriter::instance().InitWriter("log");
    EXPECT_EQ(LogWriter::instance().m_logPath(), dir.path() / "log.txt");
    Debug::Log("first line");
    Debug::LogWarning("a warning");
    // The file is read while the writer is still running, so a line has to be on disk by the time
    // the log call returns.
    const std::string text = Slurp(dir.path() / "log.txt");
    EXPECT_NE(text.find("logger Start, time: [2026-03-01 10:00:00:1230], version: "), std::string::npos);
    EXPECT_NE(text.find("]Log\xEF\xBC\x9A"
                        "first line\n"),
              std::string::npos);
    const auto w = text.find(
        "]Warning\xEF\xBC\x9A"
        "a warning\n");
    ASSERT_NE(w, std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
    // Logging after Stop must stay harmless and leave the file alone. TearDown calls Stop again,
    // so a second call has to be harmless too.
    LogWriter::instance().Stop();
    Debug::Log("after stop");
    EXPECT_EQ(Slurp(dir.path() / "log.txt").find("after stop"), std::string::npos);
}

TEST_F(LogWriterTest, RotatesSoTheFilesStayBounded) {
    auto& w = LogWriter::instance();
    w.InitWriter("log");
    // Lowered after InitWriter so that rotation comes quickly. A record here is 133 bytes (26
    // stamp, 3 level, 3 colon, 100 text, 1 line end), so 500 of them make 66,500 bytes, about
    // sixteen times the limit. The 200 bytes of slack below leave room for one record past it.
    w.maxBytes = 4096;
    const std::string line(100, 'x');
    for (int i = 0; i < 500; ++i) Debug::Log(line);
    // The singleton outlives this test, and the small limit would otherwise carry over into later
    // ones.
    w.maxBytes = LogWriter::kMaxBytes;
    const auto size = std::filesystem::file_size(dir.path() / "log.txt");
    const auto old = std::filesystem::file_size(dir.path() / "log.1.txt");
    EXPECT_LT(size, 4096u + 200);
    EXPECT_LT(old, 4096u + 200);
    // Many rotations still leave two files: the older content is dropped, not numbered onwards.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

TEST_F(LogWriterTest, AVanishedFileIsReportedAndStartedAgain) {
    auto& w = LogWriter::instance();
    w.InitWriter("log");
    // Removed while the writer is running, so the next log call has to notice the missing path,
    // report it and create the file again with its own line in it.
    std::filesystem::remove(dir.path() / "log.txt");
    Debug::Log("still here");  // reported through the log itself, without looping back in
    EXPECT_TRUE(Logger::instance().contains("not Exists File = " + (dir.path() / "log.txt").string()));
    EXPECT_NE(Slurp(dir.path() / "log.txt").find("still here"), std::string::npos);
}

// Through the game: the file follows the log switch, and the install's ids never reach it.
TEST(LogFileThroughBinary, OnlyWithTheLogSwitchAndWithoutTheInstallsIds) {
    corvel::testing::TempDir quiet, logged;
    {
        // The inner scope ends this process before its folder is checked for a log.
        corvel::testing::GameProcess game({"--data-dir", quiet.str(), "--seed", "3"});
        game.send({{"op", "advance"}, {"seconds", 3}});
        EXPECT_EQ(game.quit(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(quiet.path() / "log.txt"));
    corvel::testing::GameProcess game({"--data-dir", logged.str(), "--seed", "3", "--log"});
    game.send({{"op", "advance"}, {"seconds", 3}});
    // The ids are asked for while the game still runs; the log is read after it has quit.
    const nlohmann::json online = game.send({{"op", "online"}});
    EXPECT_EQ(game.quit(), 0);
    const std::string text = Slurp(logged.path() / "log.txt");
    ASSERT_NE(text.find("logger Start"), std::string::npos);
    // Shows that the line announcing the visitor id was written, so the ids' absence below is not
    // just a log that never mentioned them.
    ASSERT_NE(text.find("自动生成的访客ID=="), std::string::npos);
    std::vector<std::string> ids = {online.value("UID", ""), online.value("GoogleAdId", "")};
    // The analytics layer's visitor and device ids, as its queue file keeps them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((logged.path() / "analytics_queue.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key IN ('distinct_id','device_id')", -1, &q,
                       nullptr);
    // A failed prepare leaves q null and the loop is skipped; the count of four (two ids from the
    // game, two from the queue) then fails. The text is copied at once because SQLite's pointer
    // does not outlast the next step.
    while (q && sqlite3_step(q) == SQLITE_ROW)
        ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
    sqlite3_finalize(q);
    sqlite3_close(db);
    ASSERT_EQ(ids.size(), 4u);
    for (const auto& id : ids) {
        // An id absent from the reply defaults to an empty string, which a search finds in any
        // text, and a very short one could match by chance.
        ASSERT_GE(id.size(), 8u) << online.dump();
        EXPECT_EQ(text.find(id), std::string::npos) << id;
    }
}

}  // namespace
}  // namespace corvel::test
