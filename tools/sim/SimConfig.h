#pragma once
// A run's own economy settings (`corvel-sim --config FILE.json`): tunable tables of the game's
// assets replaced for the run, and constants set, each checked by the game's own reader before
// anything is played.
//   {"tables": {"turnplate/ordinary_usd.json": [...], "cashout/tiers_USD.json": [...]},
//    "constants": {"WithdrawalMoney": 500000}}
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace corvel::sim {

struct SimConfig {
    std::string name;                              // the file's name, shown in reports
    nlohmann::json json;                           // as given
    std::map<std::string, nlohmann::json> tables;  // asset path -> replacement
    std::map<std::string, long long> constants;
};

// The tables a run may replace, relative to the asset folder.
bool IsTunableTable(const std::string& path);

std::optional<SimConfig> ParseSimConfig(const nlohmann::json& json, std::string* error);
std::optional<SimConfig> LoadSimConfig(const std::filesystem::path& file, std::string* error);

// An asset folder for the run: the game's assets with the config's tables in place of theirs
// (links to everything else), made under `parent`.
std::optional<std::filesystem::path> MakeAssetOverlay(const SimConfig& config,
                                                      const std::filesystem::path& assets,
                                                      const std::filesystem::path& parent,
                                                      std::string* error);

// Sets the config's constants for the games of the calling thread.
void ApplyConstants(const SimConfig& config);

}  // namespace corvel::sim
