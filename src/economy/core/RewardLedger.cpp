/*
 * Running totals per carrier and per prize table, held in two per-thread maps, so each thread sees
 * only its own reports. An entry comes into being the first time its name is reported.
 */
#include "economy/core/RewardLedger.h"

namespace corvel {

namespace {
thread_local std::map<std::string, CarrierTally> gTallies;
thread_local std::map<std::string, DrawTally> gDraws;
}  // namespace

void RewardLedger::Shown(const std::string& carrier) {
    ++gTallies[carrier].shown;
}

void RewardLedger::Paid(const std::string& carrier, std::int64_t coins, std::int64_t money,
                        std::int64_t tools) {
    CarrierTally& t = gTallies[carrier];
    ++t.payouts;
    t.coins += coins;
    t.money += money;
    t.tools += tools;
}

const std::map<std::string, CarrierTally>& RewardLedger::Tallies() {
    return gTallies;
}

void RewardLedger::Drawn(const std::string& table, const std::string& prize,
                         const std::vector<std::pair<std::string, double>>& odds) {
    DrawTally& t = gDraws[table];
    ++t.draws;
    ++t.drawn[prize];
    // Each draw adds a prize's share of the total weight to its expected count: weights 3 and 1
    // add 0.75 and 0.25. Weights of zero or less are left out of both the total and the shares.
    double total = 0;
    for (const auto& [name, weight] : odds) total += weight > 0 ? weight : 0;
    // The draw and its prize are already counted here; only the expected counts stay unchanged,
    // which also avoids dividing by zero.
    if (total <= 0) return;
    for (const auto& [name, weight] : odds)
        if (weight > 0) t.expected[name] += weight / total;
}

const std::map<std::string, DrawTally>& RewardLedger::Draws() {
    return gDraws;
}

void RewardLedger::ResetDraws() {
    gDraws.clear();
}

std::int64_t RewardLedger::TotalCoins() {
    std::int64_t n = 0;
    for (const auto& [name, t] : gTallies) n += t.coins;
    return n;
}

std::int64_t RewardLedger::TotalMoney() {
    std::int64_t n = 0;
    for (const auto& [name, t] : gTallies) n += t.money;
    return n;
}

void RewardLedger::Reset() {
    gTallies.clear();
    gDraws.clear();
}

}  // namespace corvel
