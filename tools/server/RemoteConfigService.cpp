/*
 * Serves one endpoint from a JSON record of three layers that settings can replace at run time.
 * The handler and applySettings share data_, and each takes mutex_ before touching it; key_ is set
 * in the constructor and only read afterwards, so the query check runs before the lock.
 */
#include "server/RemoteConfigService.h"

namespace corvel::refserver {

nlohmann::json RemoteConfigService::DefaultData() {
    return {{"default_config", {{"game_banner", "2"}, {"abCount", "3"}}},
            {"version_config", nlohmann::json::object()},
            {"source_config", nlohmann::json::object()}};
}

void RemoteConfigService::applySettings(const nlohmann::json& section) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Starting from the defaults makes each call a full replacement: a layer missing from the new
    // section returns to its default.
    data_ = DefaultData();
    if (!section.is_object()) return;
    // A layer is swapped whole, not merged: {"default_config": {"abCount": "5"}} leaves no
    // game_banner.
    for (const char* layer : {"default_config", "version_config", "source_config"})
        if (section.contains(layer) && section[layer].is_object()) data_[layer] = section[layer];
}

std::vector<Endpoint> RemoteConfigService::endpoints() {
    // The handler captures this, so the module must outlive its endpoints.
    return {{"GET", kPath, [this](const ServerRequest& r) {
                 // The game's text: "key=K&version1.3.7&source=default"; "version1.3.7" is a name.
                 const bool exact = r.query.size() == 3 && r.queryValue("key") == key_ &&
                                    r.query.count("version1.3.7") == 1 &&
                                    r.queryValue("version1.3.7").empty() &&
                                    r.queryValue("source") == "default";
                 if (!exact) return ServerAnswer::Json({{"code", 400}, {"msg", "unexpected query"}}, 400);
                 std::lock_guard<std::mutex> lock(mutex_);
                 return ServerAnswer::Json({{"code", 0}, {"data", data_}});
             }}};
}

}  // namespace corvel::refserver
