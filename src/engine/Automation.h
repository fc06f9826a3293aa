#pragma once
// Registry of automation operations: one JSON request line in, one JSON reply out.
// The engine registers its own ops; game code adds its ops at scene assembly.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace corvel {

using Json = nlohmann::json;

class AutomationRegistry {
  public:
    // A handler returns the reply object; "ok":true is added when the reply carries no "ok".
    // A handler that fails returns automationError(...).
    using Handler = std::function<Json(const Json& request)>;

    static AutomationRegistry& instance();

    void add(const std::string& op, Handler handler);
    // An op that writes the record or the settings directly, creates a reward or moves time
    // or the servers: answered only with --debug.
    void addDebug(const std::string& op, Handler handler);
    void setDebugEnabled(bool on) { debug_ = on; }
    bool debugEnabled() const { return debug_; }
    void remove(const std::string& op);
    bool has(const std::string& op) const { return handlers_.count(op) != 0; }

    // Never throws: a bad request or a throwing handler gives {"ok":false,"error":...}.
    Json handle(const Json& request);
    // Lines longer than this are refused unread.
    static constexpr std::size_t kMaxLine = 1 << 20;
    std::string handleLine(const std::string& line);

  private:
    std::map<std::string, Handler> handlers_;
    std::map<std::string, bool> debugOnly_;
    bool debug_ = false;
};

inline Json automationError(const std::string& message) {
    return Json{{"ok", false}, {"error", message}};
}

// The refusal of a request only a --debug run answers (a part of an op a player cannot do).
inline Json needsDebug(const std::string& what) {
    return automationError(what + " needs the game started with --debug");
}

// The member `key` as a whole number in lo..hi, checked before it narrows (4294967299 is not 3);
// nullopt with the error text otherwise.
std::optional<long long> automationWhole(const Json& request, const char* key, long long lo, long long hi,
                                         std::string& error);

}  // namespace corvel
