/*
 * Reads and checks the butterfly gauge's table and keeps it in a slot from which ButterflyGift
 * takes its target score.
 */
#include "economy/butterfly/ButterflyTable.h"

namespace corvel {

std::optional<ButterflyTable> ParseButterflyTable(const std::string& text, std::string* error) {
    const std::optional<nlohmann::json> doc = CarrierTableObject(text, error);
    if (!doc) return std::nullopt;
    TableCheck check(error);
    ButterflyTable t;
    // At least 1, because the gauge divides the score by it.
    t.targetScore = check.Whole(*doc, "targetScore", 1, 1000000);
    if (!check.ok()) return std::nullopt;
    return t;
}

// Being thread_local, the slot exists once per thread, each with its own table.
CarrierTableSlot<ButterflyTable>& ButterflyTableSlot() {
    static thread_local CarrierTableSlot<ButterflyTable> slot{"carriers/butterfly.json",
                                                              "butterfly gauge table", ParseButterflyTable};
    return slot;
}

const ButterflyTable* ButterflyTableGet() {
    return ButterflyTableSlot().Get();
}

}  // namespace corvel
