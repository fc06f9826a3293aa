#pragma once
// The boards the tutorial steps start from. The catalogue check replays the taught moves on
// them, so a catalogue whose pieces could not finish the tutorial is refused at load.
#include "puzzle/Bitboard.h"

namespace corvel {

class TutorialBoards {
  public:
    // Rows first..last x columns first..last, inclusive.
    static constexpr BoardBits Block(int firstRow, int lastRow, int firstColumn, int lastColumn) {
        BoardBits bits = 0;
        for (int r = firstRow; r <= lastRow; ++r)
            for (int c = firstColumn; c <= lastColumn; ++c) bits |= board::Bit(board::CellId(r, c));
        return bits;
    }

    static constexpr BoardBits Step0() { return Block(9, 9, 0, 5); }
    static constexpr BoardBits Step1() {
        return Block(0, 2, 3, 5) | Block(6, 9, 3, 5) | Block(3, 5, 0, 2) | Block(3, 5, 6, 9);
    }
    // Steps 3 to 7 play on the step-2 board.
    static constexpr BoardBits Step2() {
        return Block(0, 0, 2, 2) | Block(1, 1, 2, 9) | Block(2, 3, 2, 3) | Block(4, 4, 0, 2) |
               Block(4, 4, 4, 9) | Block(5, 5, 3, 7) | Block(6, 6, 0, 2) | Block(6, 6, 4, 9) |
               Block(7, 8, 0, 4) | Block(7, 8, 6, 9) | Block(9, 9, 0, 1) | Block(9, 9, 5, 9);
    }

    // Catalogue entries the steps deal.
    static constexpr int kSingle = 0;
    static constexpr int kFourInARow = 9;
    static constexpr int kColumnFiller = 12;
    static constexpr int kTurnPiece = 13;
    static constexpr int kSquare3 = 18;
    static constexpr int kHighestIndex = 34;
};

}  // namespace corvel
