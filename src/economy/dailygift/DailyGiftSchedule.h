#pragma once
// The daily gift's schedule (assets/carriers/daily_gift.json): the coins and rotate uses of each
// day in turn; days past the last repeat it.
#include <optional>
#include <string>
#include <vector>

#include "economy/core/CarrierTable.h"

namespace corvel {

struct DailyGiftDay {
    int coins = 0;
    int rotate = 0;
};

struct DailyGiftSchedule {
    std::vector<DailyGiftDay> days;
};

std::optional<DailyGiftSchedule> ParseDailyGiftSchedule(const std::string& text, std::string* error);
// The shipped schedule; null when its file is missing or broken (logged): no gift is paid.
const DailyGiftSchedule* DailyGiftTable();
CarrierTableSlot<DailyGiftSchedule>& DailyGiftTableSlot();

}  // namespace corvel
