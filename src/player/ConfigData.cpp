/*
 * Turns a JSON answer into a record of three text layers and merges two of them into the table
 * that lookups read. Parsing leaves configDict empty, so InitData has to run before GetValue can
 * find a key.
 */
#include "player/ConfigData.h"

#include <nlohmann/json.hpp>

namespace corvel {
namespace {

using Json = nlohmann::json;

// A layer of text values. Numbers and booleans are kept in their JSON spelling, so a server
// that writes "game_banner": 3 is read like "3".
bool ReadLayer(const Json& j, const char* name, std::map<std::string, std::string>& out, std::string* error) {
    // A missing or null layer counts as success and leaves out as it was.
    if (!j.contains(name) || j[name].is_null()) return true;
    const Json& layer = j[name];
    if (!layer.is_object()) {
        if (error) *error = std::string(name) + " is not a map";
        return false;
    }
    for (const auto& [k, v] : layer.items()) {
        // Strings go first because dump() would keep their quotes. A null becomes an empty text,
        // which still counts as a present key and can hide a default.
        if (v.is_string())
            out[k] = v.get<std::string>();
        else if (v.is_null())
            out[k] = "";
        else if (v.is_primitive())
            out[k] = v.dump();
        else {
            if (error) *error = std::string(name) + "." + k + " is not a text";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<ConfigData> ConfigData::FromJson(std::string_view body, std::string* error) {
    // Without exceptions a syntax error gives a discarded value, which the object test below
    // refuses too.
    const Json j = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        if (error) *error = "the configuration answer is not a JSON object";
        return std::nullopt;
    }
    ConfigData out;
    if (j.contains("code")) {
        if (!j["code"].is_number_integer()) {
            if (error) *error = "code is not a number";
            return std::nullopt;
        }
        out.code = j["code"].get<int>();
    }
    if (j.contains("data") && !j["data"].is_null()) {
        const Json& d = j["data"];
        if (!d.is_object()) {
            if (error) *error = "data is not an object";
            return std::nullopt;
        }
        // The chain stops at the first bad layer, so error names that one.
        if (!ReadLayer(d, "default_config", out.data.default_config, error) ||
            !ReadLayer(d, "version_config", out.data.version_config, error) ||
            !ReadLayer(d, "source_config", out.data.source_config, error))
            return std::nullopt;
    }
    return out;
}

void ConfigData::InitData() {
    configDict = data.default_config;
    // Indexing overwrites: defaults a=1, b=2 under version b=3 give a=1, b=3.
    for (const auto& [k, v] : data.version_config) configDict[k] = v;
}

std::optional<std::string> ConfigData::GetValue(const std::string& key) const {
    auto it = configDict.find(key);
    if (it == configDict.end()) return std::nullopt;
    return it->second;
}

}  // namespace corvel
