/*
 * Picks a move for a simulated player from the anchor bits of each tray slot. The random strategy
 * maps one number onto a placement, while the greedy one plays out each placement on the bits and
 * scores the board it leaves. ChooseTurn is a separate question, meant for a hand with no
 * placement: it does not check whether a piece already fits unturned. No state is kept between
 * calls.
 */
#include "puzzle/PuzzleBot.h"

namespace corvel {

namespace {

constexpr BoardBits kNotLeftEdge = [] {
    BoardBits m = board::kFull;
    for (int r = 0; r < board::kRows; ++r) m &= ~board::Bit(board::CellId(r, 0));
    return m;
}();
// These edge masks stop a sideways shift by one from carrying a cell into the neighbouring row, as
// column 9 into column 0 of the next.
constexpr BoardBits kNotRightEdge = [] {
    BoardBits m = board::kFull;
    for (int r = 0; r < board::kRows; ++r) m &= ~board::Bit(board::CellId(r, board::kColumns - 1));
    return m;
}();

// Empty cells with no empty neighbour: holes that only a single cell can fill.
int IsolatedHoles(BoardBits occupied) {
    const BoardBits empty = ~occupied & board::kFull;
    const BoardBits neighbours = ((empty << board::kColumns) | (empty >> board::kColumns) |
                                  ((empty & kNotRightEdge) << 1) | ((empty & kNotLeftEdge) >> 1)) &
                                 board::kFull;
    // Every empty cell marks its four neighbours, so an empty cell left unmarked has no empty cell
    // beside it.
    return board::PopCount(empty & ~neighbours);
}

// Sides of the placed cells that touch an occupied cell or the board's edge.
int Contact(BoardBits cells, BoardBits occupied) {
    // The occupied bits are those from before the placement, so sides between the piece's own
    // cells do not count. A single cell in the corner of an empty board scores 2.
    int contact = 0;
    BoardBits rest = cells;
    while (rest != 0) {
        const int cell = board::LowestBit(rest);
        rest &= rest - 1;
        const int r = board::RowOf(cell), c = board::ColumnOf(cell);
        const int dr[4] = {-1, 1, 0, 0}, dc[4] = {0, 0, -1, 1};
        for (int k = 0; k < 4; ++k) {
            const int nr = r + dr[k], nc = c + dc[k];
            if (!board::InBoard(nr, nc) || board::Test(occupied, board::CellId(nr, nc))) ++contact;
        }
    }
    return contact;
}

}  // namespace

std::optional<BotStrategy> ParseBotStrategy(std::string_view name) {
    if (name == "random") return BotStrategy::Random;
    if (name == "greedy") return BotStrategy::Greedy;
    return std::nullopt;
}

// The names match what ParseBotStrategy accepts, so a name can be parsed back.
const char* BotStrategyName(BotStrategy strategy) {
    return strategy == BotStrategy::Random ? "random" : "greedy";
}

std::optional<BotMove> PuzzleBot::ChooseMove(BotStrategy strategy, const QuadrelCatalogue& catalogue,
                                             BoardBits occupied, const HandIndices& hand, Rng& rng) {
    return ChooseMove(strategy, catalogue, occupied, hand,
                      PuzzleRules::HandFitAnchors(catalogue, occupied, hand), rng);
}

CORVEL_COUNTS_BITS std::optional<BotMove> PuzzleBot::ChooseRandomMove(const HandAnchors& anchors, Rng& rng) {
    const int c0 = board::PopCount(anchors[0]);
    const int c01 = c0 + board::PopCount(anchors[1]);
    const int total = c01 + board::PopCount(anchors[2]);
    // Must come before the draw, whose upper bound would otherwise be -1.
    if (total == 0) return std::nullopt;
    const int pick = rng.rangeInt(0, total - 1);
    // Slot and rank by comparisons, not branches: which slot wins is a coin toss.
    const int slot = (pick >= c0) + (pick >= c01);
    // With 3, 0 and 5 anchors, a pick of 4 passes both bounds and gives slot 2, rank 4 - 3 - 0 =
    // 1, its second anchor. A slot without anchors is never chosen.
    const int rank = pick - (pick >= c0 ? c0 : 0) - (pick >= c01 ? c01 - c0 : 0);
    return BotMove{slot, board::NthBit(anchors[static_cast<std::size_t>(slot)], rank)};
}

std::optional<BotMove> PuzzleBot::ChooseGreedyMove(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                                   const HandIndices& hand, const HandAnchors& anchors) {
    BotMove best;
    long bestValue = 0;
    for (int s = 0; s < kTraySlots; ++s) {
        BoardBits rest = anchors[static_cast<std::size_t>(s)];
        // An empty slot has no anchors, so its -1 never reaches the catalogue lookup below. This
        // relies on the anchors belonging to this same hand.
        if (rest == 0) continue;
        const QuadrelTemplate& piece = catalogue[hand[static_cast<std::size_t>(s)]];
        while (rest != 0) {
            const int anchor = board::LowestBit(rest);
            rest &= rest - 1;
            const BoardBits cells = PuzzleRules::PlacementCells(piece, anchor);
            const board::LineBits lines = board::FullLineBits(occupied | cells);
            // Full lines are removed first, so the other pieces and the holes are judged on the
            // board the next move will see.
            const BoardBits after = (occupied | cells) & ~lines.Cells();
            int stuck = 0;
            for (int o = 0; o < kTraySlots; ++o) {
                const int other = hand[static_cast<std::size_t>(o)];
                if (o == s || !catalogue.Contains(other)) continue;
                if (!PuzzleRules::FitsAnywhere(catalogue[other], after)) ++stuck;
            }
            // A 3-cell piece that clears one line, blocks one other piece, leaves two holes and
            // has contact 5 scores 1000 - 400 - 60 + 15 + 3 = 558.
            const long value = 1000L * lines.Count() - 400L * stuck - 30L * IsolatedHoles(after) +
                               3L * Contact(cells, occupied) + piece.CellCount();
            // The slot check admits the first placement even at a negative value. Ties keep the
            // earlier slot and, within it, the lower anchor.
            if (best.slot < 0 || value > bestValue) {
                best = {s, anchor};
                bestValue = value;
            }
        }
    }
    if (best.slot < 0) return std::nullopt;
    return best;
}

std::optional<BotTurn> PuzzleBot::ChooseTurn(const QuadrelCatalogue& catalogue, BoardBits occupied,
                                             const HandIndices& hand) {
    // The runs depend only on the board, so one search serves all three slots.
    const EmptyRuns runs = PuzzleRules::FindEmptyRuns(occupied);
    for (int s = 0; s < kTraySlots; ++s) {
        int turns = 0;
        const int target =
            PuzzleRules::LaterOrientationThatFits(catalogue, hand[static_cast<std::size_t>(s)], runs, &turns);
        if (target >= 0) return BotTurn{s, turns, target};
    }
    return std::nullopt;
}

}  // namespace corvel
