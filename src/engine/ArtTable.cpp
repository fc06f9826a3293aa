/*
 * Fills a per-thread table of picture entries from JSON and answers lookups by sprite name. Text
 * from the file is parsed entry by entry, checked, stored under its name and passed to the sprite
 * catalogue with its size; aliases follow once the pictures are in. Lookups go through the alias
 * map, then the name map, into one entry store. A name found in neither is given an entry copied
 * from a related picture, which is stored too, so asking again finds it.
 */
#include "engine/ArtTable.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Sprites.h"

namespace corvel {

ArtTable& ArtTable::instance() {
    // Entries, indexes and the loaded flag belong to one thread, so an index taken on one thread
    // may mean another picture elsewhere.
    thread_local ArtTable table;
    return table;
}

std::optional<int> ArtTable::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Debug::LogError("art: cannot read " + file.string());
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str(), file.filename().string());
}

namespace {
bool readVec2(const nlohmann::json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    // Zero or negative sizes are refused as well as malformed ones.
    return out.x > 0 && out.y > 0;
}
}  // namespace

std::optional<int> ArtTable::loadText(const std::string& text, const std::string& origin) {
    // With exceptions off, broken JSON comes back as a discarded value, tested below.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
        Debug::LogError("art: " + origin + " is not a sprite table");
        return std::nullopt;
    }
    int count = 0;
    for (const auto& s : doc["sprites"]) {
        const std::string name = s.is_object() ? s.value("name", std::string()) : std::string();
        if (name.empty() || !s.contains("draw") || !s["draw"].is_string()) {
            Debug::LogError("art: " + origin + ": entry without name or draw: " + s.dump());
            continue;
        }
        ArtEntry e;
        e.name = name;
        e.draw = s["draw"].get<std::string>();
        if (!s.contains("size") || !readVec2(s["size"], e.size)) {
            Debug::LogError("art: " + origin + ": " + name + " has no valid size");
            continue;
        }
        if (s.contains("border")) {
            const auto& b = s["border"];
            bool ok = b.is_number() || (b.is_array() && b.size() == 4);
            if (ok && b.is_number()) {
                std::fill(std::begin(e.border), std::end(e.border), b.get<float>());
            } else if (ok) {
                for (int i = 0; i < 4; ++i) ok = ok && b[static_cast<std::size_t>(i)].is_number();
                if (ok)
                    for (int i = 0; i < 4; ++i) e.border[i] = b[static_cast<std::size_t>(i)].get<float>();
            }
            // Opposite borders may meet but not overlap: a single border of 45 on a 100 by 80
            // picture passes across (90 of 100) but fails in height (90 of 80), so the entry is
            // dropped.
            if (!ok || e.border[0] + e.border[2] > e.size.x || e.border[1] + e.border[3] > e.size.y ||
                *std::min_element(std::begin(e.border), std::end(e.border)) < 0) {
                Debug::LogError("art: " + origin + ": " + name + " has bad borders");
                continue;
            }
        }
        e.params = s;
        auto it = byName_.find(name);
        if (it != byName_.end()) {
            // A repeated name overwrites its entry in place and keeps its index, so cached indexes
            // still lead to that name. It still adds to the returned count.
            e.index = it->second;
            entries_[static_cast<std::size_t>(it->second)] = std::move(e);
        } else {
            e.index = static_cast<int>(entries_.size());
            byName_[name] = e.index;
            entries_.push_back(std::move(e));
        }
        SpriteCatalog::instance().add(name, entries_[static_cast<std::size_t>(byName_[name])].size);
        ++count;
    }
    if (doc.contains("aliases") && doc["aliases"].is_object()) {
        for (auto& [alias, target] : doc["aliases"].items()) {
            // Only picture names count as targets, so an alias of an alias is refused.
            if (!target.is_string() || !byName_.count(target.get<std::string>())) {
                Debug::LogError("art: " + origin + ": alias " + alias + " points at no picture");
                continue;
            }
            aliases_[alias] = target.get<std::string>();
            SpriteCatalog::instance().add(alias, entries_[static_cast<std::size_t>(byName_[target])].size);
        }
    }
    // Set even if entries were skipped, which keeps ensureLoaded from reading the default table
    // over this one.
    loaded_ = true;
    return count;
}

void ArtTable::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;  // a missing table is reported once
    load(Platform::instance().assetDir() / "art" / "sprites.json");
}

const ArtEntry* ArtTable::find(std::string_view name) const {
    std::string key(name);
    // Aliases win over a picture of the same name, and a single step is enough because targets are
    // picture names.
    if (auto a = aliases_.find(key); a != aliases_.end()) key = a->second;
    auto it = byName_.find(key);
    return it == byName_.end() ? nullptr : &entries_[static_cast<std::size_t>(it->second)];
}

const ArtEntry& ArtTable::resolve(std::string_view name) {
    if (const ArtEntry* e = find(name)) return *e;
    return guess(name);
}

const ArtEntry& ArtTable::guess(std::string_view name) {
    std::string lower(name);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Words in a name say what the picture is about; the first match wins.
    static const std::array<std::pair<const char*, const char*>, 22> kWords = {{
        {"jinhudie", "butterfly_gold"},
        {"hudie", "butterfly"},
        {"butterfly", "butterfly"},
        {"coin", "coin"},
        {"cash", "cash"},
        {"money", "cash"},
        {"gift", "gift_box"},
        {"chest", "chest"},
        {"baoxiang", "chest"},
        {"trophy", "trophy"},
        {"fox", "fox"},
        {"close", "btn_close"},
        {"btn", "btn_green"},
        {"button", "btn_green"},
        {"star", "star"},
        {"glow", "particle"},
        {"light", "cell_glow"},
        {"cell", "cell_empty"},
        {"block", "tile_blue"},
        {"slot", "tray_slot"},
        {"mask", "white"},
        {"bg", "panel"},
    }};
    const ArtEntry* base = nullptr;
    // Order decides: "Btn_Close" contains both "close" and "btn", and gets btn_close because
    // "close" is listed earlier. If a word's target is not in the table, the search goes on to
    // later words.
    for (auto& [word, target] : kWords)
        if (lower.find(word) != std::string::npos) {
            base = find(target);
            if (base) break;
        }
    if (!base) base = find("panel");
    ArtEntry e;
    if (base) {
        e = *base;
    } else {
        // Without even a panel entry, the default 100 by 100 size stays, and borders of 30 take 60
        // of each side.
        e.draw = "panel";
        std::fill(std::begin(e.border), std::end(e.border), 30.f);
    }
    // The copy brought the base picture's name and index, so both must be replaced before it is
    // stored.
    e.name = std::string(name);
    e.guessed = true;
    e.index = static_cast<int>(entries_.size());
    Debug::LogWarning("art: no picture named \"" + e.name + "\", drawing " + (base ? base->name : "a panel"));
    byName_[e.name] = e.index;
    entries_.push_back(std::move(e));
    // The reference outlives later additions, since push_back on a deque leaves existing elements
    // where they are.
    return entries_.back();
}

}  // namespace corvel
