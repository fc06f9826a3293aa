/*
 * Holds the tutorial's script as a table of eight rows, built on the first Get() call and only
 * read after that. Steps 0, 1 and 2 bring their own board; the later rows carry on from the step-2
 * board and count on cells the earlier moves have cleared. A change to a board, a dealt piece or a
 * target therefore has to be checked against the rows after it. EndsEarly() tests one cell that
 * the taught moves would have left empty.
 */
#include "puzzle/TutorialSteps.h"

#include <algorithm>

#include "puzzle/TutorialBoards.h"

namespace corvel {

namespace {

BoardBits Union(const std::vector<CellBlock>& blocks) {
    BoardBits bits = 0;
    for (const CellBlock& b : blocks) bits |= b.Bits();
    return bits;
}

using TB = TutorialBoards;

// Must stay cell for cell equal to TutorialBoards::Step2(), the board the catalogue check replays
// the moves on. Row 6 lacks only column 3, which the single piece of step 3 fills.
std::vector<CellBlock> Step2Board() {
    return {{0, 0, 2, 2}, {1, 1, 2, 9}, {2, 3, 2, 3}, {4, 4, 0, 2}, {4, 4, 4, 9}, {5, 5, 3, 7},
            {6, 6, 0, 2}, {6, 6, 4, 9}, {7, 8, 0, 4}, {7, 8, 6, 9}, {9, 9, 0, 1}, {9, 9, 5, 9}};
}

std::array<TutorialStep, TutorialSteps::kStepCount> BuildTable() {
    std::array<TutorialStep, TutorialSteps::kStepCount> t{};
    for (int i = 0; i < TutorialSteps::kStepCount; ++i) t[static_cast<std::size_t>(i)].step = i;

    TutorialStep& s0 = t[0];
    s0.tip = "tutorialStep1";
    s0.board = std::vector<CellBlock>{{9, 9, 0, 5}};
    s0.tray = HandIndices{TB::kSingle, 1, TB::kFourInARow};
    s0.slotsOpen = std::array<bool, 3>{false, false, true};
    s0.lockedCells = {{0, 8, 0, 9}};
    s0.guideCells = {{9, 9, 6, 9}};
    s0.hand = TutorialHand::Drag;
    s0.handSlot = 2;
    s0.handRow = 9;
    s0.handColumn = 7;

    TutorialStep& s1 = t[1];
    s1.tip = "tutorialStep2";
    // Only the middle 3x3 is missing from rows 3 to 5 and columns 3 to 5, so the square completes
    // six lines at once.
    s1.board = std::vector<CellBlock>{{0, 2, 3, 5}, {6, 9, 3, 5}, {3, 5, 0, 2}, {3, 5, 6, 9}};
    s1.tray = HandIndices{3, 4, TB::kSquare3};
    s1.slotsOpen = std::array<bool, 3>{false, false, true};
    s1.lockedCells = {{0, 2, 0, 2}, {0, 2, 6, 9}, {6, 9, 0, 2}, {6, 9, 6, 9}};
    s1.guideCells = {{3, 5, 3, 5}};
    s1.hand = TutorialHand::Drag;
    s1.handSlot = 2;
    s1.handRow = 4;
    s1.handColumn = 4;

    TutorialStep& s2 = t[2];
    s2.tip = "tutorialStep3";
    s2.board = Step2Board();
    s2.tray = HandIndices{32, 33, 34};
    s2.slotsOpen = std::array<bool, 3>{false, false, false};
    s2.lockedCells = {{0, 5, 0, 9}, {7, 9, 0, 9}};
    s2.hand = TutorialHand::TapRefresh;
    s2.advancedBy = TutorialAdvance::RefreshButton;

    TutorialStep& s3 = t[3];
    s3.tray = HandIndices{TB::kSingle, TB::kTurnPiece, TB::kColumnFiller};
    s3.slotsOpen = std::array<bool, 3>{true, false, false};
    s3.lockedCells = {{0, 5, 0, 9}, {7, 9, 0, 9}};
    s3.guideCells = {{6, 6, 3, 3}};
    s3.hand = TutorialHand::Drag;
    s3.handSlot = 0;
    s3.handRow = 6;
    s3.handColumn = 3;

    TutorialStep& s4 = t[4];
    s4.tip = "tutorialStep4";
    s4.slotsOpen = std::array<bool, 3>{false, true, false};
    s4.hand = TutorialHand::TapSlot;
    s4.handSlot = 1;
    s4.advancedBy = TutorialAdvance::TurningPiece;

    TutorialStep& s5 = t[5];
    s5.slotsOpen = std::array<bool, 3>{false, true, false};
    // With row 6 cleared by step 3, the empty cells in this block are (6,5), (6,6), (6,7), (7,5)
    // and (8,5); filling them completes rows 7 and 8.
    s5.guideCells = {{6, 8, 5, 7}};
    s5.hand = TutorialHand::Drag;
    s5.handSlot = 1;
    s5.handRow = 7;
    s5.handColumn = 6;

    TutorialStep& s6 = t[6];
    s6.slotsOpen = std::array<bool, 3>{false, true, true};
    // Column 2 is filled in rows 0 to 4, and rows 6 to 8 are cleared by now, so these five cells
    // complete it.
    s6.guideCells = {{5, 9, 2, 2}};
    s6.hand = TutorialHand::Drag;
    s6.handSlot = 2;
    s6.handRow = 7;
    s6.handColumn = 2;

    TutorialStep& s7 = t[7];
    s7.guideCells = {{5, 9, 2, 2}};
    s7.hand = TutorialHand::Drag;
    s7.handSlot = 2;
    s7.handRow = 7;
    s7.handColumn = 2;
    return t;
}

}  // namespace

BoardBits CellBlock::Bits() const {
    return TB::Block(firstRow, lastRow, firstColumn, lastColumn);
}

BoardBits TutorialStep::LockedBits() const {
    return Union(lockedCells);
}
BoardBits TutorialStep::GuideBits() const {
    return Union(guideCells);
}
BoardBits TutorialStep::BoardBitsOrZero() const {
    return board ? Union(*board) : 0;
}

const TutorialStep& TutorialSteps::Get(int step) {
    static const auto table = BuildTable();
    // The clamp keeps the index inside the table: -1 reads row 0 and 8 reads row 7.
    return table[static_cast<std::size_t>(std::clamp(step, 0, kStepCount - 1))];
}

bool TutorialSteps::EndsEarly(int step, BoardBits occupied) {
    switch (step) {
        case 4:
        case 5:
            // Clearing row 6 in step 3 emptied this cell, so a filled one means a piece was put
            // down elsewhere than taught.
            return board::Test(occupied, board::CellId(6, 5));
        case 6:
            return board::Test(occupied, board::CellId(7, 2));
        default:
            return false;
    }
}

}  // namespace corvel
