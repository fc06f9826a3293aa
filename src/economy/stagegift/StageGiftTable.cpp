/*
 * Turns the stage-gift JSON into a checked table and holds it in a slot that belongs to the
 * calling thread. The parser runs its checks in sequence on one shared TableCheck, so a failure
 * stops the later loops and the whole table is refused. StageGiftTableGet reads through the slot,
 * which is built with the asset path and this parser.
 */
#include "economy/stagegift/StageGiftTable.h"

#include <vector>

#include "player/UserData.h"

namespace corvel {

std::optional<StageGiftTable> ParseStageGiftTable(const std::string& text, std::string* error) {
    const std::optional<nlohmann::json> doc = CarrierTableObject(text, error);
    if (!doc) return std::nullopt;
    TableCheck check(error);
    StageGiftTable t;
    const nlohmann::json& scores = check.Array(*doc, "scores", 5, 5);
    for (std::size_t i = 0; i < scores.size() && check.ok(); ++i) {
        // The number is compared as 64 bits before it is narrowed, so 3000000000 is refused and
        // not wrapped into an int.
        if (!scores[i].is_number_integer() || scores[i].get<std::int64_t>() < 1 ||
            scores[i].get<std::int64_t>() > 100000000)
            check.Fail("scores[" + std::to_string(i) + "]: not a whole number 1..100000000");
        else
            t.scores[i] = scores[i].get<int>();
    }
    t.scores[5] = check.Whole(*doc, "scoreAfterLast", 1, 100000000);
    // The order check covers six values, so scoreAfterLast is compared with the fifth milestone as
    // well.
    if (check.ok()) check.Ordered({t.scores.begin(), t.scores.end()}, true, "scores");
    const nlohmann::json& bands = check.Array(*doc, "coinBands", 3, 3);
    for (std::size_t i = 0; i < bands.size() && check.ok(); ++i) {
        if (!bands[i].is_number_integer() || bands[i].get<std::int64_t>() < 0 ||
            bands[i].get<std::int64_t>() > UserData::kCoinCap)
            check.Fail("coinBands[" + std::to_string(i) + "]: not a coin balance");
        else
            t.coinBands[i] = bands[i].get<int>();
    }
    if (check.ok()) check.Ordered({t.coinBands.begin(), t.coinBands.end()}, true, "coinBands");
    const nlohmann::json& rows = check.Array(*doc, "coins", 3, 3);
    for (std::size_t b = 0; b < rows.size() && check.ok(); ++b) {
        const std::string row = "coins[" + std::to_string(b) + "]";
        // The row must be known to hold five entries before the inner loop indexes it.
        if (!rows[b].is_array() || rows[b].size() != 5) {
            check.Fail(row + ": not 5 ranges, one per milestone");
            break;
        }
        for (std::size_t m = 0; m < 5 && check.ok(); ++m) {
            const std::string at = row + "[" + std::to_string(m) + "]";
            StageGiftTable::Range& r = t.coins[b][m];
            r.min = check.Whole(rows[b][m], "min", 0, UserData::kCoinCap, at);
            r.max = check.Whole(rows[b][m], "max", 0, UserData::kCoinCap, at);
            // Equal bounds pass: min 50 with max 50 is a fixed prize of 50.
            if (check.ok() && r.max < r.min) check.Fail(at + ": max is below min");
        }
    }
    if (!check.ok()) return std::nullopt;
    return t;
}

CarrierTableSlot<StageGiftTable>& StageGiftTableSlot() {
    static thread_local CarrierTableSlot<StageGiftTable> slot{"carriers/stage_gifts.json", "stage gift table",
                                                              ParseStageGiftTable};
    return slot;
}

const StageGiftTable* StageGiftTableGet() {
    return StageGiftTableSlot().Get();
}

}  // namespace corvel
