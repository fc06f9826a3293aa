#pragma once
// A replay: how a game was started (build, options, seed, the data folder it started from) and
// everything that reached it frame by frame (input, automation requests, server answers, focus),
// with a digest of the game's state every second of game time. One JSON object per line, so a
// replay cut short by a crash still reads up to its last whole line.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct ReplayStart {
    static constexpr const char* kMagic = "corvel-puzzle replay";
    static constexpr int kVersion = 1;
    int version = kVersion;
    std::string build;  // the game's version when recorded
    std::uint64_t seed = 0;
    std::string country;
    std::int64_t nowMs = 0;  // the device's local wall clock at the start
    int utcOffsetMinutes = 0;
    int screenW = 1080, screenH = 1920;
    bool debug = false;
    bool automation = false;
    std::map<std::string, std::string> files;   // the data folder at the start: name -> bytes
    std::map<std::string, std::string> device;  // the device's facts as the game was told them
};

// What the replay compares, every second: each part on its own, so a difference says where.
struct ReplayState {
    std::string board;  // cells, one character each
    std::string tray;
    long long score = 0, money = 0, coin = 0;
    // A short digest of each value of the player record. A check line carries only the keys
    // that changed since the check before it; the player keeps the whole list.
    std::map<std::string, std::string> record;
    std::vector<std::string> windows;
    bool operator==(const ReplayState&) const = default;
    nlohmann::json ToJson() const;
    static std::optional<ReplayState> FromJson(const nlohmann::json& j);
    // The first part that differs from `recorded`, said for a person ("score 120, recorded 118").
    std::string DifferenceFrom(const ReplayState& recorded) const;
};

struct ReplayEvent {
    enum class Kind { Delta, Input, Op, Ask, Answer, App, Check, Wall };
    Kind kind = Kind::Input;
    long long frame = 0;      // frames completed when it happened (input, ops, focus: before the next frame)
    bool inOp = false;        // input or focus an automation request made (it comes again with the request)
    double delta = 0;         // Delta: the frames' real delta from here on
    std::int64_t wallMs = 0;  // Wall: the wall clock read in this frame, where it left its course
    // Input
    std::string input;  // press, move, release, back, text, key
    double x = 0, y = 0;
    int pointer = 0, key = 0;
    std::string text;  // Input text, Op request line
    // Ask, Answer: the request (numbered in the order the game made them) and what came back
    long long seq = 0;
    std::string method, path, body, error;
    long status = 0;
    bool networkError = false;
    // App: focus or pause, and its new value
    std::string app;
    bool on = false;
    ReplayState state;  // Check

    nlohmann::json ToJson() const;
};

struct Replay {
    ReplayStart start;
    std::vector<ReplayEvent> events;
    long long endFrame = -1;  // -1: the recording was cut short (a crash)
};

// Lines of a replay as the recorder writes them.
std::string ReplayStartLines(const ReplayStart& start);
std::string ReplayEventLine(const ReplayEvent& e);
std::string ReplayEndLine(long long frame);

// Reads a whole replay; a damaged or foreign file gives nothing and says why (the line and what
// is wrong with it). Never throws.
std::optional<Replay> ParseReplay(std::string_view text, std::string* error);

// The request part that identifies an answer: the path and query of a URL, without its host
// (the servers' ports differ from run to run).
std::string ReplayRequestPath(const std::string& url);

}  // namespace corvel
