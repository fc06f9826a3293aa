#pragma once
// The flying gift box's table (assets/carriers/flying_box.json): how long a flight rises and each
// sideways swing takes, the wait before the next flight, and the rotate uses its reward panel
// offers (drawn from min to max).
#include <optional>
#include <string>

#include "economy/core/CarrierTable.h"

namespace corvel {

struct FlyBoxTable {
    float riseSeconds = 0.f;
    float swingSeconds = 0.f;
    float nextFlightSeconds = 0.f;
    int panelRotateMin = 0;
    int panelRotateMax = 0;
};

std::optional<FlyBoxTable> ParseFlyBoxTable(const std::string& text, std::string* error);
// The shipped table; null when its file is missing or broken (logged): the box does not fly.
const FlyBoxTable* FlyBoxTableGet();
CarrierTableSlot<FlyBoxTable>& FlyBoxTableSlot();

}  // namespace corvel
