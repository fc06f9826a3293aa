#pragma once
// The round's rules on plain occupancy bits: fit test, placement, complete lines and their
// clearing order, scoring, turns and the "can the player still move" test. The play screen
// and the simulator both call these; neither keeps a copy of its own.
#include <array>
#include <cstdint>

#include "puzzle/Bitboard.h"
#include "puzzle/QuadrelCatalogue.h"

namespace corvel {

// A tray hand: catalogue index per slot, -1 for an empty slot.
using HandIndices = std::array<int, 3>;
constexpr int kTraySlots = 3;
// Where each slot's piece fits on one board (0 for an empty slot).
using HandAnchors = std::array<BoardBits, kTraySlots>;

struct FullLine {
    bool isColumn = false;
    int index = 0;                // the column or row number
    std::array<int, 10> order{};  // cell ids in clearing order
    BoardBits Mask() const;
};

// Complete lines of one move, columns first (0..9), then rows (0..9).
struct FullLines {
    std::array<FullLine, 20> lines{};
    int count = 0;
    BoardBits cells = 0;  // union of all their cells
};

struct MoveTestResult {
    bool canMove = false;
    // Per slot: -1 no piece or not tested, 0 does not fit as it is, 1 fits.
    std::array<std::int8_t, kTraySlots> canPlace{-1, -1, -1};
    // Slots that should show the turn-me pulse (a later orientation fits).
    std::array<bool, kTraySlots> pulse{};
    // Slots whose piece fits as it is (the pulse of those is hidden).
    std::array<bool, kTraySlots> fitsNow{};
    // One piece left: its slot, and the cells of its only placement when it has exactly one.
    int lastSlot = -1;
    BoardBits onlyPlacement = 0;
};

// The board's empty cells and its straight empty runs: run[0] the empty cells, run[L - 1] the
// first cells of L empty cells in a row (L = 2..5), run[L + 3] of L in a column. Found once
// per board, they let each piece's fit test be a few shifted ANDs.
struct EmptyRuns {
    std::array<BoardBits, 9> run{};
};

class PuzzleRules {
  public:
    static constexpr int kPointsPerCell = 2;
    static constexpr int kPointsPerLine = 50;

    // Anchors (as bits) where the piece fits: every cell on the board and empty.
    static BoardBits FitAnchors(const QuadrelTemplate& piece, BoardBits occupied) {
        return FitAnchors(piece, FindEmptyRuns(occupied));
    }
    static inline BoardBits FitAnchors(const QuadrelTemplate& piece, const EmptyRuns& runs);
    static inline EmptyRuns FindEmptyRuns(BoardBits occupied);
    static bool Fits(const QuadrelTemplate& piece, BoardBits occupied, int anchor);
    static bool FitsAnywhere(const QuadrelTemplate& piece, BoardBits occupied) {
        return FitAnchors(piece, occupied) != 0;
    }
    // Cells covered at an anchor; none where the piece would leave the board.
    static BoardBits PlacementCells(const QuadrelTemplate& piece, int anchor) {
        if (anchor < 0 || anchor >= board::kCells || !board::Test(piece.validAnchors, anchor)) return 0;
        return piece.shapeMask << (anchor - piece.anchorShift);
    }

    // `firstPlaced` lists the cells just filled, in placement order; each line's clearing order
    // starts from the first of them lying in the line and spreads outwards.
    static FullLines FindFullLines(BoardBits occupied, const int* firstPlaced, int placedCount);
    static std::array<int, 10> ClearingOrder(bool isColumn, int index, int startPosition);

    static int PlacePoints(int cells) { return kPointsPerCell * cells; }
    static int ClearPoints(int lines) { return kPointsPerLine * lines; }

    // The catalogue index reached after `turns` clockwise turns (0 = itself).
    static int TurnedIndex(const QuadrelCatalogue& catalogue, int index, int turns);
    // The first later orientation (1 .. maxRotateCount-1 turns) that fits, or -1.
    static int LaterOrientationThatFits(const QuadrelCatalogue& catalogue, int index, BoardBits occupied,
                                        int* turnsNeeded = nullptr) {
        return LaterOrientationThatFits(catalogue, index, FindEmptyRuns(occupied), turnsNeeded);
    }
    static int LaterOrientationThatFits(const QuadrelCatalogue& catalogue, int index, const EmptyRuns& runs,
                                        int* turnsNeeded = nullptr);

    // The revive offer: once per round, when score / best is at least 0.55 (a best of 0 with
    // a positive score counts as enough).
    static bool ReviveOffered(int score, int best, bool revived) {
        if (revived) return false;
        if (best <= 0) return score > 0;
        return static_cast<double>(score) / static_cast<double>(best) >= 0.55;
    }

    // `CheckForRestObjectPlacing`: can the player still move. `turnsAvailable` is true when
    // a rotate charge is left or one is in use for this hand.
    static MoveTestResult MoveTest(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                   const HandIndices& hand, bool allowTurns, bool turnsAvailable);
    // The same with the hand's anchors on this board already found (HandFitAnchors).
    static MoveTestResult MoveTest(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                   const HandIndices& hand, const HandAnchors& anchors, bool allowTurns,
                                   bool turnsAvailable);
    static inline HandAnchors HandFitAnchors(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                             const HandIndices& hand);
};

// The fit test runs several times per move, so it stays visible to every caller's optimiser.
EmptyRuns PuzzleRules::FindEmptyRuns(BoardBits occupied) {
    EmptyRuns r;
    const BoardBits empty = ~occupied & board::kFull;
    auto lengths = [&](int step, std::size_t first) {
        const BoardBits two = empty & (empty >> step);
        const BoardBits four = two & (two >> (2 * step));
        r.run[first] = two;
        r.run[first + 1] = two & (empty >> (2 * step));
        r.run[first + 2] = four;
        r.run[first + 3] = four & (empty >> (4 * step));
    };
    r.run[0] = empty;
    lengths(1, 1);
    lengths(board::kColumns, 5);
    return r;
}

BoardBits PuzzleRules::FitAnchors(const QuadrelTemplate& piece, const EmptyRuns& runs) {
    // Top-left corners where every run of the shape is empty. A row run may wrap into the next
    // row; the anchors on the board exclude those.
    auto term = [&](int i) {
        const auto& t = piece.fitTerms[static_cast<std::size_t>(i)];
        return board::ShiftDownBelow64(runs.run[t.run], t.shift);
    };
    BoardBits corners = term(0) & term(1) & term(2);
    for (int i = 3; i < piece.fitTermCount; ++i) corners &= term(i);
    return board::ShiftUpBelow64(corners, piece.anchorShift) & piece.validAnchors;
}

HandAnchors PuzzleRules::HandFitAnchors(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                        const HandIndices& hand) {
    HandAnchors anchors{};
    const EmptyRuns runs = FindEmptyRuns(occupied);
    for (int s = 0; s < kTraySlots; ++s) {
        const int index = hand[static_cast<std::size_t>(s)];
        if (catalogue.Contains(index))
            anchors[static_cast<std::size_t>(s)] = FitAnchors(catalogue[index], runs);
    }
    return anchors;
}

}  // namespace corvel
