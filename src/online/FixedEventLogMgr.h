#pragma once
// Once-only tier events: the first time a cash amount or a tool count reaches a tier, its event
// goes out; the sent flags live in the engine's key-value store, so each tier is sent once per
// installation.
#include <array>

namespace corvel {

class FixedEventLogMgr {
  public:
    static constexpr int kCashTierCount = 7;
    static constexpr int kGuardTierCount = 4;
    static constexpr std::array<int, kCashTierCount> kCashThresholds = {200,  300,  500,   1000,
                                                                        3000, 5000, 500000};

    // Loads the sent flags ("vexoFixLogCashTier_" + i, "vexoFixLogGuardTier_" + i; 1 = sent).
    FixedEventLogMgr();

    // Ignored below 1. Tracks "cash" with cash_tier = the largest threshold <= amount (1 below
    // 200) the first time the amount reaches its tier.
    void OnceMoney(float amount);
    // Ignored at <= 0. Tiers 1-9, 10-19, 20-28, 29+.
    void OnceGuardTool(int count);

    // Tier index of an amount (leading thresholds <= amount, capped at the last tier).
    static int CashTierIndex(float amount);
    static int GuardTierIndex(int count);

    bool cashTierSent(int i) const { return cashSent_[i]; }
    bool guardTierSent(int i) const { return guardSent_[i]; }

  private:
    std::array<bool, kCashTierCount> cashSent_{};
    std::array<bool, kGuardTierCount> guardSent_{};
};

}  // namespace corvel
