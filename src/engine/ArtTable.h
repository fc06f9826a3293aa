#pragma once
// The table of the game's pictures (assets/art/sprites.json): for every sprite name, how the
// art painter draws it, its native size in layout units and its nine-slice borders. Loading it
// registers the native sizes with the sprite catalogue, so the layout code can size images
// before anything is drawn (headless runs included).
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math2D.h"

namespace corvel {

struct ArtEntry {
    std::string name;
    std::string draw;     // the painter's recipe
    Vec2 size{100, 100};  // native size in layout units
    // Nine-slice borders in layout units: left, bottom, right, top (zero: not sliceable).
    float border[4] = {0, 0, 0, 0};
    nlohmann::json params;  // recipe parameters (colours, shapes)
    bool guessed = false;   // made up for a name the table does not know
    int index = -1;         // stable id, for caches
};

class ArtTable {
  public:
    static ArtTable& instance();

    // Reads the table; a bad entry is logged by name and skipped. Returns the number of
    // pictures loaded, or nullopt when the file cannot be read at all.
    std::optional<int> load(const std::filesystem::path& file);
    std::optional<int> loadText(const std::string& json, const std::string& origin = "sprites.json");
    // The table under the platform's asset folder, once per process.
    void ensureLoaded();
    bool loaded() const { return loaded_; }

    // The entry for a sprite name, following aliases. An unknown name gets a stand-in picked
    // from the words in the name (coin, button, panel...), logged once.
    const ArtEntry& resolve(std::string_view name);
    const ArtEntry* find(std::string_view name) const;
    std::size_t size() const { return entries_.size(); }
    const ArtEntry& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }

  private:
    ArtTable() = default;
    const ArtEntry& guess(std::string_view name);
    std::deque<ArtEntry> entries_;  // stable references
    std::unordered_map<std::string, int> byName_;
    std::unordered_map<std::string, std::string> aliases_;
    bool loaded_ = false;
};

}  // namespace corvel
