#include "puzzle/RulesRound.h"

#include <algorithm>

namespace corvel {

RulesRoundFigures RulesRound::Play(const QuadrelCatalogue& catalogue, const DealingPool& pool, Rng& rng,
                                   const RulesRoundOptions& options) {
    RulesRoundFigures figures;
    BoardBits occupied = 0;
    HandIndices hand{-1, -1, -1};
    int charges = std::max(options.rotateCharges, 3);
    bool chargeInUse = false;
    HandDealer::Refill(options.refreshMode, hand, catalogue, pool, occupied, rng);

    while (figures.placements < options.maxPlacements) {
        const MoveTestResult test =
            PuzzleRules::MoveTest(catalogue, occupied, hand, true, charges > 0 || chargeInUse);
        if (!test.canMove) {
            if (options.takeRevive &&
                PuzzleRules::ReviveOffered(figures.score, options.bestScore, figures.revived)) {
                figures.revived = true;
                hand = {0, 0, 0};
                chargeInUse = false;
                continue;
            }
            break;
        }
        auto move = PuzzleBot::ChooseMove(options.strategy, catalogue, occupied, hand, rng);
        if (!move) {
            const auto turn = PuzzleBot::ChooseTurn(catalogue, occupied, hand);
            if (!turn) break;  // the move test said yes, so this would be a rules fault
            if (!chargeInUse) {
                --charges;
                ++figures.rotateChargesUsed;
                chargeInUse = true;
            }
            hand[static_cast<std::size_t>(turn->slot)] = turn->target;
            figures.turns += turn->turns;
            move = PuzzleBot::ChooseMove(options.strategy, catalogue, occupied, hand, rng);
            if (!move) break;
        }

        const QuadrelTemplate& piece = catalogue[hand[static_cast<std::size_t>(move->slot)]];
        const BoardBits cells = PuzzleRules::PlacementCells(piece, move->anchor);
        if ((cells & occupied) != 0) ++figures.overlaps;
        occupied |= cells;
        int placed[16];
        int placedCount = 0;
        for (const auto& c : piece.cells) {
            const int cell = move->anchor + c.rowID * board::kColumns + c.columnId;
            if (placedCount < 16) placed[placedCount++] = cell;
        }
        figures.score += PuzzleRules::PlacePoints(piece.CellCount());
        const FullLines lines = PuzzleRules::FindFullLines(occupied, placed, placedCount);
        if (lines.count > 0) figures.score += PuzzleRules::ClearPoints(lines.count);
        occupied &= ~lines.cells;
        figures.cellsPlaced += piece.CellCount();
        figures.lines += lines.count;
        ++figures.placements;
        chargeInUse = false;  // a placement consumes the charge in use
        hand[static_cast<std::size_t>(move->slot)] = -1;

        const bool fresh =
            HandDealer::AllEmpty(hand) && options.refreshMode == QuadrelRefreshMode::WaitAllEmpty;
        HandDealer::Refill(options.refreshMode, hand, catalogue, pool, occupied, rng);
        if (fresh) {
            bool anyFits = false;
            for (int index : hand)
                if (catalogue.Contains(index) && PuzzleRules::FitsAnywhere(catalogue[index], occupied))
                    anyFits = true;
            if (!anyFits) ++figures.unfitHands;
        }
    }
    return figures;
}

}  // namespace corvel
