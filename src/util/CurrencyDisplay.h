#pragma once
// Every money text the player sees, in one place: the header, the wheel, the prize bar, the
// fly-ups, the cash-out cards and rows, the ticker and the scratch cards all take their forms
// from here. Money is a whole count of units shown in the market's currency at its display
// rate (1, 48.72, 14528.15); all arithmetic is done in exact hundredths of the display currency
// so no balance ever shows a float artefact. Amounts are the symbol and the whole number with
// thousands grouped; the header counter leaves the symbol to the currency icon beside it;
// changes ("+n") keep up to two decimals.
//
//   CurrencyDisplay::BalanceText(12345, Area::PHP)   -> "Php601,448"
//   CurrencyDisplay::CoinValueText(5000, Area::USD)  -> "$25.00"
//   CurrencyDisplay::CoinValueText(5000, Area::ID)   -> "Rp363,203"
//   CurrencyDisplay::CashTip(1, Area::ID)            -> "+14,528.15"
//   CurrencyDisplay::GainText(1, Area::PHP)          -> "+Php48"
#include <cstdint>
#include <string>

#include "player/Area.h"

namespace corvel {

class CurrencyDisplay {
  public:
    // The display rate in hundredths (100, 4872, 1452815).
    static std::int64_t RateHundredths(Area area);
    static std::string Symbol(Area area);

    // rate x money, exactly, in hundredths of the display currency.
    static std::int64_t CashHundredths(std::int64_t money, Area area);
    // rate x money truncated toward zero: the number the counters show.
    static std::int64_t CashWhole(std::int64_t money, Area area);

    // Symbol + the grouped whole number ("$25", "Php601,448").
    static std::string BalanceText(int money);
    static std::string BalanceText(int money, Area area);
    // The top bar's form: the same number without the symbol.
    static std::string BalanceNumber(int money, Area area);

    // What coins are worth: coins / 200 at the display rate, rounded to cents; whole units in
    // every market but USD.
    static std::string CoinValueText(int coins, Area area);

    // Fly-up texts: "+1,500" / "-20" for coins; for cash the change rounded to cents without
    // trailing zeros, grouped as the counter is ("+48.72", "+14,528.15", "-0.5").
    static std::string CoinTip(std::int64_t delta);
    static std::string CashTipHundredths(std::int64_t deltaHundredths);
    static std::string CashTip(double delta);
    // The change of `money` units shown as a fly-up.
    static std::string CashTip(int money, Area area);
    // Money won on the board: "+" then the amount ("+$1", "+Php48", "+Rp14,528").
    static std::string GainText(int money, Area area);

    // Wheel slot and prize texts: trunc(count x rate), plain digits.
    static std::string PlainAmount(int count, Area area);
    // The same with the symbol ("$8", "Php389", "Rp116225"): wheel slots, the prize and its bar.
    static std::string PrizeText(int count, Area area);
    // Cash-out tier amounts (their table holds floats): trunc(amount x rate), grouped.
    static std::string TierAmountText(double amount, Area area);
    // The same with the symbol ("$100", "Php4,872").
    static std::string TierText(double amount, Area area);

    // Hundredths printed with two decimals and grouping ("1,218.00").
    static std::string TwoDecimals(std::int64_t hundredths);
};

}  // namespace corvel
