#pragma once
// The player's market. Chosen at start from the device country (I18NManager).
#include <optional>
#include <string_view>

namespace corvel {

enum class Area { OTHER = 0, USD = 1, PHP = 2, ID = 3 };

constexpr std::string_view AreaName(Area area) {
    switch (area) {
        case Area::USD:
            return "USD";
        case Area::PHP:
            return "PHP";
        case Area::ID:
            return "ID";
        case Area::OTHER:
            break;
    }
    return "OTHER";
}

constexpr std::optional<Area> ParseArea(std::string_view name) {
    for (Area a : {Area::OTHER, Area::USD, Area::PHP, Area::ID})
        if (AreaName(a) == name) return a;
    return std::nullopt;
}

}  // namespace corvel
