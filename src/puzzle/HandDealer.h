#pragma once
// Which pieces the tray deals: a fresh hand with its fit guarantee, and the refill after a
// placement in either refill mode. The tray and the simulator both deal through this.
#include <bit>

#include "engine/Random.h"
#include "puzzle/DealingPool.h"
#include "puzzle/PuzzleRules.h"

namespace corvel {

enum class QuadrelRefreshMode { WaitAllEmpty = 0, AnyEmpty = 1 };

struct DealtHand {
    HandIndices hand{-1, -1, -1};
    // The slot emptied and refilled because none of the three drawn pieces fitted, or -1.
    int replacedSlot = -1;
};

class HandDealer {
  public:
    static constexpr int kFitDraws = 6;

    // `Refresh_Quadrel`: three draws; when none fits, slot 0 or 1 (even chance) gets the first
    // of up to six further draws that fits, else entry 0.
    static DealtHand FreshHand(const QuadrelCatalogue& catalogue, const DealingPool& pool, BoardBits occupied,
                               Rng& rng);
    // `On_Placing_Quadrel`: true when the hand changed.
    static bool Refill(QuadrelRefreshMode mode, HandIndices& hand, const QuadrelCatalogue& catalogue,
                       const DealingPool& pool, BoardBits occupied, Rng& rng) {
        if (mode == QuadrelRefreshMode::WaitAllEmpty) {
            if (!AllEmpty(hand)) return false;
            hand = FreshHand(catalogue, pool, occupied, rng).hand;
            return true;
        }
        // Sign bits make the mask of empty slots without a branch per slot.
        auto emptyBit = [&](std::size_t slot) { return static_cast<unsigned>(hand[slot]) >> 31 << slot; };
        const unsigned empty = emptyBit(0) | emptyBit(1) | emptyBit(2);
        if (empty == 0) return false;
        // Usually the one slot just played is empty: filling it by index spares the processor a
        // guess at which slot it was.
        if ((empty & (empty - 1)) == 0) {
            hand[static_cast<std::size_t>(std::countr_zero(empty))] = pool.Draw(rng);
            return true;
        }
        for (auto& slot : hand)
            if (slot < 0) slot = pool.Draw(rng);
        return true;
    }
    static bool AllEmpty(const HandIndices& hand) { return hand[0] < 0 && hand[1] < 0 && hand[2] < 0; }
};

}  // namespace corvel
