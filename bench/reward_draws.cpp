// Prize frequencies of the lucky wheel and the scratch cards over 100,000 draws each, against
// the table weights (chi-square, with the 0.1 % bound beside it), and the caps: a simulated
// player spins and banks every prize, and no draw may pass a balance's limit. Counters:
// chi2 / chi2_limit, cap_violations (must be 0), and the highest balances reached.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

#include "player/GameConfig.h"
#include "economy/wheel/RewardConfig.h"
#include "economy/scratch/ScrapingReward.h"
#include "engine/Platform.h"
#include "player/UserData.h"

using namespace corvel;

namespace {

// Sample size shared by the wheel, cap and card runs. The expected counts below are derived from
// it, so it is also part of the statistics.
constexpr int kDraws = 100000;

// Chi-square bound at 0.1 % for 1..8 degrees of freedom.
double Chi2Limit(int dof) {
    // Indexed directly by degrees of freedom, so entry 0 is only a filler. The clamp keeps the
    // index inside the array: 0 reads 10.83, and 9 or more reads 26.12.
    static const double kLimit[] = {0, 10.83, 13.82, 16.27, 18.47, 20.52, 22.46, 24.32, 26.12};
    return kLimit[std::clamp(dof, 1, 8)];
}

// Fixes one set of slots, draws from it kDraws times under an unchanging context, and compares the
// tally with the weights of the slots that Candidates lets through. The fixed seed makes a run
// repeatable.
void WheelFrequencies(benchmark::State& state, TurnplateType type, Area area) {
    Platform::instance().rng().seed(7);
    const auto table = RewardConfigMgr::Instance().Table(type, area);
    double chi2 = 0;
    int dof = 0;
    for (auto _ : state) {
        const auto slots = TurnplateDraw::DrawSlots(table, Platform::instance().rng());
        TurnplateDrawContext ctx;
        ctx.area = area;
        ctx.spins = 10;
        const auto candidates = TurnplateDraw::Candidates(slots, ctx);
        std::map<int, int> seen;
        for (int i = 0; i < kDraws; ++i)
            ++seen[TurnplateDraw::GetReward(slots, ctx, Platform::instance().rng()).ID];
        double total = 0;
        for (const auto& c : candidates) total += c.Probability;
        chi2 = 0;
        // One less than the number of candidates, because the counts must add up to kDraws.
        dof = static_cast<int>(candidates.size()) - 1;
        for (const auto& c : candidates) {
            // A weight of 20 in a total of 100 expects 20,000 wins; 20,200 seen would add 200 *
            // 200 / 20,000 = 2 to the sum.
            const double expected = kDraws * c.Probability / total;
            // A candidate that was never drawn reads as 0 here and adds its whole expected count.
            // The tally is by ID, so candidates need distinct IDs.
            chi2 += (seen[c.ID] - expected) * (seen[c.ID] - expected) / expected;
        }
        // The loop above visits candidates only, so a win by any other slot needs this second
        // pass. The penalty dwarfs every bound in the table.
        for (const auto& [id, n] : seen)
            if (std::none_of(candidates.begin(), candidates.end(),
                             [id = id](const auto& c) { return c.ID == id; }))
                chi2 += 1e9;  // a slot that must never win did
    }
    state.counters["chi2"] = chi2;
    state.counters["chi2_limit"] = Chi2Limit(dof);
}

void BM_WheelOrdinaryUsd(benchmark::State& s) {
    WheelFrequencies(s, TurnplateType::Ordinary, Area::USD);
}
void BM_WheelAdvancedUsd(benchmark::State& s) {
    WheelFrequencies(s, TurnplateType::Advanced, Area::USD);
}
void BM_WheelOrdinaryPhp(benchmark::State& s) {
    WheelFrequencies(s, TurnplateType::Ordinary, Area::PHP);
}
void BM_WheelAdvancedPhp(benchmark::State& s) {
    WheelFrequencies(s, TurnplateType::Advanced, Area::PHP);
}
BENCHMARK(BM_WheelOrdinaryUsd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WheelAdvancedUsd)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WheelOrdinaryPhp)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WheelAdvancedPhp)->Unit(benchmark::kMillisecond)->Iterations(1);

// A player who spins 100,000 times (ordinary and advanced wheels by turns) and banks everything.
void BM_WheelCaps(benchmark::State& state) {
    Platform::instance().rng().seed(11);
    const auto& ordinary = RewardConfigMgr::Instance().Table(TurnplateType::Ordinary, Area::USD);
    const auto& advanced = RewardConfigMgr::Instance().Table(TurnplateType::Advanced, Area::USD);
    int violations = 0;
    int gold = 0, coins = 0, amazon = 0, sephora = 0, droppedCoins = 0;
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            const auto slots =
                TurnplateDraw::DrawSlots(i % 2 ? advanced : ordinary, Platform::instance().rng());
            TurnplateDrawContext ctx;
            ctx.area = Area::USD;
            ctx.spins = 10 + i;
            ctx.gold = gold;
            // Reports full once fewer than 10,000 coins of room are left. A larger prize can still
            // overshoot, hence the second test when coins are banked.
            ctx.coinsFull = coins + 10000 > UserData::kCoinCap;
            // Cards must stay below their cap. The last open balance is cap - 36, so a prize of 35
            // ends at cap - 1; the 25 on the next line works the same way.
            ctx.amazonFull = amazon + 35 >= UserData::kCardCap;
            ctx.sephoraFull = sephora + 25 >= UserData::kCardCap;
            const auto prize = TurnplateDraw::GetReward(slots, ctx, Platform::instance().rng());
            switch (prize.Type) {
                case RewardType::Gold:
                    // Tested before banking: gold may be won at a balance of 28, but not at 29 or
                    // above.
                    violations += gold > 28;
                    gold += prize.Count;
                    break;
                case RewardType::DiamondOrCoin:
                    violations += ctx.coinsFull;
                    // The record drops a credit that would pass the cap.
                    if (coins + prize.Count > UserData::kCoinCap)
                        ++droppedCoins;
                    else
                        coins += prize.Count;
                    break;
                case RewardType::AmazonCard:
                    violations += ctx.amazonFull;
                    amazon += prize.Count;
                    break;
                case RewardType::SephoraCard:
                    violations += ctx.sephoraFull;
                    sephora += prize.Count;
                    break;
                default:
                    break;
            }
            violations += prize.Range == RewardRange::OutRange;
            // Runs after every draw, so a balance stuck past its limit adds one each time. Cards
            // already break the rule at the cap, coins only above it.
            violations +=
                amazon >= UserData::kCardCap || sephora >= UserData::kCardCap || coins > UserData::kCoinCap;
        }
    }
    state.counters["cap_violations"] = violations;
    state.counters["dropped_coin_credits"] = droppedCoins;
    state.counters["gold"] = gold;
    state.counters["coins"] = coins;
    state.counters["amazon"] = amazon;
    state.counters["sephora"] = sephora;
}
BENCHMARK(BM_WheelCaps)->Unit(benchmark::kMillisecond)->Iterations(1);

// 100,000 dealt cards: money cells uniform over 2..6 (chi-square), every card in shape.
void BM_ScratchCards(benchmark::State& state) {
    Platform::instance().rng().seed(13);
    int bad = 0;
    std::map<int, int> moneyCells;
    std::map<int, int> coinCellsWithTwoMoney;
    for (auto _ : state) {
        for (int i = 0; i < kDraws; ++i) {
            // Spreads the inputs over 0..989,999 without repeats; i = 126 gives 997,794 % 990,000
            // = 7,794. The largest product, about 792 million, fits an int, but kDraws above
            // 271,182 would overflow it.
            const int coinTotal = GameConfig::GetCoinRandom((i * 7919) % 990000);
            const ScrapingCard card = ScrapingDeal::Draw(coinTotal);
            int m = 0, k = 0, empty = 0;
            for (const auto& c : card) {
                m += c.type == RewardType::Money;
                k += c.type == RewardType::DiamondOrCoin;
                empty += c.type == RewardType::Empty;
                if ((c.type == RewardType::RefreshTools || c.type == RewardType::RotateTools) &&
                    (c.count < 1 || c.count > 2))
                    ++bad;
                if ((c.type == RewardType::Money || c.type == RewardType::DiamondOrCoin) && c.count < 1)
                    ++bad;
            }
            const int money = ScrapingDeal::Total(card, RewardType::Money);
            // Five or six money cells must total 15 to 23, fewer cells 10 to 15.
            const bool moneyOk = m > 4 ? money >= 15 && money <= 23 : money >= 10 && money <= 15;
            const bool coinsOk = k == 0 || ScrapingDeal::Total(card, RewardType::DiamondOrCoin) == coinTotal;
            // Adds at most one per card, on top of the cell faults counted above, so one card can
            // raise the figure more than once. With m = 2 up to 6 coin cells are allowed, with m =
            // 6 only 2.
            bad +=
                !moneyOk || !coinsOk || m < 2 || m > 6 || empty > 2 || k > 8 - m || (coinTotal <= 0 && k > 0);
            ++moneyCells[m];
            // Holding the money cells at two leaves a single range of 0..6 coin cells to test for
            // uniformity.
            if (m == 2 && coinTotal > 0) ++coinCellsWithTwoMoney[k];
        }
    }
    double chi2 = 0;
    // Five equally likely values expect 20,000 cards each, which leaves 4 degrees of freedom.
    // Counts outside 2..6 are caught as bad cards instead.
    for (int m = 2; m <= 6; ++m) {
        const double expected = kDraws / 5.0;
        chi2 += (moneyCells[m] - expected) * (moneyCells[m] - expected) / expected;
    }
    double total = 0, chi2k = 0;
    for (const auto& [k, n] : coinCellsWithTwoMoney) total += n;
    for (int k = 0; k <= 6; ++k) {
        // Seven outcomes share the cards that qualified, not kDraws, which gives 6 degrees of
        // freedom.
        const double expected = total / 7.0;
        chi2k += (coinCellsWithTwoMoney[k] - expected) * (coinCellsWithTwoMoney[k] - expected) / expected;
    }
    state.counters["bad_cards"] = bad;
    state.counters["money_cells_chi2"] = chi2;
    state.counters["money_cells_chi2_limit"] = Chi2Limit(4);
    state.counters["coin_cells_chi2"] = chi2k;
    state.counters["coin_cells_chi2_limit"] = Chi2Limit(6);
}
// Must stay at one iteration: the tallies carry over between iterations, while the expected money
// count assumes a single batch of kDraws.
BENCHMARK(BM_ScratchCards)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
