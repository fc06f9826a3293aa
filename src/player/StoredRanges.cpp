/*
 * Holds stored record values to their key's range: ints move to the nearest end, floats give way
 * to the caller's fallback.
 */
#include "player/StoredRanges.h"

#include <cmath>
#include <set>
#include <string>

#include "engine/Log.h"

namespace corvel {

namespace {

struct Special {
    std::string_view key;
    StoredRange range;
};

// Keys whose range is not "a count from 0 up".
constexpr Special kSpecial[] = {
    {"Money", {INT_MIN, INT_MAX}},
    {"GameState", {0, 1}},
    {"UserType", {0, 3}},
    {"MoneyLimit", {19955, 19975}},
};

}  // namespace

StoredRange StoredRanges::Of(std::string_view key) {
    for (const Special& s : kSpecial)
        if (s.key == key) return s.range;
    // A default StoredRange runs from 0 to INT_MAX, so a key missing from the table is a counter.
    return {};
}

int StoredRanges::Checked(std::string_view key, int value) {
    const StoredRange range = Of(key);
    if (range.Holds(value)) return value;
    // A GameState of 7 reads as 1, a counter of -4 as 0.
    const int held = value < range.lo ? range.lo : range.hi;
    static std::set<std::string, std::less<>> told;
    // insert answers false for a key already in the set, which keeps repeated reads from logging
    // again.
    if (told.insert(std::string(key)).second)
        Debug::LogWarning("record: stored " + std::string(key) + " = " + std::to_string(value) +
                          " is out of its range; read as " + std::to_string(held));
    return held;
}

float StoredRanges::CheckedFloat(std::string_view key, float value, float fallback) {
    const bool volume = key == "SoundValue" || key == "MusicValue";
    if (std::isfinite(value) && (!volume || (value >= 0.f && value <= 1.f))) return value;
    Debug::LogWarning("record: stored " + std::string(key) + " is out of its range; read as its default");
    return fallback;
}

}  // namespace corvel
