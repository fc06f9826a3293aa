/*
 * Puts an HTTP endpoint in front of an EventInbox, which does the checking, storing and counting.
 * Posted bodies go to it as they came, and queries add only the shape of a listed event.
 */
#include "server/AnalyticsCollector.h"

namespace corvel::refserver {

AnalyticsCollector::AnalyticsCollector(const std::filesystem::path& dataDir, EventInbox::Limits limits)
    : inbox_(dataDir, "server-collector.db", limits) {}

std::vector<Endpoint> AnalyticsCollector::endpoints() {
    return {{"POST", kPath, [this](const ServerRequest& r) { return receive(r.body); }}};
}

ServerAnswer AnalyticsCollector::receive(const std::string& body) {
    return inbox_.receive(body);
}

nlohmann::json AnalyticsCollector::query(const std::string& what) {
    return inbox_.query(what, [](const nlohmann::json& record, const std::string& id) {
        nlohmann::json e = {{"id", id}, {"type", record.value("type", "")}};
        e["name"] = record.value("event", "");
        // Without properties a record still lists an empty object.
        e["properties"] = record.contains("properties") ? record["properties"] : nlohmann::json::object();
        return e;
    });
}

}  // namespace corvel::refserver
