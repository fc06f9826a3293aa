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

class PuzzleRules {
  public:
    static constexpr int kPointsPerCell = 2;
    static constexpr int kPointsPerLine = 50;

    // Anchors (as bits) where the piece fits: every cell on the board and empty.
    static BoardBits FitAnchors(const QuadrelTemplate& piece, BoardBits occupied);
    static bool Fits(const QuadrelTemplate& piece, BoardBits occupied, int anchor);
    static bool FitsAnywhere(const QuadrelTemplate& piece, BoardBits occupied) {
        return FitAnchors(piece, occupied) != 0;
    }
    // Cells covered at a valid anchor.
    static BoardBits PlacementCells(const QuadrelTemplate& piece, int anchor) {
        return piece.placeMask[static_cast<std::size_t>(anchor)];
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
};

}  // namespace corvel
