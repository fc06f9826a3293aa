#include "engine/Automation.h"

namespace corvel {

AutomationRegistry& AutomationRegistry::instance() {
    thread_local AutomationRegistry registry;
    return registry;
}

void AutomationRegistry::add(const std::string& op, Handler handler) {
    handlers_[op] = std::move(handler);
}

void AutomationRegistry::remove(const std::string& op) {
    handlers_.erase(op);
}

Json AutomationRegistry::handle(const Json& request) {
    if (!request.is_object() || !request.contains("op") || !request["op"].is_string())
        return automationError("request needs an \"op\" text");
    const std::string op = request["op"].get<std::string>();
    auto it = handlers_.find(op);
    if (it == handlers_.end()) return automationError("unknown op: " + op);
    try {
        Json reply = it->second(request);
        if (!reply.is_object()) reply = Json{{"value", reply}};
        if (!reply.contains("ok")) reply["ok"] = true;
        return reply;
    } catch (const std::exception& e) {
        return automationError(std::string("bad request: ") + e.what());
    }
}

std::string AutomationRegistry::handleLine(const std::string& line) {
    Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded()) return automationError("not JSON").dump();
    return handle(request).dump();
}

}  // namespace corvel
