/*
 * Turns stored amounts into display text for an area's currency. Amounts are multiplied by the
 * area's rate in whole hundredths, so the arithmetic stays in 64-bit integers, and the text
 * functions then add symbol, sign and decimals. Whole-unit results drop the fraction, while coin
 * values are rounded to the nearest hundredth first.
 */
#include "util/CurrencyDisplay.h"

#include <cmath>
#include <cstdio>

#include "player/I18NManager.h"
#include "player/UserData.h"
#include "util/MoneyFormat.h"

namespace corvel {
namespace {

std::int64_t Abs(std::int64_t v) {
    return v < 0 ? -v : v;
}

// Rounds a / b to the nearest whole number, halves away from zero (b > 0).
std::int64_t DivRound(std::int64_t a, std::int64_t b) {
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

}  // namespace

std::int64_t CurrencyDisplay::RateHundredths(Area area) {
    // An area without a rate gets 100, that is 1.00, so its amounts pass through unchanged.
    const auto it = UserData::EXCHANGE_RATE_DIC.find(area);
    if (it == UserData::EXCHANGE_RATE_DIC.end()) return 100;
    // The rates are given with two decimals; the float they are kept in is read back exactly.
    return std::llround(static_cast<double>(it->second) * 100.0);
}

std::string CurrencyDisplay::Symbol(Area area) {
    const auto it = UserData::CURRENCY_SYMBOL.find(area);
    return it == UserData::CURRENCY_SYMBOL.end() ? "$" : it->second;
}

std::int64_t CurrencyDisplay::CashHundredths(std::int64_t money, Area area) {
    return money * RateHundredths(area);
}

// Integer division cuts towards zero: 7 at a rate of 56.50 is 39550 hundredths, which gives 395.
std::int64_t CurrencyDisplay::CashWhole(std::int64_t money, Area area) {
    return CashHundredths(money, area) / 100;
}

std::string CurrencyDisplay::BalanceText(int money) {
    return BalanceText(money, I18NManager::area);
}

std::string CurrencyDisplay::BalanceText(int money, Area area) {
    return Symbol(area) + BalanceNumber(money, area);
}

std::string CurrencyDisplay::BalanceNumber(int money, Area area) {
    return MoneyFormat::GetNumTxt(CashWhole(money, area));
}

std::string CurrencyDisplay::CoinValueText(int coins, Area area) {
    // One coin comes to rate / 200 hundredths. At a rate of 1.00, 3 coins are 300 / 200 = 1.5,
    // rounded to 2 hundredths. Only USD shows these decimals; other areas drop them.
    const std::int64_t hundredths = DivRound(static_cast<std::int64_t>(coins) * RateHundredths(area), 200);
    if (area == Area::USD) return Symbol(area) + TwoDecimals(hundredths);
    return Symbol(area) + MoneyFormat::GetNumTxt(hundredths / 100);
}

std::string CurrencyDisplay::CoinTip(std::int64_t delta) {
    return (delta < 0 ? "-" : "+") + MoneyFormat::GetNumTxt(Abs(delta));
}

std::string CurrencyDisplay::CashTipHundredths(std::int64_t deltaHundredths) {
    const std::int64_t mag = Abs(deltaHundredths);
    std::string out = deltaHundredths < 0 ? "-" : "+";
    out += MoneyFormat::GetNumTxt(mag / 100);
    const int cents = static_cast<int>(mag % 100);
    if (cents != 0) {
        char tail[4];
        std::snprintf(tail, sizeof tail, "%02d", cents);
        std::string t(tail);
        // A trailing zero is dropped but a leading one stays: 50 gives ".5" and 5 gives ".05".
        if (t.back() == '0') t.pop_back();
        out += "." + t;
    }
    return out;
}

std::string CurrencyDisplay::CashTip(double delta) {
    // Rounding infinity or NaN to an integer has no defined result, so these show as zero.
    if (!std::isfinite(delta)) return "+0";
    return CashTipHundredths(std::llround(delta * 100.0));
}

std::string CurrencyDisplay::CashTip(int money, Area area) {
    return CashTipHundredths(CashHundredths(money, area));
}

std::string CurrencyDisplay::GainText(int money, Area area) {
    // The sign is written before the symbol, so the number itself is passed without one.
    return (money < 0 ? "-" : "+") + Symbol(area) + MoneyFormat::GetNumTxt(Abs(CashWhole(money, area)));
}

std::string CurrencyDisplay::PlainAmount(int count, Area area) {
    // Plain digits, without the formatting of MoneyFormat.
    return std::to_string(CashWhole(count, area));
}

std::string CurrencyDisplay::PrizeText(int count, Area area) {
    return Symbol(area) + PlainAmount(count, area);
}

std::string CurrencyDisplay::TierText(double amount, Area area) {
    return Symbol(area) + TierAmountText(amount, area);
}

std::string CurrencyDisplay::TierAmountText(double amount, Area area) {
    if (!std::isfinite(amount)) return "0";
    // The tier tables hold amounts with at most two decimals.
    const std::int64_t amountHundredths = std::llround(amount * 100.0);
    // Both factors are in hundredths, hence the division by 10000: 0.5 at a rate of 56.50 is 50 *
    // 5650 / 10000 = 28.
    return MoneyFormat::GetNumTxt(amountHundredths * RateHundredths(area) / 10000);
}

std::string CurrencyDisplay::TwoDecimals(std::int64_t hundredths) {
    const std::int64_t mag = Abs(hundredths);
    char tail[4];
    std::snprintf(tail, sizeof tail, "%02d", static_cast<int>(mag % 100));
    // The sign is written separately because the whole part can be zero: -5 becomes "-0.05".
    std::string out = hundredths < 0 ? "-" : "";
    out += MoneyFormat::GetNumTxt(mag / 100);
    out += '.';
    out += tail;
    return out;
}

}  // namespace corvel
