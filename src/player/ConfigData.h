#pragma once
// The remote configuration record: the answer of the configuration server, its three layers,
// and the merged table that lookups read (the version layer over the default layer).
//
//   auto data = ConfigData::FromJson(body);   // nothing when the body is not the record
//   if (data) data->InitData();
//   auto banner = data->GetValue("game_banner");
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

struct ConfigKeyValue {
    std::map<std::string, std::string> default_config;
    std::map<std::string, std::string> version_config;
    std::map<std::string, std::string> source_config;  // carried, not merged
};

class ConfigData {
  public:
    int code = 0;
    ConfigKeyValue data;
    std::map<std::string, std::string> configDict;

    // Reads the record from a JSON body; missing members keep their defaults. Nothing (and
    // the reason in *error) when the body is not a JSON object of this shape.
    static std::optional<ConfigData> FromJson(std::string_view body, std::string* error = nullptr);

    void InitData();
    std::optional<std::string> GetValue(const std::string& key) const;
};

}  // namespace corvel
