// What the game takes from outside, through the real binary: automation requests with numbers
// out of range, oversized lines, ops that write the record without --debug, bad command lines
// and screenshot targets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/GameProcess.h"

namespace corvel::test {
namespace {

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

std::vector<std::string> Args(const TempDir& data) {
    // No server answers (a closed loopback port): the record holds only what these requests wrote.
    return {
        "--data-dir", data.str(),          "--seed", "5", "--country", "US", "--now", "2026-05-04T09:00:00",
        "--server",   "http://127.0.0.1:9"};
}

// Each of these used to hang, overflow, wrap round or store a wrapped value.
TEST(OutsideInput, NumbersOutsideTheirRangeAreAnsweredWithAnError) {
    TempDir data;
    GameProcess game(Args(data));
    game.send({{"op", "advance"}, {"seconds", 5}});
    const json before = game.send({{"op", "state"}});
    // Many of these become plausible if cut to 32 bits: depth 4294967297 turns into 1, slot
    // 4294967296 into 0 and width 4294967397 into 101. Others fail differently: -2147483648 fits
    // an int but cannot be negated in one, 1e39 exceeds a float, and 8192 by 8192 has sides that
    // fit but asks for 67,108,864 pixels.
    const std::vector<json> requests = {
        {{"op", "step"}, {"frames", -2147483649LL}},
        {{"op", "step"}, {"frames", 1e10}},
        {{"op", "step"}, {"frames", 2.5}},
        {{"op", "advance"}, {"seconds", 1.5e17}},
        {{"op", "advance"}, {"seconds", -1}},
        {{"op", "tree"}, {"depth", -2147483648LL}},
        {{"op", "tree"}, {"depth", 4294967297ULL}},
        {{"op", "place"}, {"slot", 4294967296ULL}, {"row", 0}, {"col", 0}},
        {{"op", "place"}, {"slot", 0}, {"row", -4294967296LL}, {"col", 0}},
        {{"op", "place"}, {"slot", 0}, {"row", 0}, {"col", 10}},
        {{"op", "set"}, {"key", "Money"}, {"value", 18446744073709551615ULL}},
        {{"op", "set"}, {"key", "Money"}, {"value", -2147483649LL}},
        {{"op", "set"}, {"key", "SoundValue"}, {"value", 1e300}},
        {{"op", "logs"}, {"since", -1}},
        {{"op", "drag"}, {"points", {{0, 0}, {10, 10}}}, {"frames_per_point", 1e12}},
        {{"op", "drag"}, {"points", {{0, 0}, {1e39, 10}}}},
        {{"op", "tap"}, {"x", 1e39}, {"y", 0}},
        {{"op", "screenshot"}, {"file", data.str() + "/a.png"}, {"width", 4294967397ULL}, {"height", 100}},
        {{"op", "screenshot"}, {"file", data.str() + "/a.png"}, {"width", 8192}, {"height", 8192}},
    };
    for (const json& r : requests) {
        const json reply = game.send(r, 20);
        // The default of true makes a reply without an "ok" field fail here. The timeout check
        // below is separate because a hang could also come back as not ok, and only a prompt
        // refusal counts.
        EXPECT_EQ(reply.value("ok", true), false) << r.dump() << " -> " << reply.dump();
        EXPECT_NE(reply.value("error", std::string()), "timeout") << r.dump();
    }
    // Two of the requests tried to write this key, so a clamped or wrapped value would show up
    // here instead of 0.
    EXPECT_EQ(game.send({{"op", "get"}, {"key", "Money"}})["value"], 0);
    const json after = game.send({{"op", "state"}});
    // The refused placements must not have touched the board or used up a piece, which a slot or
    // row wrapped to 0 could have done.
    EXPECT_EQ(after["board"], before["board"]);
    EXPECT_EQ(after["tray"], before["tray"]);
}

TEST(OutsideInput, LongLinesAreRefusedAndNeverEchoed) {
    TempDir data;
    GameProcess game(Args(data));
    // 2 << 20 is 2,097,152 characters, enough to break the line cap alone. The 500,000-character
    // prefixes stay under it, so those requests get as far as the op and key lookups.
    const std::string big(2 << 20, 'x');
    const struct {
        json request;
        const char* error;
    } cases[] = {
        {{{"op", "state"}, {"pad", big}}, "longer than"},  // over the line cap
        {{{"op", big.substr(0, 500000)}}, "unknown op"},   // under it, with a huge name
        {{{"op", "get"}, {"key", big.substr(0, 500000)}}, "unknown record key"},
    };
    for (const auto& c : cases) {
        const json reply = game.send(c.request);
        const std::string error = reply.value("error", std::string());
        EXPECT_NE(error.find(c.error), std::string::npos) << error.substr(0, 200);
        // An echoed name would add 500,000 characters, so a limit of 1000 catches it while leaving
        // room for a shortened one.
        EXPECT_LT(reply.dump().size(), 1000u) << "the reply repeats the request";
    }
    // The same process must still answer: the rest of an oversized line may not be left behind and
    // read as the next request.
    EXPECT_TRUE(game.send({{"op", "state"}})["ok"]);
}

// Without --debug, what only a tool could do is refused: writing the record or the settings,
// a reward from nowhere, moving the clock or the servers. What a player can do still works.
TEST(OutsideInput, LeversNeedDebug) {
    TempDir data;
    // A player's run takes the machine's clock: no --now.
    const std::vector<std::string> player{"--data-dir", data.str(), "--seed",   "5",
                                          "--country",  "US",       "--server", "http://127.0.0.1:9"};
    {
        GameProcess game(player, /*debug=*/false);
        game.send({{"op", "advance"}, {"seconds", 5}});
        const json timeBefore = game.send({{"op", "time"}});
        const struct {
            json request;
            const char* refused;  // the part of the request the error names
        } cases[] = {
            {{{"op", "set"}, {"key", "Money"}, {"value", 2000000000}}, "set"},
            {{{"op", "sdk_set"}, {"key", "UserId"}, {"value", 7}}, "sdk_set"},
            {{{"op", "ads"}, {"rewarded", "fill"}}, "ads"},
            {{{"op", "wheel"}, {"open", 0}}, "wheel \"open\""},
            {{{"op", "wheel"}, {"open", 4294967299ULL}}, "wheel \"open\""},
            {{{"op", "offerwall"}, {"show", true}}, "offerwall \"show\""},
            {{{"op", "clock"}, {"now", "2030-01-01T00:00:00"}}, "clock"},
            {{{"op", "server"}, {"endpoint", "/time"}, {"body", "{\"time\": 1900000000}"}}, "server"},
            {{{"op", "server"}, {"down", true}}, "server"},
        };
        for (const auto& c : cases) {
            const json reply = game.send(c.request);
            EXPECT_EQ(reply["ok"], false) << c.request.dump();
            EXPECT_EQ(reply.value("error", std::string()),
                      std::string(c.refused) + " needs the game started with --debug")
                << reply.dump();
        }
        game.send({{"op", "advance"}, {"seconds", 2}});
        for (const char* key : {"Money", "Coin"})
            EXPECT_EQ(game.send({{"op", "get"}, {"key", key}})["value"], 0) << key;
        EXPECT_EQ(game.send({{"op", "sdk_get"}, {"key", "UserId"}})["value"], 0);
        EXPECT_FALSE(game.send({{"op", "wheel"}})["running"]);
        EXPECT_EQ(game.send({{"op", "time"}})["deviceNow"].get<std::string>().substr(0, 4),
                  timeBefore["deviceNow"].get<std::string>().substr(0, 4));
        EXPECT_FALSE(std::filesystem::exists(data.path() / "server-settings.json"));
        // The wheel's and the offerwall's state, the player's own moves: still there.
        EXPECT_TRUE(game.send({{"op", "wheel"}})["ok"]);
        EXPECT_TRUE(game.send({{"op", "offerwall"}})["ok"]);
        EXPECT_TRUE(game.send({{"op", "place"}, {"slot", 0}, {"row", 0}, {"col", 0}})["ok"]);
        EXPECT_TRUE(game.send({{"op", "focus"}, {"focused", false}})["ok"]);
        EXPECT_TRUE(game.send({{"op", "focus"}, {"focused", true}})["ok"]);
    }
    // The command line's clock is a lever too.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--now", "2030-01-01T09:00:00"},
                                                  std::vector<std::string>{"--utc-offset", "+14:00"}}) {
        auto args = player;
        args.insert(args.end(), extra.begin(), extra.end());
        GameProcess game(args, /*debug=*/false);
        EXPECT_EQ(game.quit(), 2);
        EXPECT_NE(game.errors().find(extra[0] + " moves the clock: it needs --debug"), std::string::npos)
            << game.errors();
    }
    GameProcess game(Args(data), /*debug=*/true);
    EXPECT_EQ(game.send({{"op", "set"}, {"key", "Money"}, {"value", 25}})["value"], 25);
    // With --debug the range comes before the narrowing: 4294967299 is not source 3.
    const json wrapped = game.send({{"op", "wheel"}, {"open", 4294967299ULL}});
    EXPECT_EQ(wrapped.value("error", std::string()), "\"open\" must be a whole number 0..5")
        << wrapped.dump();
    EXPECT_FALSE(game.send({{"op", "wheel"}})["running"]);
}

// Numbers the game's own ops narrow to int: each is refused before it narrows or overflows (a
// sanitizer build stops the game at an overflow, so the reply would never come).
TEST(OutsideInput, GameOpNumbersAreCheckedBeforeTheyNarrow) {
    TempDir data;
    GameProcess game(Args(data));
    game.send({{"op", "advance"}, {"seconds", 5}});
    const struct {
        json request;
        const char* error;
    } cases[] = {
        {{{"op", "rating"}, {"stars", -2147483648LL}}, "\"stars\" must be a whole number 1..5"},
        {{{"op", "rating"}, {"stars", 4294967298ULL}}, "\"stars\" must be a whole number 1..5"},
        {{{"op", "rating"}, {"stars", 0}}, "\"stars\" must be a whole number 1..5"},
        {{{"op", "cashout_hint"}, {"bigwin", 4294967298ULL}}, "\"bigwin\" must be a whole number 0..1000000"},
        {{{"op", "wheel"}, {"open", -4294967296LL}}, "\"open\" must be a whole number 0..5"},
        {{{"op", "wheel"}, {"open", 2.0}}, "\"open\" must be a whole number 0..5"},
    };
    for (const auto& c : cases) {
        const json reply = game.send(c.request);
        EXPECT_EQ(reply.value("error", std::string()), c.error) << c.request.dump() << " -> " << reply.dump();
    }
    EXPECT_FALSE(game.send({{"op", "wheel"}})["running"]);
    EXPECT_FALSE(game.send({{"op", "cashout_hint"}})["shown"]);
    EXPECT_EQ(game.send({{"op", "rating"}, {"stars", 5}})["score"], 5);
}

TEST(OutsideInput, BadCommandLinesStopWithAMessage) {
    TempDir data;
    // The seed 18446744073709551616 is 2^64, one more than 64 bits can hold, and the width
    // 4294967397 would wrap to 101. Trailing text, empty values and "nan" check that the whole
    // argument is parsed and not just a leading number.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--seed", "-1"}, "bad --seed"},
        {{"--seed", "18446744073709551616"}, "bad --seed"},
        {{"--seed", "12abc"}, "bad --seed"},
        {{"--seed", ""}, "bad --seed"},
        {{"--screen", "4294967397x100"}, "bad --screen"},
        {{"--screen", "100x100junk"}, "bad --screen"},
        {{"--screen", "8192x8192"}, "bad --screen"},
        {{"--window", "0x100"}, "bad --window"},
        {{"--now", ""}, "bad --now"},
        {{"--now", "2026-13-01T00:00:00"}, "bad --now"},
        {{"--seconds", "1e12"}, "bad --seconds"},
        {{"--seconds", "nan"}, "bad --seconds"},
        {{"--seconds", "-1"}, "bad --seconds"},
        {{"--country", ""}, "bad --country"},
        {{"--scene", "other"}, "bad --scene"},
        {{"--key-store", "keyring"}, "bad --key-store"},
        {{"--data-dir", ""}, "--data-dir needs"},
        {{"--seed"}, "missing value"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--data-dir", data.str()};
        // The case goes after a valid data folder. An option without its value is therefore last,
        // with nothing following to be taken as the value, and the empty --data-dir case repeats
        // an option already given properly.
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameProcess game(args);
        const int code = game.quit();
        const std::string err = game.errors();
        EXPECT_EQ(code, 2) << c.args[0] << " " << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
    // The good forms still start.
    GameProcess game({"--data-dir", data.str(), "--seed", "18446744073709551615", "--screen", "720x1280",
                      "--seconds", "0.5"});
    // This seed is 2^64 - 1, the largest accepted one and just below the refused value above, so
    // the limit is checked from both sides.
    EXPECT_TRUE(game.send({{"op", "state"}})["ok"]);
}

// Written beside the target and renamed: a link at the target is replaced, its target untouched.
TEST(OutsideInput, ScreenshotsNeverFollowALinkAtTheTarget) {
    TempDir data;
    GameProcess game(Args(data));
    const auto victim = data.path() / "victim.txt";
    // The temporary stream is destroyed at the end of the statement, so the text is on disk before
    // the link is made.
    std::ofstream(victim) << "keep me";
    const auto shot = data.path() / "shot.png";
    ASSERT_EQ(::symlink(victim.c_str(), shot.c_str()), 0);
    const json reply =
        game.send({{"op", "screenshot"}, {"file", shot.string()}, {"width", 90}, {"height", 160}});
    // This must come before the assertion on "ok", since a build that lacks the op would otherwise
    // fail instead of being skipped.
    if (reply.value("error", std::string()).find("unknown op") != std::string::npos)
        GTEST_SKIP() << "built without the renderer";
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "keep me");
    struct stat st {};
    // lstat describes the link itself. stat would follow it and report a regular file even if the
    // link were still in place.
    ASSERT_EQ(::lstat(shot.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // A PNG signature alone takes 8 bytes, so a larger size means something was written after it.
    EXPECT_GT(st.st_size, 8);
    // Nothing of the temporary file is left beside it.
    int files = 0;
    // Matching on part of the name also counts a temporary file that adds a prefix or suffix to
    // the target's name.
    for (const auto& e : std::filesystem::directory_iterator(data.path()))
        files += e.path().filename().string().find("shot.png") != std::string::npos;
    EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace corvel::test
