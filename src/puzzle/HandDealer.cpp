/*
 * Draws three pieces and, when none fits the board, puts one further choice into slot 0 or 1. The
 * number of random draws used therefore depends on the board.
 */
#include "puzzle/HandDealer.h"

namespace corvel {

DealtHand HandDealer::FreshHand(const QuadrelCatalogue& catalogue, const DealingPool& pool,
                                BoardBits occupied, Rng& rng) {
    DealtHand dealt;
    bool anyFits = false;
    for (int s = 0; s < kTraySlots; ++s) {
        const int index = pool.Draw(rng);
        dealt.hand[static_cast<std::size_t>(s)] = index;
        if (catalogue.Contains(index) && PuzzleRules::FitsAnywhere(catalogue[index], occupied))
            anyFits = true;
    }
    if (anyFits) return dealt;
    // Slot 2 is never the one replaced.
    const int slot = rng.rangeInt(0, 1);
    // Entry 0 goes in without a fit test when all further draws fail, so a replaced slot does not
    // prove the hand is playable.
    int chosen = 0;
    for (int n = 0; n < kFitDraws; ++n) {
        const int index = pool.Draw(rng);
        if (catalogue.Contains(index) && PuzzleRules::FitsAnywhere(catalogue[index], occupied)) {
            chosen = index;
            break;
        }
    }
    dealt.hand[static_cast<std::size_t>(slot)] = chosen;
    dealt.replacedSlot = slot;
    return dealt;
}

}  // namespace corvel
