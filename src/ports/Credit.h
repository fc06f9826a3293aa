#pragma once
// The one credit path as the features see it. A claim says what it pays and which record writes
// of its own (marks, counters) belong to it; the credit path checks the reward gate and the caps
// and writes both in one store transaction, so after a kill either the claim is paid and marked
// or neither. A claim that cannot be written pays nothing.
//
//   RewardGrant g{"DailyGift"};
//   g.payout.coins = 300;
//   g.marks = [&] { UserData::DailyGiftIndex(i + 1); return true; };
//   if (ports::Credit().Grant(g)) ...   // written, ledgered, announced
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "ports/Port.h"

namespace corvel {

// What a claim pays, by balance. Negative amounts are not payouts and are refused.
struct Payout {
    int coins = 0;
    int money = 0;  // cash, in the balance's whole units
    int gold = 0;
    int amazon = 0;
    int sephora = 0;
    int rotate = 0;
    int refresh = 0;
    int undo = 0;
    int piggyCoins = 0;  // coins into the piggy bank's collection (paid when it is broken)

    int Tools() const { return rotate + refresh + undo; }
    bool Empty() const {
        return coins == 0 && money == 0 && gold == 0 && amazon == 0 && sephora == 0 && Tools() == 0 &&
               piggyCoins == 0;
    }
    bool operator==(const Payout&) const = default;
};

struct RewardGrant {
    std::string carrier;  // the reward ledger's name for the payer ("DailyGift", "Wheel", …)
    Payout payout{};
    // The claim's own record writes, made inside the payout's transaction; false refuses the claim
    // (nothing of it is kept).
    std::function<bool()> marks{};
    // Sent once the claim is written (empty: none).
    std::string event{};
    nlohmann::json eventProperties = nlohmann::json::object();
    // When the header shows the new balances; negative: the caller redraws them itself.
    float counterDelay = 0.8f;
    // Coins an ad paid: the piggy bank collects them as well, even when the cap drops them.
    bool fromAd = false;
    // The claim passed the reward gate when it began (a wheel prize drawn while it was open is
    // paid even if the gate shuts before the payout, or at the next launch).
    bool gatePassed = false;
};

// What was written: the payout after the gate and the caps.
struct GrantResult {
    bool written = false;
    Payout paid;
    explicit operator bool() const { return written; }
};

// The board's own payouts in the reward ledger; every other name there is a reward carrier's.
inline constexpr const char* kLineCashPayout = "LineCash";
inline constexpr const char* kLightSpotPayout = "LightSpot";
inline bool IsBoardPayout(std::string_view carrier) {
    return carrier == kLineCashPayout || carrier == kLightSpotPayout;
}

class CreditService {
  public:
    virtual ~CreditService() = default;
    virtual GrantResult Grant(const RewardGrant& grant) = 0;
};

// Without the credit path nothing is paid and nothing is marked.
class NullCreditService final : public CreditService {
  public:
    GrantResult Grant(const RewardGrant&) override {
        detail::WarnUnwired("Credit", "Grant");
        return {};
    }
};

using CreditPort = Port<CreditService, NullCreditService>;

namespace ports {
inline CreditService& Credit() {
    return CreditPort::Get();
}
}  // namespace ports

}  // namespace corvel
