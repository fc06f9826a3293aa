/*
 * Turns a recorded play session into line-based JSON text and reads it back. The text holds a
 * start line, a line with the data folder's files, one line per event, and an end line that may be
 * missing. The writing functions each return finished lines, so the caller can append them in that
 * order as play goes on. ParseReplay takes the whole text at once, checks each line and either
 * returns a complete Replay or stops with a message naming the trouble. Field names are spelled
 * out separately in the writers and the parser, so a change to one side must be made on the other.
 */
#include "app/game/ReplayFormat.h"

#include <algorithm>
#include <cmath>

namespace corvel {

namespace {

// The data folder's files travel as Base64 text inside the JSON lines.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs each group of three bytes into 24 bits and writes them as four 6-bit characters. The
// reserve rounds up to whole groups, so 4 bytes reserve (4 + 2) / 3 * 4 = 8 characters.
std::string EncodeBase64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 3; ++k)
            v = (v << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
        // A group of n bytes fills n + 1 characters and the rest become '='. The single byte "M"
        // (0x4D) gives v = 0x4D0000, so indexes 19 and 16, and the output is "TQ==".
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? kAlphabet[(v >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

// Strict inverse of EncodeBase64: line breaks, blanks and foreign characters all yield nullopt.
// Empty text is valid and decodes to no bytes, which is how an empty file survives the trip.
std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        std::uint32_t v = 0;
        int pad = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int d = 0;
            // Padding is accepted only as the third or fourth character of the final group. Once
            // one '=' is seen, the lookup below is skipped, so a letter after it ("TQ=A") is
            // refused.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
            } else {
                // The length 64 leaves the array's closing NUL out of the search, so a NUL in the
                // text is not taken for a 65th digit.
                const char* at = pad ? nullptr : std::char_traits<char>::find(kAlphabet, 64, c);
                if (!at) return std::nullopt;
                d = static_cast<int>(at - kAlphabet);
            }
            v = (v << 6) | static_cast<std::uint32_t>(d);
        }
        // Padding shifted in zero bits, so the real bytes sit in the same places whatever the
        // padding: "TQ==" has pad 2 and yields one byte, pad 1 yields two and pad 0 yields three.
        out += static_cast<char>((v >> 16) & 0xff);
        if (pad < 2) out += static_cast<char>((v >> 8) & 0xff);
        if (pad < 1) out += static_cast<char>(v & 0xff);
    }
    return out;
}

using nlohmann::json;

// The line limit must leave room for the folder limit after Base64 grows it by a third: 64 MiB
// becomes about 85.3 MiB, which still fits in 96 MiB with the names and quotes.
constexpr std::size_t kMaxLine = 96u << 20;     // the start line carries the data folder
constexpr std::size_t kMaxFolder = 64u << 20;   // bytes of the data folder snapshot
constexpr std::size_t kMaxEvents = 50'000'000;  // a day of play is far less

// k must be 0 to 5, as there is no range check. The loop in ParseReplay that looks for a known
// input counts to the same 6, so a new name needs both changed.
const char* InputName(int k) {
    static const char* const names[] = {"press", "move", "release", "back", "text", "key"};
    return names[k];
}

// Reads one field and reports failure instead of throwing. An absent optional field counts as
// success and leaves `out` untouched, so the caller's default stands; a field that is present with
// an unusable type fails even when optional.
template <typename T>
bool Get(const json& j, const char* name, T& out, bool required = true) {
    const auto it = j.find(name);
    if (it == j.end()) return !required;
    try {
        out = it->get<T>();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// Always returns false, so a bool lambda can return it directly, and ParseReplay can write "return
// Fail(...), std::nullopt" to set the message and give up in one statement.
bool Fail(std::string* error, std::size_t line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
}

}  // namespace

json ReplayState::ToJson() const {
    return {{"board", board}, {"tray", tray},     {"score", score},    {"money", money},
            {"coin", coin},   {"record", record}, {"windows", windows}};
}

// All seven fields are required, so a check with a missing one is rejected rather than compared
// against defaults. Unknown extra fields are ignored.
std::optional<ReplayState> ReplayState::FromJson(const json& j) {
    ReplayState s;
    if (!j.is_object() || !Get(j, "board", s.board) || !Get(j, "tray", s.tray) || !Get(j, "score", s.score) ||
        !Get(j, "money", s.money) || !Get(j, "coin", s.coin) || !Get(j, "record", s.record) ||
        !Get(j, "windows", s.windows))
        return std::nullopt;
    return s;
}

// Here *this is the state reached now and `r` the recorded one. Only the first difference is
// reported, in the order of the tests below, and an empty string means the two agree.
std::string ReplayState::DifferenceFrom(const ReplayState& r) const {
    auto windowList = [](const std::vector<std::string>& w) {
        std::string s;
        for (const auto& n : w) s += (s.empty() ? "" : ", ") + n;
        return s.empty() ? std::string("none") : s;
    };
    if (board != r.board) return "board " + board + ", recorded " + r.board;
    if (tray != r.tray) return "tray " + tray + ", recorded " + r.tray;
    if (score != r.score) return "score " + std::to_string(score) + ", recorded " + std::to_string(r.score);
    if (money != r.money) return "money " + std::to_string(money) + ", recorded " + std::to_string(r.money);
    if (coin != r.coin) return "coins " + std::to_string(coin) + ", recorded " + std::to_string(r.coin);
    if (windows != r.windows) return "windows " + windowList(windows) + ", recorded " + windowList(r.windows);
    // This pass catches keys that are missing now or whose digest changed; the one after it
    // catches keys that exist now but were not recorded. Both are needed, and only the key is
    // named because the digests say nothing readable.
    for (const auto& [key, digest] : r.record) {
        const auto it = record.find(key);
        if (it == record.end() || it->second != digest) return "the player record's " + key + " differs";
    }
    for (const auto& [key, digest] : record)
        if (!r.record.count(key)) return "the player record's " + key + " differs";
    return {};
}

// Writes only the fields the event's kind uses, and leaves out a false inOp and a zero pointer to
// keep lines short. The parser reads those as optional, so leaving them out brings back the
// defaults.
json ReplayEvent::ToJson() const {
    json j = {{"f", frame}};
    if (inOp) j["auto"] = true;
    switch (kind) {
        case Kind::Delta:
            j["dt"] = delta;
            break;
        case Kind::Input:
            j["in"] = input;
            if (input == "press" || input == "move" || input == "release") {
                j["x"] = x;
                j["y"] = y;
                if (pointer) j["p"] = pointer;
            } else if (input == "text") {
                j["text"] = text;
            } else if (input == "key") {
                j["key"] = key;
            }
            break;
        case Kind::Op:
            j["op"] = text;
            break;
        case Kind::Ask:
            j["ask"] = {{"seq", seq}, {"method", method}, {"path", path}};
            break;
        case Kind::Answer:
            j["net"] = {{"seq", seq}, {"method", method}, {"path", path}, {"status", status}, {"body", body}};
            // The presence of "error", not its text, carries networkError: the parser tests for
            // the key, so a network error with an empty message is still an error after reading.
            if (networkError) j["net"]["error"] = error;
            break;
        case Kind::App:
            j["app"] = app;
            j["on"] = on;
            break;
        case Kind::Check:
            j["check"] = state.ToJson();
            break;
        case Kind::Wall:
            j["wall"] = wallMs;
            break;
    }
    return j;
}

std::string ReplayStartLines(const ReplayStart& s) {
    // Starts as an object rather than null, because the parser insists that "folder" is an object
    // even when there are no files.
    json files = json::object();
    for (const auto& [name, bytes] : s.files) files[name] = EncodeBase64(bytes);
    const json head = {{"replay", ReplayStart::kMagic},
                       {"version", s.version},
                       {"build", s.build},
                       {"seed", s.seed},
                       {"country", s.country},
                       {"nowMs", s.nowMs},
                       {"utcOffsetMinutes", s.utcOffsetMinutes},
                       {"screen", {s.screenW, s.screenH}},
                       {"debug", s.debug},
                       {"automation", s.automation},
                       {"device", s.device}};
    return head.dump() + "\n" + json{{"folder", files}}.dump() + "\n";
}

std::string ReplayEventLine(const ReplayEvent& e) {
    // Bytes that are not valid UTF-8, as a network body may hold, are replaced instead of making
    // dump throw. Line breaks inside strings are escaped by JSON, so an event stays on one line.
    return e.ToJson().dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string ReplayEndLine(long long frame) {
    return json{{"end", frame}}.dump() + "\n";
}

std::optional<Replay> ParseReplay(std::string_view text, std::string* error) {
    Replay r;
    std::size_t lineNo = 0, at = 0;
    // Hands out a view into `text` without copying. A final '\n' does not produce an extra empty
    // line, and lineNo counts from 1 once the first line is taken.
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        const std::size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        ++lineNo;
        return true;
    };
    auto parse = [&](std::string_view line, json& out) {
        if (line.size() > kMaxLine) return Fail(error, lineNo, "longer than a replay line can be");
        out = json::parse(line, nullptr, false);
        if (out.is_discarded() || !out.is_object()) return Fail(error, lineNo, "not a JSON object");
        return true;
    };
    std::string_view line;
    json j;
    if (!nextLine(line)) {
        if (error) *error = "empty file: not a replay";
        return std::nullopt;
    }
    // The first line does not go through the parse lambda, so an unrelated file gets the "not a
    // replay" message instead of a JSON complaint.
    j = line.size() <= kMaxLine ? json::parse(line, nullptr, false) : json();
    std::string magic;
    if (!j.is_object()) j = json::object();
    if (!Get(j, "replay", magic) || magic != ReplayStart::kMagic) {
        if (error)
            *error = "not a replay of this game (no \"" + std::string(ReplayStart::kMagic) + "\" header)";
        return std::nullopt;
    }
    ReplayStart& s = r.start;
    // The version is settled before the remaining fields are read, so a file of another version is
    // reported as such and not as an incomplete start.
    if (!Get(j, "version", s.version)) return Fail(error, 1, "\"version\" is not a number"), std::nullopt;
    if (s.version != ReplayStart::kVersion) {
        if (error)
            *error = "replay format version " + std::to_string(s.version) + ", this game reads version " +
                     std::to_string(ReplayStart::kVersion);
        return std::nullopt;
    }
    std::vector<int> screen{1080, 1920};
    if (!Get(j, "build", s.build) || !Get(j, "seed", s.seed) || !Get(j, "country", s.country) ||
        !Get(j, "nowMs", s.nowMs) || !Get(j, "utcOffsetMinutes", s.utcOffsetMinutes) ||
        !Get(j, "screen", screen) || !Get(j, "debug", s.debug) || !Get(j, "automation", s.automation) ||
        !Get(j, "device", s.device) || screen.size() != 2 || screen[0] < 1 || screen[1] < 1 ||
        screen[0] > 16384 || screen[1] > 16384 || s.utcOffsetMinutes < -14 * 60 ||
        s.utcOffsetMinutes > 14 * 60)
        return Fail(error, 1, "the start is incomplete or out of range"), std::nullopt;
    s.screenW = screen[0];
    s.screenH = screen[1];
    if (!nextLine(line) || !parse(line, j)) {
        // lineNo is still 1 only when there was no second line at all. If the line existed but did
        // not parse, lineNo is 2 and the parse lambda has already set its own message.
        if (lineNo < 2 && error) *error = "line 2: no data folder";
        return std::nullopt;
    }
    const auto folder = j.find("folder");
    if (folder == j.end() || !folder->is_object()) return Fail(error, 2, "no data folder"), std::nullopt;
    std::size_t folderBytes = 0;
    for (const auto& [name, value] : folder->items()) {
        // Plain names in the folder only: a replay never writes outside the folder it plays in.
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
            name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
            return Fail(error, 2, "a file of the data folder has no plain name"), std::nullopt;
        if (!value.is_string()) return Fail(error, 2, name + " is not Base64 text"), std::nullopt;
        auto bytes = DecodeBase64(value.get<std::string>());
        if (!bytes) return Fail(error, 2, name + " is not Base64 text"), std::nullopt;
        folderBytes += bytes->size();
        if (folderBytes > kMaxFolder) return Fail(error, 2, "the data folder is too large"), std::nullopt;
        s.files[name] = std::move(*bytes);
    }
    // Frames may repeat, since several events can fall in one frame, but may not decrease.
    // Starting at 0 also refuses negative frames.
    long long lastFrame = 0;
    while (nextLine(line)) {
        if (line.empty()) continue;
        // A crash can cut the last line short; everything before it still plays.
        if (at >= text.size() && text.back() != '\n') {
            // A line cut short lacks its closing brace, so it cannot parse as an object and
            // reading ends with the events so far. A last line that is whole but has no newline is
            // handled like any other.
            j = json::parse(line, nullptr, false);
            if (j.is_discarded() || !j.is_object()) break;
        } else if (!parse(line, j)) {
            return std::nullopt;
        }
        // Everything after the end line is ignored. When the recording stopped without one,
        // endFrame keeps its default.
        if (j.contains("end")) {
            if (!Get(j, "end", r.endFrame) || r.endFrame < lastFrame)
                return Fail(error, lineNo, "\"end\" is not the last frame"), std::nullopt;
            break;
        }
        ReplayEvent e;
        if (!Get(j, "auto", e.inOp, false))
            return Fail(error, lineNo, "\"auto\" is not true or false"), std::nullopt;
        if (!Get(j, "f", e.frame) || e.frame < lastFrame)
            return Fail(error, lineNo, "\"f\" is missing or goes back in time"), std::nullopt;
        lastFrame = e.frame;
        bool ok = true;
        // The kind is decided by which key the line holds, the first match winning. A line with
        // none of them fails the whole replay instead of being skipped, as playing on without an
        // event could lead to a different state.
        if (j.contains("dt")) {
            e.kind = ReplayEvent::Kind::Delta;
            ok = Get(j, "dt", e.delta) && e.delta >= 0 && e.delta <= 10;
        } else if (j.contains("in")) {
            e.kind = ReplayEvent::Kind::Input;
            ok = Get(j, "in", e.input);
            bool known = false;
            for (int k = 0; k < 6; ++k) known = known || e.input == InputName(k);
            ok = ok && known && Get(j, "x", e.x, false) && Get(j, "y", e.y, false) &&
                 Get(j, "p", e.pointer, false) && Get(j, "text", e.text, false) &&
                 Get(j, "key", e.key, false) && std::abs(e.x) < 1e7 && std::abs(e.y) < 1e7;
        } else if (j.contains("op")) {
            e.kind = ReplayEvent::Kind::Op;
            ok = Get(j, "op", e.text);
        } else if (j.contains("ask")) {
            e.kind = ReplayEvent::Kind::Ask;
            const json& n = j["ask"];
            ok =
                n.is_object() && Get(n, "seq", e.seq) && Get(n, "method", e.method) && Get(n, "path", e.path);
        } else if (j.contains("net")) {
            e.kind = ReplayEvent::Kind::Answer;
            const json& n = j["net"];
            ok = n.is_object() && Get(n, "seq", e.seq) && Get(n, "method", e.method) &&
                 Get(n, "path", e.path) && Get(n, "status", e.status) && Get(n, "body", e.body) &&
                 Get(n, "error", e.error, false);
            e.networkError = n.contains("error");
        } else if (j.contains("app")) {
            e.kind = ReplayEvent::Kind::App;
            ok = Get(j, "app", e.app) && Get(j, "on", e.on) && (e.app == "focus" || e.app == "pause");
        } else if (j.contains("wall")) {
            e.kind = ReplayEvent::Kind::Wall;
            ok = Get(j, "wall", e.wallMs);
        } else if (j.contains("check")) {
            e.kind = ReplayEvent::Kind::Check;
            auto state = ReplayState::FromJson(j["check"]);
            ok = state.has_value();
            if (ok) e.state = std::move(*state);
        } else {
            ok = false;
        }
        if (!ok)
            return Fail(error, lineNo, "an event the replay does not know or with a bad field"), std::nullopt;
        // Tested before the push, so exactly kMaxEvents events are accepted and the next one is
        // refused.
        if (r.events.size() >= kMaxEvents) return Fail(error, lineNo, "too many events"), std::nullopt;
        r.events.push_back(std::move(e));
    }
    return r;
}

std::string ReplayRequestPath(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? "/" : url.substr(path);
}

}  // namespace corvel
