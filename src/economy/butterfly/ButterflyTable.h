#pragma once
// The butterfly gauge's table (assets/carriers/butterfly.json): the score that fills it.
#include <optional>
#include <string>

#include "economy/core/CarrierTable.h"

namespace corvel {

struct ButterflyTable {
    int targetScore = 0;
};

std::optional<ButterflyTable> ParseButterflyTable(const std::string& text, std::string* error);
// The shipped table; null when its file is missing or broken (logged): the gauge does not fill.
const ButterflyTable* ButterflyTableGet();
CarrierTableSlot<ButterflyTable>& ButterflyTableSlot();

}  // namespace corvel
