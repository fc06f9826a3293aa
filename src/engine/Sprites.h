#pragma once
// Names and native sizes of the game's pictures. The art layer fills it at load; the
// renderer looks pictures up by the same names.
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/Math2D.h"

namespace corvel {

class SpriteCatalog {
  public:
    static SpriteCatalog& instance();
    void add(const std::string& name, Vec2 nativeSize) { sizes_[name] = nativeSize; }
    bool has(const std::string& name) const { return sizes_.count(name) != 0; }
    std::optional<Vec2> nativeSize(const std::string& name) const;
    const std::unordered_map<std::string, Vec2>& all() const { return sizes_; }

  private:
    std::unordered_map<std::string, Vec2> sizes_;
};

}  // namespace corvel
