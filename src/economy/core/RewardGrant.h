#pragma once
// The one credit path: every payout of every carrier goes through Grant(). It checks the reward
// gate (cash, gift cards) and the caps (a coin credit past 990,000 is dropped; every other
// balance saturates instead of overflowing), writes the payout and the claim's own marks in one
// store transaction, and once that is in the store records it in the reward ledger, sends the
// claim's analytics event and announces the new balances (the header redraws, a first cash
// balance of 150 asks for a rating). The features reach it through ports::Credit().
#include <cstdint>

#include "ports/Credit.h"

namespace corvel {

class RewardGrants final : public CreditService {
  public:
    static constexpr int kCoinCap = 990000;
    static constexpr int kPiggyCoinCap = 2000000000;

    // The balances a payout lands on.
    struct Balances {
        int coins = 0, money = 0, gold = 0, amazon = 0, sephora = 0;
        int rotate = 0, refresh = 0, undo = 0, piggyCoins = 0;
    };
    static Balances Read();
    // What of `asked` may be paid onto `now`: negative amounts refused, cash and gift cards only
    // while the reward gate is open, coins dropped past the cap, the rest saturated.
    static Payout Capped(const Payout& asked, const Balances& now, bool cashOpen);

    static GrantResult Apply(const RewardGrant& grant);
    // Coins the cap has dropped on this thread since it started (the simulator reports them
    // apart from the coins credited).
    static std::int64_t CoinsDroppedAtCap();
    GrantResult Grant(const RewardGrant& grant) override { return Apply(grant); }
};

}  // namespace corvel
