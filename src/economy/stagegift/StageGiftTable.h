#pragma once
// The stage gifts' table (assets/carriers/stage_gifts.json): the five milestones' scores and the
// bar's end past the last, the coin balances that bound the bands, and the coin prize range of
// each band and milestone.
#include <array>
#include <optional>
#include <string>

#include "economy/core/CarrierTable.h"

namespace corvel {

struct StageGiftTable {
    struct Range {
        int min = 0, max = 0;
    };
    std::array<int, 6> scores{};     // the five milestones, then the bar's end past the last
    std::array<int, 3> coinBands{};  // a balance up to coinBands[b] is in band b; above all, no coins
    Range coins[3][5]{};             // by band (rows) and milestone (columns)
};

std::optional<StageGiftTable> ParseStageGiftTable(const std::string& text, std::string* error);
// The shipped table; null when its file is missing or broken (logged): the bar stays idle.
const StageGiftTable* StageGiftTableGet();
CarrierTableSlot<StageGiftTable>& StageGiftTableSlot();

}  // namespace corvel
