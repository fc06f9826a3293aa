/*
 * Reads the daily gift table and answers lookups by day index. The parser checks the text and
 * fills the schedule, a per-thread slot holds it, and the DailyGiftMgr lookups go through
 * DailyGiftTable, which may be null.
 */
#include "economy/dailygift/DailyGiftSchedule.h"

#include <algorithm>

#include "economy/dailygift/DailyGiftMgr.h"
#include "player/UserData.h"

namespace corvel {

std::optional<DailyGiftSchedule> ParseDailyGiftSchedule(const std::string& text, std::string* error) {
    const std::optional<nlohmann::json> doc = CarrierTableObject(text, error);
    if (!doc) return std::nullopt;
    TableCheck check(error);
    DailyGiftSchedule out;
    // At least one day is required, so a loaded schedule has a last index of 0 or more and the
    // clamps below have a valid range.
    const nlohmann::json& days = check.Array(*doc, "days", 1, 366);
    // Stops at the first bad day; the partly filled schedule is then discarded.
    for (std::size_t i = 0; i < days.size() && check.ok(); ++i) {
        const std::string at = "days[" + std::to_string(i) + "]";
        DailyGiftDay day;
        day.coins = check.Whole(days[i], "coins", 0, UserData::kCoinCap, at);
        day.rotate = check.Whole(days[i], "rotate", 0, 1000, at);
        out.days.push_back(day);
    }
    if (!check.ok()) return std::nullopt;
    return out;
}

CarrierTableSlot<DailyGiftSchedule>& DailyGiftTableSlot() {
    static thread_local CarrierTableSlot<DailyGiftSchedule> slot{
        "carriers/daily_gift.json", "daily gift schedule", ParseDailyGiftSchedule};
    return slot;
}

const DailyGiftSchedule* DailyGiftTable() {
    return DailyGiftTableSlot().Get();
}

int DailyGiftMgr::LastPaidIndex() {
    const DailyGiftSchedule* s = DailyGiftTable();
    return s ? static_cast<int>(s->days.size()) - 1 : -1;
}

// Indices past the last day use the last day.
int DailyGiftMgr::GetCoinNumBy(int index) {
    const DailyGiftSchedule* s = DailyGiftTable();
    // The null check comes first because without a schedule the upper bound would be -1. With
    // seven days, index 9 reads entry 6, and a negative index reads entry 0.
    return s ? s->days[static_cast<std::size_t>(std::clamp(index, 0, LastPaidIndex()))].coins : 0;
}

int DailyGiftMgr::GetItemNumBy(int index) {
    const DailyGiftSchedule* s = DailyGiftTable();
    return s ? s->days[static_cast<std::size_t>(std::clamp(index, 0, LastPaidIndex()))].rotate : 0;
}

}  // namespace corvel
