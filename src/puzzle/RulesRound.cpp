#include "puzzle/RulesRound.h"

#include <algorithm>

namespace corvel {

CORVEL_COUNTS_BITS RulesRoundFigures RulesRound::Play(const QuadrelCatalogue& catalogue,
                                                      const DealingPool& pool, Rng& rng,
                                                      const RulesRoundOptions& options) {
    RulesRoundFigures figures;
    BoardBits occupied = 0;
    HandIndices hand{-1, -1, -1};
    int charges = std::max(options.rotateCharges, 3);
    bool chargeInUse = false;
    HandDealer::Refill(options.refreshMode, hand, catalogue, pool, occupied, rng);
    // Found once per board and hand; the move test and the bot both read them.
    HandAnchors anchors = PuzzleRules::HandFitAnchors(catalogue, occupied, hand);

    while (figures.placements < options.maxPlacements) {
        // A piece that fits as it is settles the move test; the full test only when none does.
        const bool fitsNow = (anchors[0] | anchors[1] | anchors[2]) != 0;
        if (!fitsNow &&
            !PuzzleRules::MoveTest(catalogue, occupied, hand, anchors, true, charges > 0 || chargeInUse)
                 .canMove) {
            if (options.takeRevive &&
                PuzzleRules::ReviveOffered(figures.score, options.bestScore, figures.revived)) {
                figures.revived = true;
                hand = {0, 0, 0};
                anchors = PuzzleRules::HandFitAnchors(catalogue, occupied, hand);
                chargeInUse = false;
                continue;
            }
            break;
        }
        auto move = PuzzleBot::ChooseMove(options.strategy, catalogue, occupied, hand, anchors, rng);
        if (!move) {
            const auto turn = PuzzleBot::ChooseTurn(catalogue, occupied, hand);
            if (!turn) break;  // the move test said yes, so this would be a rules fault
            if (!chargeInUse) {
                --charges;
                ++figures.rotateChargesUsed;
                chargeInUse = true;
            }
            const auto slot = static_cast<std::size_t>(turn->slot);
            hand[slot] = turn->target;
            anchors[slot] = PuzzleRules::FitAnchors(catalogue[turn->target], occupied);
            figures.turns += turn->turns;
            move = PuzzleBot::ChooseMove(options.strategy, catalogue, occupied, hand, anchors, rng);
            if (!move) break;
        }

        const QuadrelTemplate& piece = catalogue[hand[static_cast<std::size_t>(move->slot)]];
        const BoardBits cells = PuzzleRules::PlacementCells(piece, move->anchor);
        if ((cells & occupied) != 0) ++figures.overlaps;
        occupied |= cells;
        figures.score += PuzzleRules::PlacePoints(piece.CellCount());
        // Only the count and the cells matter here; the clearing order is the screen's.
        const board::LineBits lines = board::FullLineBits(occupied);
        if (lines.Any()) {
            const int count = lines.Count();
            figures.score += PuzzleRules::ClearPoints(count);
            figures.lines += count;
            occupied &= ~lines.Cells();
        }
        figures.cellsPlaced += piece.CellCount();
        ++figures.placements;
        chargeInUse = false;  // a placement consumes the charge in use
        hand[static_cast<std::size_t>(move->slot)] = -1;

        const bool fresh =
            options.refreshMode == QuadrelRefreshMode::WaitAllEmpty && HandDealer::AllEmpty(hand);
        HandDealer::Refill(options.refreshMode, hand, catalogue, pool, occupied, rng);
        anchors = PuzzleRules::HandFitAnchors(catalogue, occupied, hand);
        if (fresh && anchors[0] == 0 && anchors[1] == 0 && anchors[2] == 0) ++figures.unfitHands;
    }
    return figures;
}

}  // namespace corvel
