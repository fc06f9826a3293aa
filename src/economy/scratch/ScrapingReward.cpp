/*
 * Deals a scratch card as data. Draw fills the nine cells in blocks, money first, then coins, then
 * tools and empties, and mixes the positions only at the end. Split writes the money and coin
 * blocks, and Total adds up a card's cells of one type.
 */
#include "economy/scratch/ScrapingReward.h"

#include <vector>

#include "util/Math.h"
#include "util/SceneTreeUtils.h"

namespace corvel {

void ScrapingDeal::Split(int total, int n, RewardType type, ScrapingReward* out) {
    for (int j = 0; j < n; ++j) {
        int amount = total;
        if (j < n - 1) {
            // The bound leaves at least n - j + 1 for the n - j - 1 cells still to come, and the
            // last cell takes what remains. With 10 over 2 cells the first gets 1 to 7.
            amount = Math::Random(1, total + j - n - 1);
            total -= amount;
        }
        out[j] = {type, amount};
    }
}

ScrapingCard ScrapingDeal::Draw(int coinTotal) {
    std::array<ScrapingReward, 9> drawn{};
    const int m = Math::Random(2, 6);
    int k = Math::Random(0, 8 - m);
    const int money = m > 4 ? Math::Random(15, 23) : Math::Random(10, 15);
    if (coinTotal <= 0) k = 0;
    Split(money, m, RewardType::Money, drawn.data());
    Split(coinTotal, k, RewardType::DiamondOrCoin, drawn.data() + m);
    int empty = 0;
    for (int i = m + k; i < 9; ++i) {
        // After two empties the roll stops at 1, leaving just the two tools.
        const int t = Math::Random(0, empty < 2 ? 2 : 1);
        if (t == 2) {
            ++empty;
            drawn[static_cast<std::size_t>(i)] = {RewardType::Empty, 0};
        } else {
            drawn[static_cast<std::size_t>(i)] = {t == 1 ? RewardType::RotateTools : RewardType::RefreshTools,
                                                  Math::Random(1, 2)};
        }
    }
    // The framework's list shuffle over the indices; position p takes the p-th shuffled one.
    std::vector<int> order{0, 1, 2, 3, 4, 5, 6, 7, 8};
    M_Mathf::ListRandom(order);
    ScrapingCard card{};
    for (std::size_t p = 0; p < 9; ++p) card[p] = drawn[static_cast<std::size_t>(order[p])];
    return card;
}

int ScrapingDeal::Total(const ScrapingCard& card, RewardType type) {
    int sum = 0;
    for (const auto& c : card)
        if (c.type == type) sum += c.count;
    return sum;
}

}  // namespace corvel
