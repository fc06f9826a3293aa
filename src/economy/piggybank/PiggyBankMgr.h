#pragma once
// The piggy bank: coins collected during one day (special coins cleared on the board, coin
// prizes of the stage-gift and butterfly wheels, coins paid by videos) can be taken out on the
// next day only; the day after that, whatever was not taken out is gone.
#include <string>

#include "engine/Component.h"
#include "engine/DeviceClock.h"

namespace corvel {

class PiggyBankMgr : public Component {
  public:
    static constexpr const char* kTypeName = "PiggyBankMgr";
    static inline thread_local PiggyBankMgr* ins = nullptr;

    static constexpr int SPE_COIN_AWARD = 100;      // coins per special coin cleared
    // Special coins per day and the balance above which none is placed: PiggyBankTable.h.

    // Set when the bank had never been evaluated; cleared when its window opens.
    bool firstEnter = false;

    // Re-evaluates against the clock now (the time service's current time).
    void Evaluate(const LocalDateTime& now);
    // Re-evaluates when the server time is known.
    void EvaluateIfTimeKnown();

    // Pays the ready amounts out (icons fly from the window to the counters) and empties it.
    // False when nothing is ready.
    bool TakeOut();

    static void CollectCoin(int n);
    // Coins a video paid (every AddCoin marked fromAd), counted like CollectCoin.
    static void CollectCoinFromGameAd(int n);
    static void CollectMoney(int n);
    // Asked before each special coin is put on the board: false once 100 were placed since the
    // bank last became ready, or above 889,999 coins; otherwise counts the coin.
    static bool GenSpeCoin();

    static bool CanReceive();
    // The amount the window shows: the ready coins when ready, else what is being collected.
    static int ShownCoins();
    // The piggy button wants attention: ready, or never evaluated.
    bool NeedShowTipAnim() const;
    // The header's pointing hands (coin and cash cash-out).
    static bool NeedShowCoinTiXianTipAnim();
    static bool NeedShowMoneyTiXianTipAnim();

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    static void RollOver(const LocalDateTime& now);
    static void MakeReady(const LocalDateTime& now);
    // Receive day tomorrow, clear day the day after.
    static void SetDays(const LocalDateTime& now);
};

}  // namespace corvel
