/*
 * Answers two endpoints from separate state: the conversion data, held in memory under mutex_, and
 * the posted events, which go straight to the EventInbox. Settings change only the first; control
 * queries read only the second.
 */
#include "server/AttributionService.h"

namespace corvel::refserver {

nlohmann::json AttributionService::DefaultConversion() {
    return {{"af_status", "Non-organic"},
            {"media_source", "corvel_reference"},
            {"campaign", "launch"},
            {"is_first_launch", true}};
}

void AttributionService::applySettings(const nlohmann::json& section) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Back to the default first, so a section without a conversion object undoes an earlier
    // replacement. A given object replaces the whole answer; its keys are not merged with the
    // default ones.
    conversion_ = DefaultConversion();
    if (section.is_object() && section.contains("conversion") && section["conversion"].is_object())
        conversion_ = section["conversion"];
}

std::vector<Endpoint> AttributionService::endpoints() {
    return {{"GET", kPath,
             [this](const ServerRequest& r) {
                 // A missing and an empty device_id are refused alike; the value itself does not
                 // affect the answer.
                 if (r.queryValue("device_id").empty())
                     return ServerAnswer::Json({{"error", "device_id is required"}}, 400);
                 std::lock_guard<std::mutex> lock(mutex_);
                 return ServerAnswer::Json(conversion_);
             }},
            {"POST", kEventsPath, [this](const ServerRequest& r) { return inbox_.receive(r.body); }}};
}

nlohmann::json AttributionService::query(const std::string& what) {
    return inbox_.query(what, [](const nlohmann::json& record, const std::string& id) {
        // A missing member, or one that is not an object, is listed as an empty object.
        const auto member = [&](const char* key) {
            return record.contains(key) && record[key].is_object() ? record[key] : nlohmann::json::object();
        };
        return nlohmann::json{{"id", id},
                              {"name", record.value("event", "")},
                              {"values", member("values")},
                              {"additional", member("additional")}};
    });
}

}  // namespace corvel::refserver
