#pragma once
// What each reward carrier showed and paid this run, as the carriers report it: the simulator
// checks the record's balances against these sums and that every carrier of an area appears
// and pays.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace corvel {

struct CarrierTally {
    int shown = 0;    // appearances (a box flying, a block on the board, a window opened)
    int payouts = 0;  // times it paid something
    std::int64_t coins = 0;
    std::int64_t money = 0;
    std::int64_t tools = 0;
};

// Draws of one prize table: how often each prize came up, and how often the table's weights
// over the candidates of each draw said it should (the sum of its chances), so the two can be
// set side by side.
struct DrawTally {
    int draws = 0;
    std::map<std::string, int> drawn;
    std::map<std::string, double> expected;
};

class RewardLedger {
  public:
    static void Shown(const std::string& carrier);
    // Amounts actually credited (a coin credit the cap dropped counts 0).
    static void Paid(const std::string& carrier, std::int64_t coins, std::int64_t money,
                     std::int64_t tools = 0);
    static const std::map<std::string, CarrierTally>& Tallies();
    // One draw of `table`: `prize` came up where `odds` (prize, weight) were the candidates.
    static void Drawn(const std::string& table, const std::string& prize,
                      const std::vector<std::pair<std::string, double>>& odds);
    static const std::map<std::string, DrawTally>& Draws();
    // Starts the draw tallies again (the simulator keeps one set per round).
    static void ResetDraws();
    static std::int64_t TotalCoins();
    static std::int64_t TotalMoney();
    static void Reset();
};

}  // namespace corvel
