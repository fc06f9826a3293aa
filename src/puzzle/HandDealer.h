#pragma once
// Which pieces the tray deals: a fresh hand with its fit guarantee, and the refill after a
// placement in either refill mode. The tray and the simulator both deal through this.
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
                       const DealingPool& pool, BoardBits occupied, Rng& rng);
    static bool AllEmpty(const HandIndices& hand) { return hand[0] < 0 && hand[1] < 0 && hand[2] < 0; }
};

}  // namespace corvel
