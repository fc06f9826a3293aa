#pragma once
// Registry of automation operations: one JSON request line in, one JSON reply out.
// The engine registers its own ops; game code adds its ops at scene assembly.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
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
    void remove(const std::string& op);
    bool has(const std::string& op) const { return handlers_.count(op) != 0; }

    // Never throws: a bad request or a throwing handler gives {"ok":false,"error":...}.
    Json handle(const Json& request);
    std::string handleLine(const std::string& line);

  private:
    std::map<std::string, Handler> handlers_;
};

inline Json automationError(const std::string& message) {
    return Json{{"ok", false}, {"error", message}};
}

}  // namespace corvel
