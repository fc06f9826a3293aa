/*
 * Holds the fixed economy tables and derives rewards, targets and cash-out texts from them. Rows
 * are found by scanning from the top, so their order is part of the rules. The overloads without a
 * balance or area read the player's current one and forward to the full form. A light-spot tier is
 * looked up first and then passed to the draw functions.
 */
#include "player/GameConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/Platform.h"
#include "player/I18NManager.h"
#include "player/UserData.h"

namespace corvel {
namespace {

int Draw(const std::pair<int, int>& range) {
    return Platform::instance().rng().rangeInt(range.first, range.second);
}

// Whole units, rounded half away from zero.
std::int64_t RoundHundredths(std::int64_t h) {
    // Division truncates toward zero, so negatives are rounded as positives and negated back: 150
    // gives 2, 149 gives 1 and -150 gives -2.
    return h >= 0 ? (h + 50) / 100 : -((-h + 50) / 100);
}

std::string TwoDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

}  // namespace

const std::vector<std::pair<int, CoinMinMax>>& GameConfig::CoinMinMaxes() {
    // Bounds must rise from row to row, because the first one above the balance wins.
    static const std::vector<std::pair<int, CoinMinMax>> table = {
        {400000, {7500, 11000}},
        {700000, {6000, 9500}},
        {890000, {4000, 7500}},
    };
    return table;
}

const std::vector<LightPort>& GameConfig::LightSpot() {
    // Rows must rise by money as well, and the last one also serves balances above its bound.
    static const std::vector<LightPort> table = {
        {2000, {3, 3}, {3, 5}, {0, 0}},  {8000, {3, 3}, {3, 5}, {0, 2}},  {10000, {2, 3}, {2, 4}, {1, 2}},
        {12000, {1, 3}, {2, 3}, {1, 3}}, {14000, {1, 2}, {1, 3}, {2, 3}}, {16000, {1, 2}, {1, 2}, {2, 3}},
        {18000, {1, 1}, {0, 1}, {2, 3}}, {19500, {1, 1}, {0, 0}, {2, 3}},
    };
    return table;
}

const std::vector<std::pair<int, int>>& GameConfig::Collectbox() {
    static const std::vector<std::pair<int, int>> table = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
    return table;
}

const std::array<float, 10>& GameConfig::MultipleColumn() {
    static const std::array<float, 10> table = {1.28f, 0.5f,  1.1f,  0.8f, 1.82f,
                                                0.32f, 1.01f, 0.67f, 1.6f, 0.9f};
    return table;
}

const std::array<RandomConfig, 4>& GameConfig::RandomConfigs() {
    static const std::array<RandomConfig, 4> table = {
        RandomConfig{1, 1000, 10000}, RandomConfig{2, 1000, 20000}, RandomConfig{3, 1000, 30000},
        RandomConfig{4, 1000, 40000}};
    return table;
}

int GameConfig::GetCoinRandom() {
    return GetCoinRandom(UserData::Coin());
}

int GameConfig::GetCoinRandom(int coinBalance) {
    // The bound itself belongs to the next row: 399999 coins draw from 7500 to 11000, 400000 coins
    // from 6000 to 9500.
    for (const auto& [bound, range] : CoinMinMaxes())
        if (bound > coinBalance) return Platform::instance().rng().rangeInt(range.Min, range.Max);
    return -1;
}

const LightPort& GameConfig::GetLightSpotTier() {
    return GetLightSpotTier(UserData::Money());
}

const LightPort& GameConfig::GetLightSpotTier(int money) {
    const auto& table = LightSpot();
    for (const LightPort& tier : table)
        if (tier.money >= money) return tier;
    return table.back();
}

int GameConfig::DrawLightSpotCreateCount(const LightPort& tier) {
    return Draw(tier.create_count);
}

LightSpotPickups GameConfig::DrawLightSpotPickups(const LightPort& tier, bool cashRewardsOff) {
    LightSpotPickups p;
    p.money = Draw(tier.money_count);
    p.coin = Draw(tier.coin_count);
    // Both draws are made either way; 3 cash and 2 coins become 5 coins and no cash.
    if (cashRewardsOff) {
        p.coin += p.money;
        p.money = 0;
    }
    return p;
}

int GameConfig::GetCollectboxTarget(int openingsSoFar) {
    const auto& table = Collectbox();
    // Clamping keeps the number inside the table: 0 openings so far looks up row 1 and gives 2
    // clears, while 9 looks up row 6 and gives 7.
    const int opening = std::clamp(openingsSoFar + 1, table.front().first, table.back().first);
    for (const auto& [n, clears] : table)
        if (n == opening) return clears;
    return table.back().second;
}

std::int64_t GameConfig::DisplayHundredths(int money, Area area) {
    const auto it = UserData::EXCHANGE_RATE_DIC.find(area);
    // The rates have two decimals; as whole hundredths the product is exact at any balance.
    const std::int64_t rate =
        it == UserData::EXCHANGE_RATE_DIC.end() ? 100 : std::llround(static_cast<double>(it->second) * 100.0);
    // The 64-bit rate makes the whole product 64-bit, as large balances would overflow an int.
    return rate * money;
}

std::string GameConfig::WithdrawalMoneyFormaV2(int money) {
    return WithdrawalMoneyFormaV2(money, I18NManager::area);
}

std::string GameConfig::WithdrawalMoneyFormaV2(int money, Area area) {
    // For 12345 in PHP the 60144840 hundredths are written as "601448".
    if (area == Area::PHP || area == Area::ID) {
        // Written with no decimals: rounded to the nearest whole unit.
        return std::to_string(RoundHundredths(DisplayHundredths(money, area)));
    }
    // No rate is applied in the other areas: 500 reads "500.00".
    return TwoDecimals(money);
}

std::string GameConfig::WithdrawalMoneyFormatWithLogo(int money) {
    return WithdrawalMoneyFormatWithLogo(money, I18NManager::area);
}

std::string GameConfig::WithdrawalMoneyFormatWithLogo(int money, Area area) {
    const auto it = UserData::CURRENCY_SYMBOL.find(area);
    // An area without a symbol falls back to the dollar sign.
    const std::string symbol = it == UserData::CURRENCY_SYMBOL.end() ? "$" : it->second;
    return symbol + WithdrawalMoneyFormaV2(money, area);
}

std::string GameConfig::WithdrawalMoneyFormat_Str(int money) {
    return TwoDecimals(money);
}

}  // namespace corvel
