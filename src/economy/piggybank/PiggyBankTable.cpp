/*
 * Reads the special coins' two limits from JSON and keeps the parsed table in one slot per thread,
 * which PiggyBankTableGet reads.
 */
#include "economy/piggybank/PiggyBankTable.h"

#include "player/UserData.h"

namespace corvel {

std::optional<PiggyBankTable> ParsePiggyBankTable(const std::string& text, std::string* error) {
    const std::optional<nlohmann::json> doc = CarrierTableObject(text, error);
    if (!doc) return std::nullopt;
    TableCheck check(error);
    PiggyBankTable t;
    t.specialCoinsPerDay = check.Whole(*doc, "specialCoinsPerDay", 0, 10000);
    t.specialCoinMaxBalance = check.Whole(*doc, "specialCoinMaxBalance", 0, UserData::kCoinCap);
    // One failed check rejects the whole table, so a caller gets both limits in range or no table.
    if (!check.ok()) return std::nullopt;
    return t;
}

CarrierTableSlot<PiggyBankTable>& PiggyBankTableSlot() {
    static thread_local CarrierTableSlot<PiggyBankTable> slot{"carriers/piggy_bank.json", "piggy bank table",
                                                              ParsePiggyBankTable};
    return slot;
}

const PiggyBankTable* PiggyBankTableGet() {
    return PiggyBankTableSlot().Get();
}

}  // namespace corvel
