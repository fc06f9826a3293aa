/*
 * Reads service base URLs from a JSON settings file and resolves them into one directory. Read
 * checks each address and strips trailing slashes, and Resolve then fills the services left empty
 * from the common url. The shared directory is separate state that neither of them touches; a
 * caller has to assign the result to it.
 */
#include "services/ServerDirectory.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace corvel {

namespace {

std::string trimSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool isWebUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

ServerDirectory ServerDirectory::AllAt(const std::string& baseUrl) {
    const std::string u = trimSlash(baseUrl);
    return ServerDirectory{u, u, u, u, u};
}

bool ServerDirectory::empty() const {
    return operations.empty() && remoteConfig.empty() && time.empty() && collector.empty() &&
           attribution.empty();
}

ServerDirectory& ServerDirectory::shared() {
    // Each thread starts with its own empty directory, so values set on one thread are not seen on
    // another.
    static thread_local ServerDirectory directory;
    return directory;
}

std::optional<ServerSettings> ServerSettings::Read(const std::filesystem::path& file, std::string& error) {
    ServerSettings s;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return s;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing is told not to throw. Broken text yields a discarded value, which fails the object
    // check below just as an array would.
    auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!j.is_object()) {
        error = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    // A missing key leaves the field as it was and passes. An empty string passes too and means
    // not set, so Resolve falls back to url.
    auto take = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return true;
        if (!j[key].is_string() ||
            (!j[key].get<std::string>().empty() && !isWebUrl(j[key].get<std::string>()))) {
            error = file.string() + ": " + key + " is an http:// or https:// address";
            return false;
        }
        out = trimSlash(j[key].get<std::string>());
        return true;
    };
    if (!take("url", s.url) || !take("operations", s.services.operations) ||
        !take("remote_config", s.services.remoteConfig) || !take("time", s.services.time) ||
        !take("collector", s.services.collector) || !take("attribution", s.services.attribution))
        return std::nullopt;
    if (j.contains("ca_file")) {
        if (!j["ca_file"].is_string()) {
            error = file.string() + ": ca_file is a file name";
            return std::nullopt;
        }
        s.caFile = j["ca_file"].get<std::string>();
    }
    return s;
}

ServerDirectory ServerSettings::Resolve() const {
    ServerDirectory d = services;
    const ServerDirectory all = ServerDirectory::AllAt(url);
    // The pairs hold pointers so that the assignment reaches the fields of d.
    for (auto [field, fallback] :
         {std::pair{&d.operations, &all.operations}, std::pair{&d.remoteConfig, &all.remoteConfig},
          std::pair{&d.time, &all.time}, std::pair{&d.collector, &all.collector},
          std::pair{&d.attribution, &all.attribution}})
        if (field->empty()) *field = *fallback;
    return d;
}

}  // namespace corvel
