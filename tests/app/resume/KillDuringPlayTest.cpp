// The game killed at random moments of real play (placements, clears paying cash): after each
// restart the resumed board and hand belong to the same move as the score and cash, so no clear
// is paid twice, and no move that was answered as done is lost.
//
// CORVEL_KILL_TEST_KILLS sets how many kills (50 unless set), for a longer run by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <thread>

#include "puzzle/PuzzleRules.h"
#include "puzzle/QuadrelCatalogue.h"
#include "support/GameProcess.h"

namespace corvel::test {
namespace {

using corvel::testing::GameProcess;
using corvel::testing::TempDir;
using nlohmann::json;

struct Snapshot {
    std::string board;
    json tray;
    int score = 0;
    int money = 0;
    std::string state;
    int placeCount = 0;
    int best = 0;
    int roundsFinished = 0;
};

Snapshot Read(GameProcess& game) {
    const json s = game.send({{"op", "state"}});
    const json m = game.send({{"op", "get"}, {"key", "Money"}});
    const json r = game.send({{"op", "get"}, {"key", "Task_RoundTimes"}});
    return {s.value("board", std::string()),
            s.value("tray", json()),
            s.value("score", -1),
            m.value("value", -1),
            s.value("state", std::string()),
            s.value("placeCount", 0),
            s.value("best", 0),
            r.value("value", -1)};
}

BoardBits Occupancy(const std::string& board) {
    BoardBits bits = 0;
    for (int i = 0; i < board::kCells && i < static_cast<int>(board.size()); ++i)
        if (board[static_cast<std::size_t>(i)] != '.') bits |= board::Bit(i);
    return bits;
}

int FullLines(BoardBits bits) {
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        n += (bits & board::RowMask(i)) == board::RowMask(i);
        n += (bits & board::ColumnMask(i)) == board::ColumnMask(i);
    }
    return n;
}

// The board after placing `placed`: full rows and columns emptied (a row and a column that cross
// share a cell, so the cells removed do not tell the lines cleared).
BoardBits AfterClear(BoardBits occupied) {
    BoardBits cleared = 0;
    for (int i = 0; i < 10; ++i) {
        if ((occupied & board::RowMask(i)) == board::RowMask(i)) cleared |= board::RowMask(i);
        if ((occupied & board::ColumnMask(i)) == board::ColumnMask(i)) cleared |= board::ColumnMask(i);
    }
    return occupied & ~cleared;
}

struct Move {
    int slot, row, col, cells, lines;
    BoardBits after;  // the occupancy once the move's lines are cleared
};

// The placement that completes the most lines (a real player's greed), first anchor on ties.
std::optional<Move> BestMove(const QuadrelCatalogue& catalogue, const Snapshot& s) {
    const BoardBits occupied = Occupancy(s.board);
    std::optional<Move> best;
    int bestLines = -1;
    for (int slot = 0; slot < 3; ++slot) {
        const json& index = s.tray[static_cast<std::size_t>(slot)];
        if (!index.is_number_integer() || !catalogue.Contains(index.get<int>())) continue;
        const QuadrelTemplate& piece = catalogue[index.get<int>()];
        for (BoardBits anchors = PuzzleRules::FitAnchors(piece, occupied); anchors != 0;
             anchors &= anchors - 1) {
            const int anchor = board::LowestBit(anchors);
            const BoardBits placed = occupied | PuzzleRules::PlacementCells(piece, anchor);
            const int lines = FullLines(placed);
            if (lines > bestLines) {
                bestLines = lines;
                best = Move{slot,  board::RowOf(anchor), board::ColumnOf(anchor), piece.CellCount(),
                            lines, AfterClear(placed)};
            }
        }
    }
    return best;
}

json PlaceRequest(const Move& m) {
    return {{"op", "place"}, {"slot", m.slot}, {"row", m.row}, {"col", m.col}};
}

int KillsWanted() {
    const char* v = std::getenv("CORVEL_KILL_TEST_KILLS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 50;
}

TEST(KillDuringPlay, EveryRestartResumesOneWholeMove) {
    std::string error;
    const auto catalogue = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
    ASSERT_TRUE(catalogue) << error;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    const int wanted = KillsWanted();
    int kills = 0, clearsKilled = 0, resumedAfter = 0, resumedBefore = 0;
    double moveMs = 40;  // learnt from the answered moves below
    std::optional<TempDir> data;
    std::optional<Snapshot> before;  // what the record held as the killed move began
    std::optional<Move> killed;
    for (int start = 0; (kills < wanted || before) && start < wanted * 3; ++start) {
        const bool fresh = !data;
        if (fresh) data.emplace();
        // Offline (a closed loopback port): the reward gate stays shut, so no reward window covers
        // the board between the moves this test plays.
        GameProcess game({"--data-dir", data->str(), "--seed", std::to_string(rng()), "--country", "US",
                          "--now", "2026-05-04T09:00:00", "--server", "http://127.0.0.1:9"});
        if (fresh) {
            ASSERT_TRUE(game.send({{"op", "set"}, {"key", "HelpStep"}, {"value", 8}})["ok"]);
            // Today's daily gift is taken, so its window does not open over the board at the first move.
            ASSERT_TRUE(game.send(
                {{"op", "set"}, {"key", "dailyGiftNextReceiveTime"}, {"value", "2099-01-01"}})["ok"]);
        }
        game.send({{"op", "advance"}, {"seconds", 5}});
        Snapshot now = Read(game);

        if (before) {
            SCOPED_TRACE("restart after kill " + std::to_string(kills));
            ASSERT_EQ(now.state, "Play") << "the round in play was not resumed";
            if (now.board == before->board) {
                // Killed before the move's commit: all of it is gone, none of it kept.
                ++resumedBefore;
                // A round with no move yet saved nothing: a new one is dealt.
                if (before->placeCount > 0 || before->score > 0) {
                    EXPECT_EQ(now.tray, before->tray);
                }
                EXPECT_EQ(now.score, before->score);
                EXPECT_EQ(now.money, before->money);
            } else if (now.roundsFinished == before->roundsFinished + 1) {
                // The killed move was kept and ended the round (nothing fitted after it): the
                // next start plays a new round, with the move's points in the best score and at
                // most its lines' cash.
                ++resumedAfter;
                EXPECT_GE(now.best, before->score + 2 * killed->cells + 50 * killed->lines);
                EXPECT_GE(now.money, before->money);
                EXPECT_LE(now.money, before->money + 2 * killed->lines * killed->lines);
            } else {
                // The move was kept whole: its cells, its lines' points and at most their cash.
                ++resumedAfter;
                EXPECT_EQ(Occupancy(now.board), killed->after) << "the resumed board is not the move's";
                const int lines = killed->lines;
                EXPECT_EQ(now.score, before->score + 2 * killed->cells + 50 * lines);
                const int cash = now.money - before->money;
                EXPECT_LE(cash, 2 * lines * lines) << "cash without the clear it pays for";
                EXPECT_GE(cash, 0);
                if (lines == 0) {
                    EXPECT_EQ(cash, 0);
                }
            }
            if (::testing::Test::HasFailure()) return;
            before.reset();
            if (kills == wanted) break;
        }

        // A couple of answered moves, each of which must survive the kill that follows.
        const int answered = std::uniform_int_distribution<int>(0, 2)(rng);
        bool over = false;
        for (int i = 0; i < answered && !over; ++i) {
            const auto m = BestMove(*catalogue, now);
            if (!m) {
                over = true;
                break;
            }
            const auto t0 = std::chrono::steady_clock::now();
            const json r = game.send(PlaceRequest(*m));
            moveMs =
                0.7 * moveMs +
                0.3 *
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            ASSERT_TRUE(r.value("placed", false)) << r.dump();
            now = Read(game);
            over = now.state != "Play";
        }
        const auto m = over ? std::nullopt : BestMove(*catalogue, now);
        if (!m) {
            data.reset();  // the round is over: the next start plays a new record
            continue;
        }
        before = now;
        clearsKilled += m->lines > 0;
        killed = m;
        ASSERT_TRUE(game.post(PlaceRequest(*m)));
        const int waitUs = std::uniform_int_distribution<int>(0, static_cast<int>(moveMs * 1200))(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(waitUs));
        game.kill();
        ++kills;
    }
    EXPECT_EQ(kills, wanted);
    // Both outcomes must have come up, or the kills never landed inside a move.
    EXPECT_GT(resumedBefore, 0);
    EXPECT_GT(resumedAfter, 0);
    EXPECT_GT(clearsKilled, 0) << "no kill fell on a clearing move";
    std::printf("kills %d (on clearing moves %d): resumed before the move %d, after it %d\n", kills,
                clearsKilled, resumedBefore, resumedAfter);
}

}  // namespace
}  // namespace corvel::test
