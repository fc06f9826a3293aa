#pragma once
// The prizes of one scratch card: nine cells, drawn when the card is dealt so that a money
// total and a coin total are split over random cells.
#include <array>

#include "economy/core/RewardType.h"

namespace corvel {

struct ScrapingReward {
    RewardType type = RewardType::Empty;  // coins, money, refresh or rotate tools, empty
    int count = 0;
    bool operator==(const ScrapingReward&) const = default;
};

using ScrapingCard = std::array<ScrapingReward, 9>;

struct ScrapingDeal {
    // 2-6 money cells sharing 10-15 (15-23 with five or six cells), 0-(8 - money cells) coin
    // cells sharing coinTotal (none when it is not positive), the rest tools or empty (at most
    // two empty), then shuffled over the nine positions.
    static ScrapingCard Draw(int coinTotal);
    // Splits total over n cells of at least 1 each, as the card does.
    static void Split(int total, int n, RewardType type, ScrapingReward* out);
    static int Total(const ScrapingCard& card, RewardType type);
};

}  // namespace corvel
