/*
 * Reads a board cell's row and column out of its object name when the cell wakes, and finds its
 * background image if none was set.
 */
#include "puzzle/BlockCell.h"

#include <charconv>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphic.h"

namespace corvel {

namespace {

int PartAsInt(std::string_view part) {
    int value = -1;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be a number: "7" gives 7, while "7a", an empty part or an overflowing
    // one gives -1.
    if (ec != std::errc{} || end != part.data() + part.size() || part.empty()) return -1;
    return value;
}

}  // namespace

void BlockCell::ParseName(std::string_view name, int& row, int& col) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = name.find('_', start);
        parts.push_back(
            name.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    // Part 0 is the prefix, so "Block_3" gives row 3 and column -1.
    row = parts.size() > 1 ? PartAsInt(parts[1]) : -1;
    col = parts.size() > 2 ? PartAsInt(parts[2]) : -1;
}

void BlockCell::awake() {
    objName = gameObject().name();
    ParseName(objName, row, col);
    if (!imgBg) imgBg = gameObject().getComponent<Image>();
}

}  // namespace corvel
