// The rules core on plain bits: fit, lines and their order, the move test, dealing.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "puzzle/HandDealer.h"
#include "puzzle/PuzzleRules.h"
#include "puzzle/RulesRound.h"

namespace corvel {
namespace {

// Checks the rules on boards of 100 bits, without a scene. The fast bit routines are compared with
// slow, literal versions written here, on random boards from fixed seeds, so a failure can be
// repeated. The dealing tests run a second generator from the same seed beside the code under
// test, which checks the number and order of draws as well as the pieces dealt. Whole rounds are
// then played by bots and held to known totals and to invariants. The tests share one catalogue,
// loaded from its file at the first call and kept for the rest of the run.
const QuadrelCatalogue& Catalogue() {
    static const QuadrelCatalogue catalogue = [] {
        std::string error;
        auto c = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
        // ASSERT macros need a function returning void, so a failed load is recorded this way and
        // an empty catalogue is returned.
        if (!c) ADD_FAILURE() << error;
        return c ? std::move(*c) : QuadrelCatalogue{};
    }();
    return catalogue;
}

int Cell(int r, int c) {
    return board::CellId(r, c);
}

// The fit test written cell by cell, as the rule reads.
bool NaiveFits(const QuadrelTemplate& piece, BoardBits occupied, int anchor) {
    const int r = board::RowOf(anchor), c = board::ColumnOf(anchor);
    // The anchor is the cell under the piece's reference and must be free itself; the offsets are
    // then counted from it.
    if (board::Test(occupied, anchor)) return false;
    for (const auto& off : piece.cells) {
        // Row and column are tested before they are joined into a cell number. Column 10 of row 3
        // would otherwise become cell 40, a valid cell at the start of row 4.
        if (!board::InBoard(r + off.rowID, c + off.columnId)) return false;
        if (board::Test(occupied, Cell(r + off.rowID, c + off.columnId))) return false;
    }
    return true;
}

TEST(PuzzleRules, FitAnchorsAgreeWithTheCellByCellRuleOnRandomBoards) {
    Rng rng(7);
    for (int trial = 0; trial < 300; ++trial) {
        BoardBits occupied = 0;
        // A new density for each board, from empty up to 0.8, gives both boards where much fits
        // and boards where little does.
        const double density = rng.unit() * 0.8;
        for (int i = 0; i < board::kCells; ++i)
            if (rng.unit() < density) occupied |= board::Bit(i);
        for (const auto& piece : Catalogue().Entries()) {
            // One call answers for all anchors at once, one bit each; the loop below compares each
            // bit with the literal rule.
            const BoardBits anchors = PuzzleRules::FitAnchors(piece, occupied);
            for (int a = 0; a < board::kCells; ++a) {
                ASSERT_EQ(board::Test(anchors, a), NaiveFits(piece, occupied, a))
                    << piece.name << " at " << a;
                // The test for a single anchor must give the same answer as the mask.
                ASSERT_EQ(PuzzleRules::Fits(piece, occupied, a), NaiveFits(piece, occupied, a));
            }
        }
    }
}

// Shapes the shipped catalogue lacks: scattered cells need more straight runs than the
// three the fit test takes without its loop, and a 5 x 5 frame reaches the largest offsets.
TEST(PuzzleRules, FitAnchorsOfScatteredAndWideShapesAgreeWithTheCellByCellRule) {
    std::ifstream in(QuadrelCatalogue::DefaultPath());
    std::stringstream text;
    text << in.rdbuf();
    // The extra shapes are appended to the shipped document, so they pass through the same loader
    // as the real pieces and the rest of the file stays valid.
    nlohmann::json doc = nlohmann::json::parse(text.str());
    const std::vector<std::vector<std::string>> extra = {
        {"#.#", ".O.", "#.#"},
        {"#.#.#", ".....", "#.O.#", ".....", "#.#.#"},
        {"#####", "#...#", "#.O.#", "#...#", "#####"},
        {"....#", "...#.", "..O..", ".#...", "#...."},
    };
    // The count before appending is the index of the first extra shape, so the loop below covers
    // just the new ones.
    const int first = static_cast<int>(doc["pieces"].size());
    for (const auto& shape : extra)
        doc["pieces"].push_back({{"shape", shape}, {"weight", 0}, {"maxRotateCount", 0}});
    std::string error;
    const auto catalogue = QuadrelCatalogue::LoadFromText(doc.dump(), &error);
    ASSERT_TRUE(catalogue) << error;
    Rng rng(19);
    for (int trial = 0; trial < 200; ++trial) {
        BoardBits occupied = 0;
        // The 5 x 5 frame needs 17 free cells and would hardly ever fit on crowded boards, so the
        // density stops at 0.5 here.
        const double density = rng.unit() * 0.5;
        for (int i = 0; i < board::kCells; ++i)
            if (rng.unit() < density) occupied |= board::Bit(i);
        for (int index = first; index < catalogue->Count(); ++index) {
            const auto& piece = (*catalogue)[index];
            const BoardBits anchors = PuzzleRules::FitAnchors(piece, occupied);
            for (int a = 0; a < board::kCells; ++a)
                ASSERT_EQ(board::Test(anchors, a), NaiveFits(piece, occupied, a)) << index << " at " << a;
        }
    }
    // Confirms that the first extra shape really has more than three runs; without that the test
    // would pass without entering the loop it is meant for.
    EXPECT_GT((*catalogue)[first].fitTermCount, 3);
}

TEST(PuzzleRules, PlacementCellsAreThePiecesCellsAndNoneOffTheBoard) {
    for (const auto& piece : Catalogue().Entries()) {
        // Starts one below the first cell and ends one past the last, so anchors off the board are
        // tried as well.
        for (int a = -1; a <= board::kCells; ++a) {
            BoardBits naive = 0;
            bool inside = a >= 0 && a < board::kCells;
            for (const auto& off : piece.cells) {
                const int r = board::RowOf(a) + off.rowID, c = board::ColumnOf(a) + off.columnId;
                // Once one cell is off the board this stays false, and no later bit is added.
                // Testing it first also keeps a bad cell number away from Bit.
                inside = inside && board::InBoard(r, c);
                if (inside) naive |= board::Bit(Cell(r, c));
            }
            // A piece partly off the board must give an empty mask, not the part of it that lies
            // inside.
            ASSERT_EQ(PuzzleRules::PlacementCells(piece, a), inside ? naive : BoardBits{0})
                << piece.name << " at " << a;
        }
    }
}

TEST(Bitboard, CountsAndNthBitAgreeWithAWalkOverTheBits) {
    Rng rng(23);
    // Bits 63 and 64 lie on either side of the join between the two 64-bit halves, and row 6,
    // cells 60 to 69, crosses it. Bit 99 is the last cell.
    std::vector<BoardBits> boards = {0,
                                     board::kFull,
                                     board::Bit(0),
                                     board::Bit(63),
                                     board::Bit(64),
                                     board::Bit(99),
                                     board::RowMask(6) | board::Bit(3)};
    // Two 64-bit draws fill 128 bits, and the mask drops everything above cell 99.
    for (int i = 0; i < 300; ++i)
        boards.push_back(((BoardBits{rng.next()} << 64) | rng.next()) & board::kFull);
    for (const BoardBits bits : boards) {
        std::vector<int> set;
        // The walk covers all 128 bits, not just the 100 cells, so it would notice a bit set above
        // the board.
        for (int b = 0; b < 128; ++b)
            if (board::Test(bits, b)) set.push_back(b);
        ASSERT_EQ(board::PopCount(bits), static_cast<int>(set.size()));
        // NthBit counts from 0, starting at the lowest set bit.
        for (int n = 0; n < static_cast<int>(set.size()); ++n)
            ASSERT_EQ(board::NthBit(bits, n), set[static_cast<std::size_t>(n)]) << n;
    }
}

TEST(Bitboard, FullLineBitsFindExactlyTheCompleteRowsAndColumns) {
    Rng rng(29);
    for (int trial = 0; trial < 2000; ++trial) {
        // Dense boards with some lines forced full, so that lines of every kind turn up.
        BoardBits occupied = 0;
        for (int i = 0; i < board::kCells; ++i)
            if (rng.unit() < 0.85) occupied |= board::Bit(i);
        // Trial 0 and every third one get a full row, every fifth a full column, and so every
        // fifteenth gets both, with a shared crossing.
        if (trial % 3 == 0) occupied |= board::RowMask(rng.rangeInt(0, 9));
        if (trial % 5 == 0) occupied |= board::ColumnMask(rng.rangeInt(0, 9));
        BoardBits rows = 0, cells = 0;
        std::uint32_t columns = 0;
        for (int i = 0; i < 10; ++i) {
            if ((occupied & board::RowMask(i)) == board::RowMask(i)) {
                // A full row is reported as the bit of its first cell, so row 4 is bit 40. Columns
                // use one small bit each, so column 6 is 1 << 6.
                rows |= board::Bit(Cell(i, 0));
                cells |= board::RowMask(i);
            }
            if ((occupied & board::ColumnMask(i)) == board::ColumnMask(i)) {
                columns |= 1u << i;
                cells |= board::ColumnMask(i);
            }
        }
        const board::LineBits full = board::FullLineBits(occupied);
        ASSERT_EQ(full.rows, rows);
        ASSERT_EQ(full.columns, columns);
        ASSERT_EQ(full.Cells(), cells);
        // Lines are counted separately even where they cross, while Cells holds a shared cell
        // once.
        ASSERT_EQ(full.Count(), board::PopCount(rows) + std::popcount(columns));
    }
    // Ten rows and ten columns make 20 lines, though they cover just 100 cells between them.
    EXPECT_EQ(board::FullLineBits(board::kFull).Count(), 20);
    EXPECT_EQ(board::FullLineBits(board::kFull).Cells(), board::kFull);
}

TEST(PuzzleRules, PieceHalfOffTheBoardDoesNotFit) {
    const auto& bar4 = Catalogue()[9];  // #O## : reference is the second cell
    EXPECT_TRUE(PuzzleRules::Fits(bar4, 0, Cell(0, 1)));
    // With the reference at column 7 the bar covers columns 6 to 9, the last place on the right
    // that still fits.
    EXPECT_TRUE(PuzzleRules::Fits(bar4, 0, Cell(0, 7)));
    EXPECT_FALSE(PuzzleRules::Fits(bar4, 0, Cell(0, 0)));  // first cell would be column -1
    EXPECT_FALSE(PuzzleRules::Fits(bar4, 0, Cell(3, 8)));  // last cell would wrap to the next row
    EXPECT_FALSE(PuzzleRules::Fits(bar4, board::Bit(Cell(0, 2)), Cell(0, 1)));
}

TEST(PuzzleRules, RowAndColumnTogetherAreFoundColumnsFirstAndShareTheCrossing) {
    // Row 4 and column 6 full except their crossing (4, 6); a single cell completes both.
    const BoardBits occupied = (board::RowMask(4) | board::ColumnMask(6)) & ~board::Bit(Cell(4, 6));
    const int placed[] = {Cell(4, 6)};
    // The board handed over already contains the placed cell. The list of placed cells is needed
    // besides, to tell where the clearing of each line starts.
    const FullLines lines = PuzzleRules::FindFullLines(occupied | board::Bit(Cell(4, 6)), placed, 1);
    ASSERT_EQ(lines.count, 2);
    EXPECT_TRUE(lines.lines[0].isColumn);
    EXPECT_EQ(lines.lines[0].index, 6);
    EXPECT_FALSE(lines.lines[1].isColumn);
    EXPECT_EQ(lines.lines[1].index, 4);
    EXPECT_EQ(lines.lines[0].order[0], Cell(4, 6));
    EXPECT_EQ(lines.lines[1].order[0], Cell(4, 6));
    EXPECT_EQ(PuzzleRules::ClearPoints(lines.count), 100);
}

TEST(PuzzleRules, ClearingOrderSpreadsFromThePlacedCell) {
    // From 3 the order goes outwards with the lower index first: 2, 4, 1, 5, 0, 6. After that the
    // low side is used up and 7, 8, 9 follow.
    const std::array<int, 10> fromThree = {3, 2, 4, 1, 5, 0, 6, 7, 8, 9};
    const auto row = PuzzleRules::ClearingOrder(false, 7, 3);
    const auto column = PuzzleRules::ClearingOrder(true, 7, 3);
    for (int i = 0; i < 10; ++i) {
        // For row 7 this gives cells 73, 72, 74 and so on; for column 7 it gives 37, 27, 47.
        EXPECT_EQ(row[static_cast<std::size_t>(i)], Cell(7, fromThree[static_cast<std::size_t>(i)]));
        EXPECT_EQ(column[static_cast<std::size_t>(i)], Cell(fromThree[static_cast<std::size_t>(i)], 7));
    }
    // The first placed cell in the line decides, in placement order.
    const int placed[] = {Cell(2, 9), Cell(9, 8), Cell(9, 9)};
    // The first placed cell, (2, 9), is not in row 9 and is passed over. The next, (9, 8), is, so
    // the order begins 98, 97, 99.
    const FullLines lines = PuzzleRules::FindFullLines(board::RowMask(9), placed, 3);
    ASSERT_EQ(lines.count, 1);
    EXPECT_EQ(lines.lines[0].order[0], Cell(9, 8));
    EXPECT_EQ(lines.lines[0].order[1], Cell(9, 7));
    EXPECT_EQ(lines.lines[0].order[2], Cell(9, 9));
}

TEST(PuzzleRules, MoveTestWithOnePieceLeft) {
    const auto& cat = Catalogue();
    // Only (0, 0) and (0, 1) are empty: the horizontal domino fits exactly once.
    const BoardBits nearlyFull = board::kFull & ~board::Bit(Cell(0, 0)) & ~board::Bit(Cell(0, 1));
    auto one = PuzzleRules::MoveTest(cat, nearlyFull, {-1, 1, -1}, true, false);
    EXPECT_TRUE(one.canMove);
    EXPECT_EQ(one.lastSlot, 1);
    // The result is the mask of the cells the piece would cover, not just its anchor.
    EXPECT_EQ(one.onlyPlacement, board::Bit(Cell(0, 0)) | board::Bit(Cell(0, 1)));

    // The vertical domino does not fit but its turn does: only with a charge.
    auto turned = PuzzleRules::MoveTest(cat, nearlyFull, {2, -1, -1}, true, true);
    EXPECT_TRUE(turned.canMove);
    EXPECT_TRUE(turned.pulse[0]);
    // As it lies the piece cannot be placed; the pulse alone tells that a turn would help.
    EXPECT_EQ(turned.canPlace[0], 0);
    EXPECT_FALSE(PuzzleRules::MoveTest(cat, nearlyFull, {2, -1, -1}, true, false).canMove);

    // Two anchors: no single-placement mark.
    const BoardBits three = nearlyFull & ~board::Bit(Cell(0, 2));
    // With cells 0 to 2 free the domino can lie on 0 and 1 or on 1 and 2.
    EXPECT_EQ(PuzzleRules::MoveTest(cat, three, {-1, -1, 1}, true, false).onlyPlacement, BoardBits{0});
}

TEST(PuzzleRules, MoveTestWithSeveralPieces) {
    const auto& cat = Catalogue();
    const BoardBits nearlyFull = board::kFull & ~board::Bit(Cell(0, 0)) & ~board::Bit(Cell(0, 1));
    // Vertical bars only: nothing fits as it is; a turn of either would.
    auto test = PuzzleRules::MoveTest(cat, nearlyFull, {2, 4, 2}, true, true);
    EXPECT_TRUE(test.canMove);
    EXPECT_TRUE(test.pulse[0]);
    EXPECT_FALSE(test.pulse[1]);  // a horizontal three does not fit in two cells either
    EXPECT_TRUE(test.pulse[2]);
    // Turns count as moves when both flags are set; with either one off, the same hand has no
    // move.
    EXPECT_FALSE(PuzzleRules::MoveTest(cat, nearlyFull, {2, 4, 2}, false, true).canMove);
    EXPECT_FALSE(PuzzleRules::MoveTest(cat, nearlyFull, {2, 4, 2}, true, false).canMove);
    // One piece fits: yes without looking at turns.
    auto fits = PuzzleRules::MoveTest(cat, nearlyFull, {2, 0, 4}, true, true);
    EXPECT_TRUE(fits.canMove);
    // The single could go to either of the two free cells, yet the value is 1: it says yes or no
    // and is not a count.
    EXPECT_EQ(fits.canPlace[1], 1);
    EXPECT_FALSE(fits.pulse[0]);
    // An empty hand has no move, even on an empty board.
    EXPECT_FALSE(PuzzleRules::MoveTest(cat, 0, {-1, -1, -1}, true, true).canMove);
}

// The cases put the limit at 55 percent of the best score: 550 of 1000 is enough and 549 is not.
// Without a best score, 10 points are enough but 0 are not. A round already revived gets no second
// offer, even with a score that would qualify.
TEST(PuzzleRules, ReviveOfferThreshold) {
    struct Case {
        int score, best;
        bool revived, offered;
    } cases[] = {{550, 1000, false, true}, {549, 1000, false, false}, {10, 0, false, true},
                 {0, 0, false, false},     {550, 1000, true, false},  {1000, 1000, false, true}};
    for (const auto& c : cases)
        EXPECT_EQ(PuzzleRules::ReviveOffered(c.score, c.best, c.revived), c.offered)
            << c.score << "/" << c.best;
}

TEST(DealingPool, TicketsFollowTheWeights) {
    Rng rng(3);
    DealingPool pool;
    pool.Fill(Catalogue(), rng);
    // Each piece has as many tickets as its weight, so the pool is as large as all weights
    // together.
    ASSERT_EQ(static_cast<int>(pool.Tickets().size()), Catalogue().TotalWeight());
    std::map<int, int> tickets;
    for (int t : pool.Tickets()) ++tickets[t];
    // A piece of weight 0 has no entry in the map; looking it up creates one with 0, which then
    // matches.
    for (const auto& piece : Catalogue().Entries())
        EXPECT_EQ(tickets[piece.blockIndex], piece.quadrelProbability);
}

TEST(HandDealer, FreshHandOnABoardWhereNothingDrawnFitsGetsOneFittingPieceInSlotZeroOrOne) {
    const auto& cat = Catalogue();
    // A chequer of single holes: only the single cell fits anywhere.
    BoardBits occupied = board::kFull;
    // Holes at even rows and even columns: 25 of them, none touching another.
    for (int r = 0; r < 10; r += 2)
        for (int c = 0; c < 10; c += 2) occupied &= ~board::Bit(Cell(r, c));
    DealingPool pool;
    Rng rng(11);
    pool.Fill(cat, rng);
    std::set<int> replaced;
    for (int round = 0; round < 400; ++round) {
        const DealtHand dealt = HandDealer::FreshHand(cat, pool, occupied, rng);
        bool anyFits = false;
        for (int index : dealt.hand) anyFits |= PuzzleRules::FitsAnywhere(cat[index], occupied);
        ASSERT_TRUE(anyFits);
        if (dealt.replacedSlot >= 0) {
            replaced.insert(dealt.replacedSlot);
            // A replacement can be nothing but the single here, whether it was drawn or fell back
            // to.
            EXPECT_EQ(dealt.hand[static_cast<std::size_t>(dealt.replacedSlot)], 0);
        }
    }
    // Over 400 rounds both slots must turn up, and slot 2 must not.
    EXPECT_EQ(replaced, (std::set<int>{0, 1}));
}

// With no drawn piece fitting, the replaced slot gets the first of the next six draws that fits;
// a board with room for more than the single cell shows which draw it was.
TEST(HandDealer, FitGuaranteeTakesTheFirstFittingOfSixFurtherDraws) {
    const auto& cat = Catalogue();
    // Horizontal two-cell holes: the single and the flat domino fit, little else.
    BoardBits occupied = board::kFull;
    // The holes lie in even rows at columns 0-1, 4-5 and 8-9, with at least one filled cell
    // between them.
    for (int r = 0; r < 10; r += 2)
        for (int c = 0; c < 10; c += 4) occupied &= ~(board::Bit(Cell(r, c)) | board::Bit(Cell(r, c + 1)));
    auto fits = [&](int index) {
        // The index is checked first, so that the catalogue is not read with one it lacks.
        return cat.Contains(index) && PuzzleRules::FitsAnywhere(cat[index], occupied);
    };
    DealingPool pool;
    Rng fill(11);
    pool.Fill(cat, fill);
    std::map<int, int> chosenAtDraw;  // further draw (1..6, 0 = none fitted) -> times
    std::set<int> chosen;
    // Reaching the sixth further draw takes eight misfits in a row, three in the hand and five
    // after it, so many seeds are needed.
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        // The twin replays the draws of the tested deal. Both use the same pool, which works
        // because a draw leaves the pool as it was.
        Rng rng(seed), twin(seed);
        const DealtHand dealt = HandDealer::FreshHand(cat, pool, occupied, rng);
        HandIndices drawn{};
        for (int& d : drawn) d = pool.Draw(twin);
        if (fits(drawn[0]) || fits(drawn[1]) || fits(drawn[2])) {
            EXPECT_EQ(dealt.replacedSlot, -1);
            continue;
        }
        // The slot is drawn after the three pieces and before the further draws. Any other order
        // would use the generator differently and give other pieces.
        const int slot = twin.rangeInt(0, 1);
        ASSERT_EQ(dealt.replacedSlot, slot);
        // Piece 0, the single, is what the slot gets when none of the six fits.
        int expected = 0, at = 0;
        for (int n = 1; n <= 6; ++n) {
            const int index = pool.Draw(twin);
            if (fits(index)) {
                expected = index;
                at = n;
                // Drawing ends at the first piece that fits; going on would put the twin ahead of
                // the tested generator.
                break;
            }
        }
        ++chosenAtDraw[at];
        chosen.insert(dealt.hand[static_cast<std::size_t>(slot)]);
        EXPECT_EQ(dealt.hand[static_cast<std::size_t>(slot)], expected) << seed;
        // Just the chosen slot changes. The other one of the first two and slot 2 keep what was
        // drawn, fitting or not.
        EXPECT_EQ(dealt.hand[static_cast<std::size_t>(1 - slot)], drawn[static_cast<std::size_t>(1 - slot)]);
        EXPECT_EQ(dealt.hand[2], drawn[2]);
        EXPECT_EQ(rng.next(), twin.next()) << seed;  // no draw more or less
    }
    // The sixth further draw was reached and taken, and sometimes none of the six fitted.
    EXPECT_GT(chosenAtDraw[6], 0);
    EXPECT_GT(chosenAtDraw[0], 0);
    // More than one kind of piece was dealt, so the replacement is not simply the fallback single
    // each time.
    EXPECT_GT(chosen.size(), 1u);
}

TEST(HandDealer, RefillModes) {
    const auto& cat = Catalogue();
    DealingPool pool;
    Rng rng(5);
    pool.Fill(cat, rng);
    HandIndices hand{4, -1, 7};
    // One empty slot is not enough in this mode: the call returns false and leaves the hand alone.
    EXPECT_FALSE(HandDealer::Refill(QuadrelRefreshMode::WaitAllEmpty, hand, cat, pool, 0, rng));
    EXPECT_EQ(hand[1], -1);
    // Any-empty refills at once, even on a board where the drawn piece cannot go.
    const BoardBits full = board::kFull & ~board::Bit(0);
    EXPECT_TRUE(HandDealer::Refill(QuadrelRefreshMode::AnyEmpty, hand, cat, pool, full, rng));
    EXPECT_TRUE(cat.Contains(hand[1]));
    EXPECT_EQ(hand[0], 4);
    EXPECT_EQ(hand[2], 7);
    HandIndices empty{-1, -1, -1};
    EXPECT_TRUE(HandDealer::Refill(QuadrelRefreshMode::WaitAllEmpty, empty, cat, pool, 0, rng));
    for (int index : empty) EXPECT_TRUE(cat.Contains(index));
}

TEST(HandDealer, AnyEmptyRefillDrawsForTheEmptySlotsInSlotOrder) {
    const auto& cat = Catalogue();
    DealingPool pool;
    Rng fill(5);
    pool.Fill(cat, fill);
    const HandIndices hands[] = {{-1, 4, 7}, {4, -1, 7}, {4, 7, -1}, {-1, 4, -1}, {-1, -1, 7}, {-1, -1, -1}};
    for (const HandIndices& start : hands) {
        Rng rng(41), same(41);
        HandIndices hand = start, expected = start;
        // One draw for each empty slot, from left to right. For {-1, 4, -1} the first draw goes to
        // slot 0 and the second to slot 2.
        for (int& slot : expected)
            if (slot < 0) slot = pool.Draw(same);
        EXPECT_TRUE(HandDealer::Refill(QuadrelRefreshMode::AnyEmpty, hand, cat, pool, 0, rng));
        EXPECT_EQ(hand, expected);
        EXPECT_EQ(rng.next(), same.next());  // no draw more or less
    }
    HandIndices full{1, 2, 3};
    Rng rng(41), same(41);
    // With no slot empty the call returns false and must not touch the generator either.
    EXPECT_FALSE(HandDealer::Refill(QuadrelRefreshMode::AnyEmpty, full, cat, pool, 0, rng));
    EXPECT_EQ(rng.next(), same.next());
}

// Totals of seeded rounds in both refill modes with both bots, turns and revives included,
// and where the generator stands afterwards: any change to what the rules decide or draw
// shows here.
TEST(RulesRound, SeededRoundsAddUpToKnownTotals) {
    struct Case {
        QuadrelRefreshMode mode;
        BotStrategy strategy;
        // The totals depend on each other: score is 2 * cells + 50 * lines. In the first case that
        // is 2 * 26298 + 50 * 622 = 83696, a quick check when the figures have to be renewed.
        long score, placements, cells, lines, turns, revived, charges;
        // The generator's next value reveals a draw too many or too few even where all totals
        // happen to agree.
        std::uint64_t nextDraw;
    } cases[] = {
        {QuadrelRefreshMode::WaitAllEmpty, BotStrategy::Random, 83696, 6936, 26298, 622, 412, 22, 304,
         12253981297824788774ull},
        {QuadrelRefreshMode::WaitAllEmpty, BotStrategy::Greedy, 44368, 1666, 6559, 625, 4, 3, 2,
         644811985014113684ull},
        {QuadrelRefreshMode::AnyEmpty, BotStrategy::Random, 121298, 8704, 32649, 1120, 612, 20, 409,
         3897256907698048965ull},
        {QuadrelRefreshMode::AnyEmpty, BotStrategy::Greedy, 65130, 2400, 9465, 924, 0, 0, 0,
         10933810627612545747ull},
    };
    for (const auto& c : cases) {
        const bool greedy = c.strategy == BotStrategy::Greedy;
        // Each case starts from the same seed and so stands alone. Within a case one generator
        // serves the pool and all rounds, so a change in an early round shifts all later ones.
        Rng rng(31337);
        DealingPool pool;
        pool.Fill(Catalogue(), rng);
        long score = 0, placements = 0, cells = 0, lines = 0, turns = 0, revived = 0, charges = 0;
        int best = 0;
        // Greedy rounds are long, so there are six of them, capped at 400 placements. The 2400
        // placements of the last case are 6 * 400: every round ran into the cap.
        for (int round = 0; round < (greedy ? 6 : 300); ++round) {
            RulesRoundOptions options;
            options.strategy = c.strategy;
            options.refreshMode = c.mode;
            options.takeRevive = true;
            // The best score is carried from round to round because it decides whether a revive is
            // offered.
            options.bestScore = best;
            options.maxPlacements = greedy ? 400 : 1000000;
            const auto f = RulesRound::Play(Catalogue(), pool, rng, options);
            best = std::max(best, f.score);
            score += f.score;
            placements += f.placements;
            cells += f.cellsPlaced;
            lines += f.lines;
            turns += f.turns;
            revived += f.revived;
            charges += f.rotateChargesUsed;
        }
        const std::string label =
            std::string(BotStrategyName(c.strategy)) + " mode " + std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(score, c.score) << label;
        EXPECT_EQ(placements, c.placements) << label;
        EXPECT_EQ(cells, c.cells) << label;
        EXPECT_EQ(lines, c.lines) << label;
        EXPECT_EQ(turns, c.turns) << label;
        EXPECT_EQ(revived, c.revived) << label;
        EXPECT_EQ(charges, c.charges) << label;
        EXPECT_EQ(rng.next(), c.nextDraw) << label;
    }
}

TEST(RulesRound, ThousandRoundsKeepTheInvariants) {
    const auto& cat = Catalogue();
    DealingPool pool;
    Rng rng(2024);
    pool.Fill(cat, rng);
    // The generator runs on from the first mode into the second, while the best score starts again
    // at 0.
    for (auto mode : {QuadrelRefreshMode::WaitAllEmpty, QuadrelRefreshMode::AnyEmpty}) {
        int best = 0;
        long placements = 0;
        for (int round = 0; round < 1000; ++round) {
            RulesRoundOptions options;
            options.refreshMode = mode;
            // The greedy bot can play for thousands of moves; a few capped rounds of it suffice.
            const bool greedy = round % 50 == 0;
            options.strategy = greedy ? BotStrategy::Greedy : BotStrategy::Random;
            options.maxPlacements = greedy ? 300 : 1000000;
            options.takeRevive = true;
            options.bestScore = best;
            const auto figures = RulesRound::Play(cat, pool, rng, options);
            ASSERT_EQ(figures.overlaps, 0);
            ASSERT_EQ(figures.unfitHands, 0);
            // Holds for each single round, with revives and turns included: neither may add points
            // of its own.
            ASSERT_EQ(figures.score, 2 * figures.cellsPlaced + 50 * figures.lines);
            best = std::max(best, figures.score);
            placements += figures.placements;
        }
        // An average of more than ten placements a round shows that the rounds were really played
        // and did not end at once.
        EXPECT_GT(placements, 1000 * 10);
    }
}

}  // namespace
}  // namespace corvel
