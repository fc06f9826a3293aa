/*
 * Adds up reported appearances and payouts in one map keyed by carrier name, which the totals sum
 * on demand.
 */
#include "economy/RewardLedger.h"

namespace corvel {

namespace {
// Each thread has its own map, so totals read on one thread miss what another reported.
thread_local std::map<std::string, CarrierTally> gTallies;
}

void RewardLedger::Shown(const std::string& carrier) {
    ++gTallies[carrier].shown;
}

void RewardLedger::Paid(const std::string& carrier, std::int64_t coins, std::int64_t money,
                        std::int64_t tools) {
    // An unseen carrier starts at zeros, so Paid works without an earlier Shown.
    CarrierTally& t = gTallies[carrier];
    ++t.payouts;
    t.coins += coins;
    t.money += money;
    t.tools += tools;
}

const std::map<std::string, CarrierTally>& RewardLedger::Tallies() {
    return gTallies;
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
}

}  // namespace corvel
