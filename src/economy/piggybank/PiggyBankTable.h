#pragma once
// The piggy bank's special coins (assets/carriers/piggy_bank.json): how many the board may place
// a day, and the coin balance above which it places none.
#include <optional>
#include <string>

#include "economy/core/CarrierTable.h"

namespace corvel {

struct PiggyBankTable {
    int specialCoinsPerDay = 0;
    int specialCoinMaxBalance = 0;
};

std::optional<PiggyBankTable> ParsePiggyBankTable(const std::string& text, std::string* error);
// The shipped table; null when its file is missing or broken (logged): no special coin is placed.
const PiggyBankTable* PiggyBankTableGet();
CarrierTableSlot<PiggyBankTable>& PiggyBankTableSlot();

}  // namespace corvel
