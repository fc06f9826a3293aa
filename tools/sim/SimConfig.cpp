/*
 * Turns a JSON settings file into a checked SimConfig, then puts it into effect in two ways.
 * LoadSimConfig reads the file and ParseSimConfig accepts or rejects each entry, running
 * replacement tables through the game's own readers. MakeAssetOverlay then builds an asset folder
 * that mixes links to the existing files with the replaced tables, while ApplyConstants writes the
 * constants into GameConfig's static state. Both rely on the names and ranges checked during
 * parsing, so a SimConfig filled in by hand skips those guarantees.
 */
#include "sim/SimConfig.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "economy/wheel/RewardConfig.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "player/GameConfig.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel::sim {

namespace {

// Lets a caller set the message and leave in one statement. Where an optional is returned, the
// comma operator drops this false and yields std::nullopt. A null `error` just loses the text.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The constants a run may set, with the range each accepts.
struct ConstantRule {
    long long lo, hi;
    void (*apply)(long long);
};
const std::map<std::string, ConstantRule>& Constants() {
    // The upper bound stays below 2147483647, so the cast to a 32-bit int cannot change the value.
    static const std::map<std::string, ConstantRule> rules = {
        {"WithdrawalMoney",
         {1, 2000000000, [](long long v) { GameConfig::WithdrawalMoney = static_cast<int>(v); }}},
    };
    return rules;
}

// Checks a replacement table with the reader the game loads it with.
bool CheckTable(const std::string& path, const nlohmann::json& table, std::string* error) {
    const std::string text = table.dump();
    std::string why;
    bool ok = true;
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    if (path.rfind("turnplate/", 0) == 0) {
        auto parsed = RewardConfigMgr::ParseTable(text, &why);
        ok = parsed.has_value() && !parsed->empty();
        if (ok) {
            // Entries that parse can still add up to nothing: weights 0 and 0 give a total of 0
            // and are refused.
            double total = 0;
            for (const auto& e : *parsed) total += e.Probability;
            if (total <= 0) ok = false, why = "no entry has a positive \"Probability\"";
        } else if (why.empty()) {
            why = "the table is empty";
        }
    } else if (path.rfind("cashout/", 0) == 0) {
        auto parsed = TiXianConfigMgr::ParseTable(text, &why);
        ok = parsed.has_value() && !parsed->empty();
        if (!ok && why.empty()) why = "the table is empty";
    } else if (path == "pieces.json") {
        ok = QuadrelCatalogue::LoadFromText(text, &why).has_value();
    }
    if (!ok) return Fail(error, "config: tables." + path + ": " + why);
    return true;
}

}  // namespace

// Paths are relative to the asset root and must match exactly, since MakeAssetOverlay reuses them
// as output file names.
bool IsTunableTable(const std::string& path) {
    static const char* const kTables[] = {"turnplate/ordinary.json", "turnplate/ordinary_usd.json",
                                          "turnplate/advanced.json", "turnplate/advanced_usd.json",
                                          "cashout/tiers_USD.json",  "cashout/tiers_PHP.json",
                                          "cashout/tiers_ID.json",   "pieces.json"};
    for (const char* t : kTables)
        if (path == t) return true;
    return false;
}

std::optional<SimConfig> ParseSimConfig(const nlohmann::json& json, std::string* error) {
    if (!json.is_object()) return Fail(error, "config: the file is not a JSON object"), std::nullopt;
    SimConfig c;
    c.json = json;
    for (const auto& [key, value] : json.items()) {
        if (key == "tables") {
            if (!value.is_object()) return Fail(error, "config: tables must be an object"), std::nullopt;
            for (const auto& [path, table] : value.items()) {
                // Must come before CheckTable, which does not refuse unknown paths.
                if (!IsTunableTable(path))
                    return Fail(error, "config: tables." + path + " is not a tunable table"), std::nullopt;
                if (!CheckTable(path, table, error)) return std::nullopt;
                c.tables[path] = table;
            }
        } else if (key == "constants") {
            if (!value.is_object()) return Fail(error, "config: constants must be an object"), std::nullopt;
            for (const auto& [name, v] : value.items()) {
                const auto rule = Constants().find(name);
                if (rule == Constants().end())
                    return Fail(error, "config: constants." + name + " is not a tunable constant"),
                           std::nullopt;
                // The type test comes first, so 5.0 or "5" is refused before any conversion to
                // long long.
                if (!v.is_number_integer() || v.get<long long>() < rule->second.lo ||
                    v.get<long long>() > rule->second.hi)
                    return Fail(error, "config: constants." + name + " must be a whole number from " +
                                           std::to_string(rule->second.lo) + " to " +
                                           std::to_string(rule->second.hi)),
                           std::nullopt;
                c.constants[name] = v.get<long long>();
            }
        } else if (key != "name" && key != "about") {
            return Fail(error, "config: unknown entry \"" + key + "\" (tables, constants, name, about)"),
                   std::nullopt;
        }
    }
    // A "name" that isn't a string is ignored rather than refused.
    if (const auto n = json.find("name"); n != json.end() && n->is_string()) c.name = n->get<std::string>();
    return c;
}

std::optional<SimConfig> LoadSimConfig(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file);
    if (!in) return Fail(error, "config: cannot read " + file.string()), std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad syntax comes back as a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded())
        return Fail(error, "config: " + file.string() + " is not valid JSON"), std::nullopt;
    auto c = ParseSimConfig(json, error);
    // For example, runs/high.json without a name becomes "high".
    if (c && c->name.empty()) c->name = file.stem().string();
    return c;
}

// Deletes and rebuilds `parent`/assets, so `parent` must not be the folder that holds the real
// assets under that name.
std::optional<std::filesystem::path> MakeAssetOverlay(const SimConfig& config,
                                                      const std::filesystem::path& assets,
                                                      const std::filesystem::path& parent,
                                                      std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = parent / "assets";
    // Links from an earlier overlay are removed as links; their targets stay.
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    if (ec) return Fail(error, "config: cannot make " + root.string() + ": " + ec.message()), std::nullopt;
    // Folders holding a replaced table are made; every other entry links to the game's own.
    for (const auto& entry : fs::directory_iterator(assets, ec)) {
        const std::string name = entry.path().filename().string();
        bool replacedInside = false;
        for (const auto& [path, table] : config.tables)
            if (path.rfind(name + "/", 0) == 0) replacedInside = true;
        // Replacing turnplate/ordinary.json makes turnplate a real folder with its other files
        // linked one by one. A replaced top-level file such as pieces.json takes neither branch
        // and is left for the write below.
        if (!replacedInside && !config.tables.count(name)) {
            // A relative target would be resolved from the link's own folder, hence the absolute
            // path.
            fs::create_symlink(fs::absolute(entry.path()), root / name, ec);
        } else if (replacedInside) {
            fs::create_directories(root / name, ec);
            for (const auto& inner : fs::directory_iterator(entry.path(), ec))
                if (!config.tables.count(name + "/" + inner.path().filename().string()))
                    fs::create_symlink(fs::absolute(inner.path()), root / name / inner.path().filename(), ec);
        }
        if (ec)
            return Fail(error, "config: cannot link " + entry.path().string() + ": " + ec.message()),
                   std::nullopt;
    }
    for (const auto& [path, table] : config.tables) {
        // No link may exist at this path, because opening one for writing would overwrite the
        // game's own file.
        std::ofstream out(root / path);
        out << table.dump(2) << "\n";
        // Also catches a failed open, as when the table's folder doesn't exist in `assets`.
        if (!out) return Fail(error, "config: cannot write " + (root / path).string()), std::nullopt;
    }
    return root;
}

void ApplyConstants(const SimConfig& config) {
    // at() throws for an unknown name, which ParseSimConfig has already ruled out. Constants the
    // config omits keep their current value, including one set by an earlier call.
    for (const auto& [name, value] : config.constants) Constants().at(name).apply(value);
}

}  // namespace corvel::sim
