/*
 * Turns one line of JSON text into one line of reply by looking up the request's "op" in a table
 * of handlers kept per thread. handleLine bounds and parses the text and prints the answer; handle
 * checks the request, holds back debug ops, runs the handler and brings what it returns into one
 * shape. A std::exception from a handler becomes an error reply like any other refusal.
 */
#include "engine/Automation.h"

#include <cstdint>

namespace corvel {

namespace {

// An error names what it refuses without echoing a whole request back.
std::string Excerpt(const std::string& text, std::size_t shown = 64) {
    if (text.size() <= shown) return text;
    // Index `shown` is valid because the text is longer. If a three-byte character starts at byte
    // 63, byte 64 is a continuation byte (10xxxxxx), so the cut moves back to 63 and drops that
    // character whole.
    std::size_t cut = shown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole characters
    return text.substr(0, cut) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::optional<long long> automationWhole(const Json& request, const char* key, long long lo, long long hi,
                                         std::string& error) {
    const auto it = request.find(key);
    if (it != request.end() && it->is_number_integer()) {
        // Unsigned values past the signed range are out of any range asked for here.
        if (it->is_number_unsigned()) {
            const auto u = it->get<std::uint64_t>();
            // The sign of hi is tested first because a negative hi cast to unsigned would be huge
            // and admit everything. Once u <= hi holds, the cast to long long loses nothing.
            if (hi >= 0 && u <= static_cast<std::uint64_t>(hi) && static_cast<long long>(u) >= lo)
                return static_cast<long long>(u);
        } else {
            const auto v = it->get<std::int64_t>();
            if (v >= lo && v <= hi) return static_cast<long long>(v);
        }
    }
    error = std::string("\"") + key + "\" must be a whole number " + std::to_string(lo) + ".." +
            std::to_string(hi);
    return std::nullopt;
}

AutomationRegistry& AutomationRegistry::instance() {
    thread_local AutomationRegistry registry;
    return registry;
}

void AutomationRegistry::add(const std::string& op, Handler handler) {
    handlers_[op] = std::move(handler);
    // The last registration of a name wins, its debug mark included: add after addDebug opens the
    // op to every run.
    debugOnly_.erase(op);
}

void AutomationRegistry::addDebug(const std::string& op, Handler handler) {
    handlers_[op] = std::move(handler);
    debugOnly_[op] = true;
}

void AutomationRegistry::remove(const std::string& op) {
    handlers_.erase(op);
    debugOnly_.erase(op);
}

Json AutomationRegistry::handle(const Json& request) {
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return automationError("request needs an \"op\" text");
    const std::string op = request["op"].get<std::string>();
    auto it = handlers_.find(op);
    if (it == handlers_.end()) return automationError("unknown op: " + Excerpt(op));
    if (!debug_ && debugOnly_.count(op)) return automationError(op + " needs the game started with --debug");
    try {
        Json reply = it->second(request);
        // A bare result is wrapped so the reply can carry "ok": a handler returning 5 answers
        // {"value":5,"ok":true}.
        if (!reply.is_object()) reply = Json{{"value", reply}};
        if (auto e = reply.find("error"); e != reply.end() && e->is_string())
            *e = Excerpt(e->get<std::string>(), 300);
        if (!reply.contains("ok")) reply["ok"] = true;
        return reply;
    } catch (const std::exception& e) {
        return automationError("bad request: " + Excerpt(e.what(), 200));
    }
}

std::string AutomationRegistry::handleLine(const std::string& line) {
    if (line.size() > kMaxLine)
        return automationError("request longer than " + std::to_string(kMaxLine) + " bytes").dump();
    // The false turns parse exceptions off; bad text yields a discarded value instead.
    Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded()) return automationError("not JSON").dump();
    // A reply never fails to print, whatever bytes a handler put in it.
    return handle(request).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace corvel
