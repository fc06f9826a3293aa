// The step table against the shipped catalogue, on the rules core alone: each taught move is
// the only one the locks leave, it clears a line, and it fills exactly the marked cells.
#include <gtest/gtest.h>

#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelCatalogue.h"
#include "puzzle/TutorialBoards.h"
#include "puzzle/TutorialSteps.h"

namespace corvel {
namespace {

// Plays the tutorial's step table on plain bit boards with the real piece catalogue, without a
// scene or input. Catalogue() loads the file once and gives callers the same object. The
// play-through carries the occupied cells, the hand and the open slots from step to step, because
// a step states only what it changes, so the steps must run in order. The remaining tests check
// the boards, the market and resume rules, and the early endings.
const QuadrelCatalogue& Catalogue() {
    static const QuadrelCatalogue catalogue = [] {
        std::string error;
        auto c = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
        EXPECT_TRUE(c) << error;
        // A failed load is reported and gives an empty catalogue, so the count check in the
        // play-through stops that test before it indexes a piece.
        return c ? *c : QuadrelCatalogue{};
    }();
    return catalogue;
}

// Anchors of the piece that the round would accept: fits, and the reference cell is not locked.
BoardBits AllowedAnchors(const QuadrelTemplate& piece, BoardBits occupied, BoardBits locked) {
    return PuzzleRules::FitAnchors(piece, occupied) & ~locked;
}

TEST(TutorialSteps, BoardsMatchTheOnesTheCatalogueCheckReplays) {
    EXPECT_TRUE(TutorialSteps::Get(0).BoardBitsOrZero() == TutorialBoards::Step0());
    EXPECT_TRUE(TutorialSteps::Get(1).BoardBitsOrZero() == TutorialBoards::Step1());
    EXPECT_TRUE(TutorialSteps::Get(2).BoardBitsOrZero() == TutorialBoards::Step2());
    for (int s = 3; s < TutorialSteps::kStepCount; ++s) EXPECT_FALSE(TutorialSteps::Get(s).board) << s;
}

// Plays the whole table (PHP) on bits: the hand's move at every drag step, the turn at step 4.
TEST(TutorialSteps, EveryTaughtMoveIsTheOnlyOneLeftAndClearsExactlyTheGuideCells) {
    const QuadrelCatalogue& cat = Catalogue();
    ASSERT_GE(cat.Count(), QuadrelCatalogue::kMinimumEntries);
    BoardBits occupied = 0;
    // -1 marks an empty slot, so a step that uses a slot no tray has filled fails the check on its
    // index.
    HandIndices hand{-1, -1, -1};
    std::array<bool, 3> open{true, true, true};
    for (int step = 0; step <= 6; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TutorialStep& s = TutorialSteps::Get(step);
        if (s.board) {
            // A board is set, not added, so the move before it must have cleared the last cell.
            EXPECT_TRUE(occupied == 0) << "a step that fills the board starts on an empty one";
            occupied = s.BoardBitsOrZero();
        }
        // A step without a tray or slot list keeps what the step before left, including a piece
        // already turned.
        if (s.tray) hand = *s.tray;
        if (s.slotsOpen) open = *s.slotsOpen;
        EXPECT_FALSE(TutorialSteps::EndsEarly(step, occupied));
        const BoardBits locked = s.LockedBits() & ~occupied;

        if (s.advancedBy == TutorialAdvance::RefreshButton) {
            // Nothing can be moved: every slot is shut.
            EXPECT_EQ(open, (std::array<bool, 3>{false, false, false}));
            EXPECT_TRUE(s.GuideBits() == 0);
            EXPECT_EQ(s.hand, TutorialHand::TapRefresh);
            continue;
        }
        if (s.advancedBy == TutorialAdvance::TurningPiece) {
            ASSERT_EQ(s.hand, TutorialHand::TapSlot);
            ASSERT_TRUE(open[static_cast<std::size_t>(s.handSlot)]);
            int& piece = hand[static_cast<std::size_t>(s.handSlot)];
            ASSERT_GE(piece, 0);
            // piece refers into hand, so the turned index is what a later drag from this slot
            // plays.
            piece = PuzzleRules::TurnedIndex(cat, piece, 1);
            continue;
        }
        ASSERT_EQ(s.hand, TutorialHand::Drag);
        ASSERT_TRUE(open[static_cast<std::size_t>(s.handSlot)]) << "the hand points at a shut slot";
        const int index = hand[static_cast<std::size_t>(s.handSlot)];
        ASSERT_GE(index, 0);
        const QuadrelTemplate& piece = cat[index];
        // The marked cells may include filled ones; only the empty ones can be covered by the
        // piece.
        const BoardBits emptyGuide = s.GuideBits() & ~occupied;
        EXPECT_TRUE(board::Test(s.GuideBits(), board::CellId(s.handRow, s.handColumn)))
            << "the hand ends on a marked cell";

        // Among the moves that clear a line, exactly one is left, and it fills the guide cells.
        int clearing = 0;
        BoardBits anchors = AllowedAnchors(piece, occupied, locked);
        BoardBits taught = 0;
        while (anchors != 0) {
            const int a = board::LowestBit(anchors);
            // Drops the lowest set bit, for example 1100 to 1000, so the loop visits each anchor
            // once and ends at zero.
            anchors &= anchors - 1;
            const BoardBits cells = PuzzleRules::PlacementCells(piece, a);
            if (PuzzleRules::FindFullLines(occupied | cells, nullptr, 0).count == 0) continue;
            ++clearing;
            taught = cells;
        }
        // Stops here otherwise, since taught holds the last clearing move found and is the taught
        // one only when there is exactly one.
        ASSERT_EQ(clearing, 1);
        EXPECT_TRUE(taught == emptyGuide);
        const FullLines lines = PuzzleRules::FindFullLines(occupied | taught, nullptr, 0);
        // The piece is added before the full lines are removed, so its own cells in those lines go
        // too.
        occupied = (occupied | taught) & ~lines.cells;
        hand[static_cast<std::size_t>(s.handSlot)] = -1;
    }
    EXPECT_EQ(hand, (HandIndices{-1, -1, -1})) << "the last move empties the tray";
}

TEST(TutorialSteps, MarketsAndResumeRules) {
    struct Case {
        Area area;
        int stored;
        int effective;
    };
    const Case cases[] = {
        {Area::USD, 0, 0}, {Area::USD, 1, 8}, {Area::ID, 0, 0},  {Area::ID, 3, 8},
        {Area::PHP, 1, 1}, {Area::PHP, 7, 7}, {Area::PHP, 8, 8},
    };
    // In USD and ID a stored 0 stays 0, while the stored 1 and 3 become 8. PHP keeps its stored
    // step.
    for (const Case& c : cases)
        EXPECT_EQ(TutorialSteps::EffectiveStep(c.area, c.stored), c.effective)
            << AreaName(c.area) << " " << c.stored;
    // Pairs of stored and resumed step. 3, 5 and 7 go back to 2, the last step that has a board of
    // its own to start from.
    const int resumes[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 2}, {7, 2}, {8, 8}};
    for (const auto& r : resumes) EXPECT_EQ(TutorialSteps::ResumeStep(r[0]), r[1]) << r[0];
}

TEST(TutorialSteps, LaterStepsEndWhenTheirCellIsAlreadyTaken) {
    const BoardBits at65 = board::Bit(board::CellId(6, 5));
    const BoardBits at72 = board::Bit(board::CellId(7, 2));
    // Steps 4 and 5 watch cell (6, 5) and step 6 watches (7, 2). Step 3 ends for neither, even
    // with both taken.
    EXPECT_TRUE(TutorialSteps::EndsEarly(4, at65));
    EXPECT_TRUE(TutorialSteps::EndsEarly(5, at65));
    EXPECT_FALSE(TutorialSteps::EndsEarly(6, at65));
    EXPECT_TRUE(TutorialSteps::EndsEarly(6, at72));
    EXPECT_FALSE(TutorialSteps::EndsEarly(3, at65 | at72));
}

}  // namespace
}  // namespace corvel
