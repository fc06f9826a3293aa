// Replays: the recorded plays of tests/replays play back frame for frame; a replay says where a
// game leaves it; damaged or foreign files are refused; a crash leaves its replay behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/game/ReplayFormat.h"
#include "support/GameProcess.h"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::GameProcess;
using testing::TempDir;

// A status of -1 means the command did not start or did not exit normally, so it matches neither
// the 0 nor the 1 the tests expect.
struct ReplayRun {
    int status = -1;
    std::string out;
};

// Plays a file in a separate process through the shell. Error output is merged into the same pipe,
// so the messages the tests search for are found whichever stream they use.
ReplayRun Replay(const fs::path& file) {
    const std::string command = GameProcess::binary().string() + " --replay '" + file.string() + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    ReplayRun r;
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
    // The pipe has been read to its end by now, so the child is not left blocked on a full pipe.
    // pclose returns a wait status, and the exit code in it has meaning only after a normal exit.
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A .replay file added to the folder becomes a test with no change here. The folder is listed in
// no particular order, so sorting keeps the order of the tests stable.
std::vector<fs::path> RecordedPlays() {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(fs::path(CORVEL_SOURCE_DIR) / "tests" / "replays"))
        if (e.path().extension() == ".replay") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

class RecordedPlay : public ::testing::TestWithParam<fs::path> {};

TEST_P(RecordedPlay, PlaysBackFrameForFrame) {
    const ReplayRun r = Replay(GetParam());
    EXPECT_EQ(r.status, 0) << r.out << "\nIf a rule changed on purpose, record the plays again: "
                           << "scripts/record-replays.py build/release/corvel-puzzle";
    // The exit code alone is not enough: the output must also say that the recorded checks were
    // compared and matched.
    EXPECT_NE(r.out.find("every one matched"), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(TestsReplays, RecordedPlay, ::testing::ValuesIn(RecordedPlays()),
                         [](const auto& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // so "long-game" becomes "long_game". Two files whose names differ
                             // just in such characters would get the same name, which gtest
                             // refuses.
                             std::string name = info.param.stem().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A short play with a few moves, recorded to `file`.
void RecordPlay(const TempDir& data, const fs::path& file) {
    // Seed, country and clock are fixed, so the play is the same on each run of the test, and the
    // score expected further down depends on that.
    GameProcess game({"--data-dir", data.str(), "--seed", "21", "--country", "US", "--now",
                      "2026-03-02T10:00:00", "--key-store", "file", "--record", file.string()});
    ASSERT_TRUE(game.running());
    // The order counts: HelpStep is set before time passes and the piece is placed, and the last
    // two seconds let the move play out while still recording. HelpStep is also the record entry a
    // later check alters.
    for (const json& r :
         {json{{"op", "set"}, {"key", "HelpStep"}, {"value", 8}}, json{{"op", "advance"}, {"seconds", 5.0}},
          json{{"op", "place"}, {"slot", 0}, {"row", 4}, {"col", 4}},
          json{{"op", "advance"}, {"seconds", 2.0}}})
        ASSERT_TRUE(game.send(r)["ok"]) << r.dump();
    // A clean exit comes before the caller plays the file, so the recording has been ended
    // properly.
    EXPECT_EQ(game.quit(), 0);
}

// The first check `change` accepts, changed by it; false when none was.
bool ChangeCheck(const fs::path& from, const fs::path& to, const std::function<bool(json&)>& change) {
    // Each line is parsed on its own, and lines that are not JSON objects are copied through.
    // Apart from the changed line, the text is written back as it was read, so a divergence can
    // come from nothing but that one check.
    std::istringstream in(ReadFile(from));
    std::ofstream out(to, std::ios::binary);
    bool changed = false;
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        // `changed` is tested first, so `change` is not called again once it has accepted a check.
        if (!changed && j.is_object() && j.contains("check") && change(j["check"])) {
            line = j.dump();
            changed = true;
        }
        out << line << '\n';
    }
    return changed;
}

TEST(ReplayRecording, PlaysBackAndSaysWhereAGameLeavesIt) {
    TempDir data, work;
    const fs::path file = work.path() / "play.replay";
    RecordPlay(data, file);
    ReplayRun r = Replay(file);
    // The untouched recording has to pass first, otherwise the failures below would prove nothing
    // about the edits.
    ASSERT_EQ(r.status, 0) << r.out;
    // A recorded figure the game no longer reaches stops the replay at that frame, named.
    const std::pair<std::function<bool(json&)>, std::string> changes[] = {
        {[](json& c) { return c["score"] > 0 && (c["score"] = c["score"].get<int>() + 1, true); },
         ": score 8, recorded 9"},
        {[](json& c) {
             // The assignment runs only if the condition before it holds, and the comma then makes
             // the result true. The score case works the same way: checks with score 0 are passed
             // over, and the first with 8 becomes 9, giving "score 8, recorded 9".
             return c["record"].contains("HelpStep") && (c["record"]["HelpStep"] = "00000000", true);
         },
         ": the player record's HelpStep differs"},
        {[](json& c) { return c["windows"].empty() && (c["windows"] = json::array({"DailyGiftUI"}), true); },
         ": windows none, recorded DailyGiftUI"},
    };
    for (const auto& [change, says] : changes) {
        // Each pass overwrites this file from the original recording, so the changes do not add
        // up.
        const fs::path changed = work.path() / "changed.replay";
        ASSERT_TRUE(ChangeCheck(file, changed, change)) << says;
        r = Replay(changed);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("replay diverged at frame "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(says), std::string::npos) << r.out;
    }
}

// A kill leaves the replay up to the kill; the next launch keeps it as crash.replay, and it plays.
TEST(ReplayRecording, ACrashLeavesItsReplayBesideTheLog) {
    TempDir data;
    {
        GameProcess game(
            {"--data-dir", data.str(), "--seed", "3", "--now", "2026-03-02T10:00:00", "--key-store", "file"});
        // Waiting for the reply makes sure three seconds have been played before the kill.
        ASSERT_TRUE(game.send({{"op", "advance"}, {"seconds", 3.0}})["ok"]);
        game.kill();
    }
    // No --record was given: the game keeps this file in its data folder by itself.
    ASSERT_TRUE(fs::exists(data.path() / "last.replay"));
    {
        GameProcess game({"--data-dir", data.str(), "--seed", "4", "--key-store", "file"});
        ASSERT_TRUE(game.send({{"op", "step"}, {"frames", 2}})["ok"]);
        EXPECT_EQ(game.quit(), 0);
    }
    ASSERT_TRUE(fs::exists(data.path() / "crash.replay"));
    const ReplayRun r = Replay(data.path() / "crash.replay");
    EXPECT_EQ(r.status, 0) << r.out;
    // A replay without a proper end still counts as a success, but the output has to mention it.
    EXPECT_NE(r.out.find("cut short"), std::string::npos) << r.out;
}

TEST(ReplayFormat, DamagedOrForeignFilesAreRefusedAndSaySo) {
    const std::string head = ReplayStartLines(ReplayStart{});
    const std::string folder = "{\"folder\":{}}\n";
    const std::string start = head.substr(0, head.find('\n') + 1);
    const std::pair<std::string, std::string> cases[] = {
        {"", "empty file"},
        {"PK\x03\x04 zip bytes", "not a replay of this game"},
        {"{\"replay\":\"another game\"}\n", "not a replay of this game"},
        {"{\"replay\":\"corvel-puzzle replay\",\"version\":2}\n", "format version 2"},
        {start, "no data folder"},
        {start + "{\"folder\":{\"../prefs.db\":\"AAAA\"}}\n", "no plain name"},
        {start + "{\"folder\":{\"prefs.db\":\"not base64!\"}}\n", "not Base64"},
        {start + folder + "{\"f\":9,\"dt\":0.1}\n{\"f\":3,\"dt\":0.1}\n",
         "line 4: \"f\" is missing or goes back"},
        {start + folder + "{\"f\":1,\"launch\":\"missiles\"}\n", "line 3: an event the replay does not know"},
        {start + folder + "{\"f\":1,\"in\":\"press\",\"x\":\"left\"}\n", "line 3: an event"},
        {start + folder + "{\"f\":1,\"check\":{\"score\":1}}\n", "line 3: an event"},
    };
    for (const auto& [text, says] : cases) {
        std::string error;
        EXPECT_FALSE(ParseReplay(text, &error).has_value()) << text;
        EXPECT_NE(error.find(says), std::string::npos) << text << " -> " << error;
    }
    // The start and the folder's bytes come back as they went in; a last line cut short is dropped.
    ReplayStart s;
    s.seed = 77;
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end. It is three raw bytes and the seven characters of " binary", 10 in all.
    s.files["prefs.db"] = std::string("\0\x01\xff binary", 10);
    ReplayEvent e;
    e.kind = ReplayEvent::Kind::Input;
    e.frame = 5;
    e.input = "press";
    e.x = 10;
    e.y = 20;
    std::string error;
    // The third piece stops in the middle of a word and has no newline, as after a crash during a
    // write. Parsing must still succeed, with the one whole event kept.
    const auto r = ParseReplay(ReplayStartLines(s) + ReplayEventLine(e) + "{\"f\":6,\"in\":\"rel", &error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->start.seed, 77u);
    EXPECT_EQ(r->start.files.at("prefs.db"), s.files.at("prefs.db"));
    ASSERT_EQ(r->events.size(), 1u);
    EXPECT_EQ(r->events[0].x, 10);
    // The text holds no end line, so the end frame stays at -1.
    EXPECT_EQ(r->endFrame, -1);
}

}  // namespace
}  // namespace corvel
