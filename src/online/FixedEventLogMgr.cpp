#include "online/FixedEventLogMgr.h"

#include <string>

#include "names/EventLogKey.h"
#include "online/SdkManager.h"
#include "services/KeyValueStore.h"

namespace corvel {

namespace {
std::string cashKey(int i) {
    return "vexoFixLogCashTier_" + std::to_string(i);
}
std::string guardKey(int i) {
    return "vexoFixLogGuardTier_" + std::to_string(i);
}
constexpr const char* kGuardEvents[] = {EventLogKey::GuardToolTier0, EventLogKey::GuardToolTier1,
                                        EventLogKey::GuardToolTier2, EventLogKey::GuardToolTier3};
}  // namespace

FixedEventLogMgr::FixedEventLogMgr() {
    auto& store = KeyValueStore::shared();
    for (int i = 0; i < kCashTierCount; ++i) cashSent_[i] = store.getInt(cashKey(i), 0) == 1;
    for (int i = 0; i < kGuardTierCount; ++i) guardSent_[i] = store.getInt(guardKey(i), 0) == 1;
}

// Counts the thresholds passed: 600 passes 200, 300 and 500, giving 3, while 500000 passes all
// seven and is capped at 6, the tier that 5000 already opens.
int FixedEventLogMgr::CashTierIndex(float amount) {
    int n = 0;
    for (int t : kCashThresholds)
        if (static_cast<float>(t) <= amount) ++n;
    // 500000 and above counts as the top tier rather than falling outside the table.
    return n >= kCashTierCount ? kCashTierCount - 1 : n;
}

int FixedEventLogMgr::GuardTierIndex(int count) {
    if (count >= 29) return 3;
    if (count >= 20) return 2;
    if (count >= 10) return 1;
    return 0;
}

void FixedEventLogMgr::OnceMoney(float amount) {
    if (amount < 1) return;
    const int tier = CashTierIndex(amount);
    if (cashSent_[tier]) return;
    cashSent_[tier] = true;
    KeyValueStore::shared().setInt(cashKey(tier), 1);
    int shown = 1;
    // Keeps the last match, so the thresholds must ascend: 600 logs 500, 150 logs 1.
    for (int t : kCashThresholds)
        if (static_cast<float>(t) <= amount) shown = t;
    SdkManager::TaEventLog(EventLogKey::Cash, "cash_tier", shown);
}

void FixedEventLogMgr::OnceGuardTool(int count) {
    if (count <= 0) return;
    const int tier = GuardTierIndex(count);
    if (guardSent_[tier]) return;
    guardSent_[tier] = true;
    KeyValueStore::shared().setInt(guardKey(tier), 1);
    SdkManager::TaEventLog(kGuardEvents[tier], true);
}

}  // namespace corvel
