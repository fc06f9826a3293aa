/*
 * Works out on occupancy bits which lines are complete, in what order their cells clear, which
 * later turn of a piece fits and whether a hand can still move. The caller passes in board, hand
 * and catalogue, and no state is kept. MoveTest reads the unturned fits from anchors found
 * beforehand and walks the rotation chain through LaterOrientationThatFits only when no held piece
 * fits as it is.
 */
#include "puzzle/PuzzleRules.h"

namespace corvel {

namespace {

constexpr std::array<BoardBits, board::kColumns> MakeColumnMasks() {
    std::array<BoardBits, board::kColumns> masks{};
    for (int c = 0; c < board::kColumns; ++c) masks[static_cast<std::size_t>(c)] = board::ColumnMask(c);
    return masks;
}
constexpr std::array<BoardBits, board::kColumns> kColumnMasks = MakeColumnMasks();

}  // namespace

BoardBits FullLine::Mask() const {
    return isColumn ? kColumnMasks[static_cast<std::size_t>(index)] : board::RowMask(index);
}

bool PuzzleRules::Fits(const QuadrelTemplate& piece, BoardBits occupied, int anchor) {
    if (anchor < 0 || anchor >= board::kCells) return false;
    // Needed before the overlap test: PlacementCells returns no cells for an invalid anchor, and
    // no cells would pass as no overlap.
    if (!board::Test(piece.validAnchors, anchor)) return false;
    return (PlacementCells(piece, anchor) & occupied) == 0;
}

std::array<int, 10> PuzzleRules::ClearingOrder(bool isColumn, int index, int startPosition) {
    std::array<int, 10> order{};
    auto cellAt = [&](int pos) { return isColumn ? board::CellId(pos, index) : board::CellId(index, pos); };
    if (startPosition < 0 || startPosition > 9) startPosition = 0;
    int n = 0;
    order[static_cast<std::size_t>(n++)] = cellAt(startPosition);
    // The lower side goes first at each distance, and a side past the edge is skipped. Start 7
    // gives positions 7, 6, 8, 5, 9, 4, 3, 2, 1, 0.
    for (int d = 1; d <= 9; ++d) {
        if (startPosition - d >= 0) order[static_cast<std::size_t>(n++)] = cellAt(startPosition - d);
        if (startPosition + d <= 9) order[static_cast<std::size_t>(n++)] = cellAt(startPosition + d);
    }
    return order;
}

FullLines PuzzleRules::FindFullLines(BoardBits occupied, const int* firstPlaced, int placedCount) {
    FullLines found;
    const board::LineBits full = board::FullLineBits(occupied);
    if (!full.Any()) return found;
    // A cell where a full row and a full column cross counts once here, though it appears in the
    // order of both lines.
    found.cells = full.Cells();
    auto add = [&](bool isColumn, int i) {
        int start = 0;  // a line no placed cell lies in (restored or tutorial board) starts at its head
        for (int p = 0; p < placedCount; ++p) {
            const int cell = firstPlaced[p];
            // The first match wins, so the order of firstPlaced decides where the clearing starts
            // when several placed cells share the line.
            if (isColumn ? board::ColumnOf(cell) == i : board::RowOf(cell) == i) {
                start = isColumn ? board::RowOf(cell) : board::ColumnOf(cell);
                break;
            }
        }
        FullLine& line = found.lines[static_cast<std::size_t>(found.count++)];
        line.isColumn = isColumn;
        line.index = i;
        line.order = ClearingOrder(isColumn, i, start);
    };
    for (std::uint32_t columns = full.columns; columns != 0; columns &= columns - 1)
        add(true, std::countr_zero(columns));
    // Each full row is marked by a bit at one of its cells, so the row number comes from that
    // cell.
    for (BoardBits rows = full.rows; rows != 0; rows &= rows - 1)
        add(false, board::RowOf(board::LowestBit(rows)));
    return found;
}

// Stops early where the chain has no next entry, returning the last index reached. An index
// outside the catalogue comes back unchanged.
int PuzzleRules::TurnedIndex(const QuadrelCatalogue& catalogue, int index, int turns) {
    for (int t = 0; t < turns && catalogue.Contains(index); ++t) {
        const int next = catalogue[index].nextRotateQuadrel;
        if (next < 0) break;
        index = next;
    }
    return index;
}

int PuzzleRules::LaterOrientationThatFits(const QuadrelCatalogue& catalogue, int index, const EmptyRuns& runs,
                                          int* turnsNeeded) {
    if (!catalogue.Contains(index)) return -1;
    const QuadrelTemplate& start = catalogue[index];
    if (start.maxRotateCount <= 0 || !start.CanTurn()) return -1;
    int current = index;
    // A maxRotateCount of 4 tries turns 1 to 3. The walk also ends when the chain breaks off or
    // returns to the start, and turnsNeeded is written only on success.
    for (int turn = 1; turn < start.maxRotateCount; ++turn) {
        current = catalogue[current].nextRotateQuadrel;
        if (current < 0 || current == index) break;
        if (FitAnchors(catalogue[current], runs) != 0) {
            if (turnsNeeded) *turnsNeeded = turn;
            return current;
        }
    }
    return -1;
}

MoveTestResult PuzzleRules::MoveTest(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                     const HandIndices& hand, bool allowTurns, bool turnsAvailable) {
    return MoveTest(catalogue, occupied, hand, HandFitAnchors(catalogue, occupied, hand), allowTurns,
                    turnsAvailable);
}

// The anchors must come from this same board and hand, as they are not checked again here.
MoveTestResult PuzzleRules::MoveTest(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                     const HandIndices& hand, const HandAnchors& anchors, bool allowTurns,
                                     bool turnsAvailable) {
    MoveTestResult result;
    int held = 0;
    int lastSlot = -1;
    for (int s = 0; s < kTraySlots; ++s) {
        const auto slot = static_cast<std::size_t>(s);
        if (!catalogue.Contains(hand[slot])) continue;
        ++held;
        lastSlot = s;
        const bool fits = anchors[slot] != 0;
        result.canPlace[slot] = fits ? 1 : 0;
        result.fitsNow[slot] = fits;
        if (fits) result.canMove = true;
    }
    // An empty hand reports canMove as false, so the result means something only while a piece is
    // held.
    if (held == 0) return result;

    if (held == 1) {
        const auto slot = static_cast<std::size_t>(lastSlot);
        result.lastSlot = lastSlot;
        if (result.canMove) {
            // Exactly one anchor means a single possible placement; with more, onlyPlacement stays
            // 0.
            if (board::PopCount(anchors[slot]) == 1)
                result.onlyPlacement = PlacementCells(catalogue[hand[slot]], board::LowestBit(anchors[slot]));
        } else if (allowTurns && turnsAvailable &&
                   LaterOrientationThatFits(catalogue, hand[slot], occupied) >= 0) {
            // A piece that fits only after a turn counts as movable, but its canPlace stays 0
            // because that describes the present orientation.
            result.pulse[slot] = true;
            result.canMove = true;
        }
        return result;
    }

    // With several pieces, one that fits unturned settles the answer, and no slot pulses.
    if (result.canMove || !allowTurns || !turnsAvailable) return result;
    const EmptyRuns runs = FindEmptyRuns(occupied);
    // The loop goes on after a hit, because each slot that a turn could help needs its own pulse.
    for (int s = 0; s < kTraySlots; ++s) {
        const auto slot = static_cast<std::size_t>(s);
        if (!catalogue.Contains(hand[slot])) continue;
        if (LaterOrientationThatFits(catalogue, hand[slot], runs) >= 0) {
            result.pulse[slot] = true;
            result.canMove = true;
        }
    }
    return result;
}

}  // namespace corvel
