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

BoardBits PuzzleRules::FitAnchors(const QuadrelTemplate& piece, BoardBits occupied) {
    const BoardBits empty = ~occupied & board::kFull;
    BoardBits anchors = piece.validAnchors;
    for (int k : piece.shifts) {
        anchors &= board::Shift(empty, k);
        if (anchors == 0) break;
    }
    return anchors;
}

bool PuzzleRules::Fits(const QuadrelTemplate& piece, BoardBits occupied, int anchor) {
    if (anchor < 0 || anchor >= board::kCells) return false;
    if (!board::Test(piece.validAnchors, anchor)) return false;
    return (piece.placeMask[static_cast<std::size_t>(anchor)] & occupied) == 0;
}

std::array<int, 10> PuzzleRules::ClearingOrder(bool isColumn, int index, int startPosition) {
    std::array<int, 10> order{};
    auto cellAt = [&](int pos) { return isColumn ? board::CellId(pos, index) : board::CellId(index, pos); };
    if (startPosition < 0 || startPosition > 9) startPosition = 0;
    int n = 0;
    order[static_cast<std::size_t>(n++)] = cellAt(startPosition);
    for (int d = 1; d <= 9; ++d) {
        if (startPosition - d >= 0) order[static_cast<std::size_t>(n++)] = cellAt(startPosition - d);
        if (startPosition + d <= 9) order[static_cast<std::size_t>(n++)] = cellAt(startPosition + d);
    }
    return order;
}

FullLines PuzzleRules::FindFullLines(BoardBits occupied, const int* firstPlaced, int placedCount) {
    FullLines found;
    for (int pass = 0; pass < 2; ++pass) {
        const bool isColumn = pass == 0;
        for (int i = 0; i < 10; ++i) {
            const BoardBits mask = isColumn ? kColumnMasks[static_cast<std::size_t>(i)] : board::RowMask(i);
            if ((occupied & mask) != mask) continue;
            int start = 0;  // a line no placed cell lies in (restored or tutorial board) starts at its head
            for (int p = 0; p < placedCount; ++p) {
                const int cell = firstPlaced[p];
                if (isColumn ? board::ColumnOf(cell) == i : board::RowOf(cell) == i) {
                    start = isColumn ? board::RowOf(cell) : board::ColumnOf(cell);
                    break;
                }
            }
            FullLine& line = found.lines[static_cast<std::size_t>(found.count++)];
            line.isColumn = isColumn;
            line.index = i;
            line.order = ClearingOrder(isColumn, i, start);
            found.cells |= mask;
        }
    }
    return found;
}

int PuzzleRules::TurnedIndex(const QuadrelCatalogue& catalogue, int index, int turns) {
    for (int t = 0; t < turns && catalogue.Contains(index); ++t) {
        const int next = catalogue[index].nextRotateQuadrel;
        if (next < 0) break;
        index = next;
    }
    return index;
}

int PuzzleRules::LaterOrientationThatFits(const QuadrelCatalogue& catalogue, int index, BoardBits occupied,
                                          int* turnsNeeded) {
    if (!catalogue.Contains(index)) return -1;
    const QuadrelTemplate& start = catalogue[index];
    if (start.maxRotateCount <= 0 || !start.CanTurn()) return -1;
    int current = index;
    for (int turn = 1; turn < start.maxRotateCount; ++turn) {
        current = catalogue[current].nextRotateQuadrel;
        if (current < 0 || current == index) break;
        if (FitsAnywhere(catalogue[current], occupied)) {
            if (turnsNeeded) *turnsNeeded = turn;
            return current;
        }
    }
    return -1;
}

MoveTestResult PuzzleRules::MoveTest(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                     const HandIndices& hand, bool allowTurns, bool turnsAvailable) {
    MoveTestResult result;
    int held = 0;
    int lastSlot = -1;
    for (int s = 0; s < kTraySlots; ++s) {
        if (catalogue.Contains(hand[static_cast<std::size_t>(s)])) {
            ++held;
            lastSlot = s;
        }
    }
    if (held == 0) return result;

    if (held == 1) {
        const auto slot = static_cast<std::size_t>(lastSlot);
        const QuadrelTemplate& piece = catalogue[hand[slot]];
        const BoardBits anchors = FitAnchors(piece, occupied);
        result.lastSlot = lastSlot;
        result.canPlace[slot] = anchors != 0 ? 1 : 0;
        if (anchors != 0) {
            result.fitsNow[slot] = true;
            result.canMove = true;
            if (board::PopCount(anchors) == 1)
                result.onlyPlacement = PlacementCells(piece, board::LowestBit(anchors));
        } else if (allowTurns && turnsAvailable &&
                   LaterOrientationThatFits(catalogue, hand[slot], occupied) >= 0) {
            result.pulse[slot] = true;
            result.canMove = true;
        }
        return result;
    }

    for (int s = 0; s < kTraySlots; ++s) {
        const auto slot = static_cast<std::size_t>(s);
        if (!catalogue.Contains(hand[slot])) continue;
        const bool fits = FitsAnywhere(catalogue[hand[slot]], occupied);
        result.canPlace[slot] = fits ? 1 : 0;
        result.fitsNow[slot] = fits;
        if (fits) result.canMove = true;
    }
    if (result.canMove || !allowTurns || !turnsAvailable) return result;
    for (int s = 0; s < kTraySlots; ++s) {
        const auto slot = static_cast<std::size_t>(s);
        if (!catalogue.Contains(hand[slot])) continue;
        if (LaterOrientationThatFits(catalogue, hand[slot], occupied) >= 0) {
            result.pulse[slot] = true;
            result.canMove = true;
        }
    }
    return result;
}

}  // namespace corvel
