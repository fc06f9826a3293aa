#pragma once
// What each reward carrier showed and paid this run, as the carriers report it: the simulator
// checks the record's balances against these sums and that every carrier of an area appears
// and pays.
#include <cstdint>
#include <map>
#include <string>

namespace corvel {

struct CarrierTally {
    int shown = 0;    // appearances (a box flying, a block on the board, a window opened)
    int payouts = 0;  // times it paid something
    std::int64_t coins = 0;
    std::int64_t money = 0;
    std::int64_t tools = 0;
};

class RewardLedger {
  public:
    static void Shown(const std::string& carrier);
    // Amounts actually credited (a coin credit the cap dropped counts 0).
    static void Paid(const std::string& carrier, std::int64_t coins, std::int64_t money,
                     std::int64_t tools = 0);
    static const std::map<std::string, CarrierTally>& Tallies();
    static std::int64_t TotalCoins();
    static std::int64_t TotalMoney();
    static void Reset();
};

}  // namespace corvel
