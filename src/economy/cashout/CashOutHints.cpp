/*
 * Answers the cash-out questions and requests of other features without keeping state: every
 * answer is worked out afresh from the shared tier manager and the saved counters.
 */
#include "economy/cashout/CashOutHints.h"

#include "economy/cashout/CashOutServices.h"
#include "economy/cashout/KuaiSuTiXianTips.h"
#include "economy/cashout/TiXianConfigMgr.h"
#include "economy/cashout/TiXianHeaderButtons.h"
#include "engine/Log.h"
#include "player/I18NManager.h"
#include "player/UserData.h"

namespace corvel {

void CashOutHints::OnTodayCloseBigWinTimes(int count) {
    if (count != 2 && count != 5 && count != 12) return;
    if (CashOutServices::Get().RewardClosed()) return;
    // With no hint registered the trigger is dropped, not kept for later.
    if (KuaiSuTiXianTips* tips = KuaiSuTiXianTips::ins) tips->ShowPeiPaiAo(true);
}

// When no header buttons are registered the screen opens through the services instead, and
// hideHand has no effect.
void CashOutHints::OpenTiXian(bool hideHand) {
    if (TiXianHeaderButtons* buttons = TiXianHeaderButtons::ins)
        buttons->OpenTiXian(hideHand);
    else
        CashOutServices::Get().OpenCashOutScreen();
}

std::int64_t CashOutHints::NextCashOutThreshold() {
    return TiXianConfigMgr::Instance().GetCashOutMoney();
}

// Records are walked in list order. A tier of 20 spins requested at 13 spins has target 40, so 39
// spins give {39, 40} and 40 spins move on to the next record.
std::optional<std::pair<int, int>> CashOutHints::SpinTargetProgress() {
    auto& mgr = TiXianConfigMgr::Instance();
    const auto& tiers = mgr.TixianConfigs();
    if (!mgr.TiXianProgresses) return std::nullopt;
    const int spins = UserData::UseTurnplateTimes();
    for (const TiXianProgress& p : *mgr.TiXianProgresses) {
        // The ID is an index into the current area's table, which may be shorter than the one the
        // record was made with.
        if (p.ID < 0 || static_cast<std::size_t>(p.ID) >= tiers.size()) continue;
        const int target = TiXianConfigMgr::SpinTarget(p.UseTurnplateTimes,
                                                       tiers[static_cast<std::size_t>(p.ID)].turnplateCount,
                                                       TiXianConfigMgr::ShortTimers());
        if (spins < target) return std::make_pair(spins, target);
    }
    return std::nullopt;
}

}  // namespace corvel
