#pragma once
// The wheel's drawn prize, held in the record from the spin's start until it is paid. The spin is
// counted and the prize stored in one transaction as the wheel starts turning, and the payout
// clears it in the payout's own transaction, so a kill in between neither draws again nor loses
// the prize: the next launch pays what is held.
//
// Stored as "<type>|<count>|<into the piggy bank 0/1>".
#include <optional>
#include <string>
#include <string_view>

#include "economy/core/RewardType.h"
#include "ports/Credit.h"

namespace corvel {

struct HeldPrize {
    RewardType type = RewardType::DiamondOrCoin;
    int count = 0;
    bool intoPiggyBank = false;  // a stage-gift opening: coins go to the piggy bank
    bool operator==(const HeldPrize&) const = default;
};

class TurnplatePrize {
  public:
    static std::string Encode(const HeldPrize& prize);
    // Nullopt for text that is not a held prize (empty, edited, a type that pays nothing).
    static std::optional<HeldPrize> Decode(std::string_view text);
    // What the prize pays; empty for prizes that pay nothing into the record.
    static Payout PayoutOf(const HeldPrize& prize);

    // Writes the held prize (in the caller's transaction); prizes that pay nothing clear it.
    static void Hold(const HeldPrize& prize);
    static std::optional<HeldPrize> Held();
    // The payout's grant: the prize, and the held row cleared with it.
    static RewardGrant GrantOf(const HeldPrize& prize);
    // Pays a held prize left by a run that ended before its payout. False when none was held or
    // it could not be written (it stays held).
    static bool PayHeld();
};

}  // namespace corvel
