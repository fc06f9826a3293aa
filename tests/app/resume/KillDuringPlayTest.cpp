// The game killed at random moments of real play (placements, clears paying cash): after each
// restart the resumed board and hand belong to the same move as the score and cash, so no clear
// is paid twice, and no move that was answered as done is lost. A second, smaller run plays with
// the reward gate open and kills during reward payouts too (line cash, gift boxes, wheel spins).
//
// CORVEL_KILL_TEST_KILLS and CORVEL_KILL_TEST_REWARD_KILLS set how many kills (50 and 12 unless
// set), for a longer run by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <span>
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

// After a kill during a move, the restart brings back the board before it with the balances
// before it, or the move whole (its cells, its lines' points and at most their cash); a move that
// ended the round starts a new one with its points in the best score. Counts which it was.
void ExpectOneWholeMove(const Snapshot& before, const Move& killed, const Snapshot& now, int& resumedBefore,
                        int& resumedAfter) {
    ASSERT_EQ(now.state, "Play") << "the round in play was not resumed";
    if (Occupancy(now.board) == Occupancy(before.board)) {
        // Killed before the move's commit: all of it is gone, none of it kept.
        ++resumedBefore;
        // A round with no move yet saved nothing: a new one is dealt.
        if (before.placeCount > 0 || before.score > 0) {
            EXPECT_EQ(now.tray, before.tray);
        }
        EXPECT_EQ(now.score, before.score);
        EXPECT_EQ(now.money, before.money);
    } else if (now.roundsFinished == before.roundsFinished + 1) {
        // The killed move was kept and ended the round (nothing fitted after it): the next start
        // plays a new round, with the move's points in the best score and at most its lines' cash.
        ++resumedAfter;
        EXPECT_GE(now.best, before.score + 2 * killed.cells + 50 * killed.lines);
        EXPECT_GE(now.money, before.money);
        EXPECT_LE(now.money, before.money + 2 * killed.lines * killed.lines);
    } else {
        // The move was kept whole: its cells, its lines' points and at most their cash.
        ++resumedAfter;
        EXPECT_EQ(Occupancy(now.board), killed.after) << "the resumed board is not the move's";
        const int lines = killed.lines;
        EXPECT_EQ(now.score, before.score + 2 * killed.cells + 50 * lines);
        const int cash = now.money - before.money;
        EXPECT_LE(cash, 2 * lines * lines) << "cash without the clear it pays for";
        EXPECT_GE(cash, 0);
        if (lines == 0) {
            EXPECT_EQ(cash, 0);
        }
    }
}

json PlaceRequest(const Move& m) {
    return {{"op", "place"}, {"slot", m.slot}, {"row", m.row}, {"col", m.col}};
}

int KillsWanted(const char* variable = "CORVEL_KILL_TEST_KILLS", int otherwise = 50) {
    const char* v = std::getenv(variable);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : otherwise;
}

// A running average of how long a request takes, to aim kills inside the next one.
struct Pace {
    double ms;
    template <typename F>
    auto Time(F&& request) {
        const auto t0 = std::chrono::steady_clock::now();
        auto r = request();
        ms = 0.7 * ms +
             0.3 * std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return r;
    }
    void KillWithin(GameProcess& game, std::mt19937& rng) const {
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, static_cast<int>(ms * 1200))(rng)));
        game.kill();
    }
};

// The piece catalogue the moves are chosen from, and a generator seeded afresh for each run (the
// seed is in every failure's trace).
class KillDuringPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        loaded_ = QuadrelCatalogue::LoadFromFile(QuadrelCatalogue::DefaultPath(), &error);
        ASSERT_TRUE(loaded_) << error;
        catalogue = &*loaded_;
        rng.seed(seed_);
    }
    const unsigned seed_ = std::random_device{}();
    std::mt19937 rng;
    const QuadrelCatalogue* catalogue = nullptr;

  private:
    std::optional<QuadrelCatalogue> loaded_;
};

TEST_F(KillDuringPlay, EveryRestartResumesOneWholeMove) {
    SCOPED_TRACE("seed " + std::to_string(seed_));

    const int wanted = KillsWanted();
    int kills = 0, clearsKilled = 0, resumedAfter = 0, resumedBefore = 0;
    Pace move{40};  // learnt from the answered moves below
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
            ExpectOneWholeMove(*before, *killed, now, resumedBefore, resumedAfter);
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
            const json r = move.Time([&] { return game.send(PlaceRequest(*m)); });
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
        move.KillWithin(game, rng);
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

// What a reward can pay into, and the wheel's spin count.
constexpr const char* kPurseKeys[] = {"Money",     "Coin", "RefreshTimes", "RotateTimes",
                                      "UndoTimes", "Gold", "Amazon",       "Sephora"};
using Purse = std::map<std::string, int>;

Purse ReadPurse(GameProcess& game) {
    Purse p;
    for (const char* key : kPurseKeys) p[key] = game.send({{"op", "get"}, {"key", key}}).value("value", -1);
    p["spins"] = game.send({{"op", "get"}, {"key", "UseTurnplateTimes"}}).value("value", -1);
    return p;
}

// The purse key a wheel prize of this kind pays into; empty for prizes that pay nothing there.
std::string PrizeKey(int rewardType) {
    switch (rewardType) {
        case 0:
            return "Coin";
        case 1:
            return "Money";
        case 2:
            return "RefreshTimes";
        case 3:
            return "RotateTimes";
        case 4:
            return "UndoTimes";
        case 5:
            return "Gold";
        case 7:
            return "Amazon";
        case 8:
            return "Sephora";
        default:
            return {};
    }
}

bool ActiveObject(GameProcess& game, const char* name) {
    const json o = game.send({{"op", "find"}, {"name", name}});
    return o.value("ok", false) && o.value("active", false) && o.value("interactable", true);
}

// Whatever reward window is up, played the way a player gets back to the board: the wheel is
// spun and its prize taken, a gift window's reward received or the window closed. False when the
// board stays covered.
bool PlayOutRewardWindows(GameProcess& game) {
    static constexpr const char* kWheel[] = {"btnFree", "btnClaim", "btnNoThanks", "btnClose"};
    // The spotlight that points at a carrier (it can open over the wheel, so it goes first), gift
    // windows, the quick cash-out hint (its tap opens the cash-out screen), the cash-out screen.
    static constexpr const char* kWindows[] = {"MaskButton",     "btn_receive", "btn_redeem", "btn_nothanks",
                                               "kuaiSuTiXianBg", "btn_close",   "btnClaim",   "btnBack"};
    for (int i = 0; i < 12; ++i) {
        const json w = game.send({{"op", "wheel"}});
        const bool wheel = w.value("running", false);
        if (wheel && w.value("spinning", false)) {
            game.send({{"op", "advance"}, {"seconds", 3}});
            continue;
        }
        const bool spotlight = ActiveObject(game, "MaskButton");
        const char* tapped = nullptr;
        for (const char* button : wheel && !spotlight ? std::span<const char* const>(kWheel)
                                                      : std::span<const char* const>(kWindows))
            if (ActiveObject(game, button)) {
                tapped = button;
                game.send({{"op", "tap"}, {"name", button}});
                break;
            }
        // Nothing to tap yet: a window still up shows its close button in a moment.
        if (!wheel && !tapped && game.send({{"op", "windows"}})["open"].empty()) return true;
        game.send({{"op", "advance"}, {"seconds", 1}});
    }
    return false;
}

// A wheel up with its free spin ready to tap (it opens half a second after a gift box clears).
bool WheelReady(GameProcess& game) {
    for (int i = 0; i < 6; ++i) {
        if (!game.send({{"op", "wheel"}}).value("running", false)) return false;
        if (ActiveObject(game, "btnFree")) return true;
        game.send({{"op", "advance"}, {"seconds", 0.5}});
    }
    return false;
}

// The free spin's tap, the spin, the prize popup and its payout: answered, or only sent.
bool SpinRequests(GameProcess& game, bool answered) {
    const json requests[] = {{{"op", "tap"}, {"name", "btnFree"}}, {{"op", "advance"}, {"seconds", 10}}};
    for (const json& r : requests)
        if (answered ? !game.send(r).value("ok", true) : !game.post(r)) return false;
    return true;
}

bool ClearsAGiftBox(const Snapshot& s, const Move& m, const QuadrelCatalogue& catalogue) {
    const BoardBits occupied =
        Occupancy(s.board) |
        PuzzleRules::PlacementCells(catalogue[s.tray[static_cast<std::size_t>(m.slot)].get<int>()],
                                    board::CellId(m.row, m.col));
    for (int i = 0; i < 10; ++i)
        for (BoardBits line : {board::RowMask(i), board::ColumnMask(i)}) {
            if ((occupied & line) != line) continue;
            for (int c = 0; c < board::kCells; ++c)
                if ((line & board::Bit(c)) && s.board[static_cast<std::size_t>(c)] == 'G') return true;
        }
    return false;
}

// With the reward gate open (the game's own reference servers), kills land in moves whose lines
// pay cash and clear gift boxes, and in the wheel a cleared gift box opens: from the free spin's
// tap to its prize. After each restart a spin is counted at most once, and its prize is paid
// exactly once (a kill before the payout leaves it held for the next launch) and never without
// the spin; the moves keep the rules above.
TEST_F(KillDuringPlay, RewardPayoutsAreNeitherPaidTwiceNorKeptWithoutTheirCause) {
    SCOPED_TRACE("seed " + std::to_string(seed_));

    const int wanted = KillsWanted("CORVEL_KILL_TEST_REWARD_KILLS", 12);
    int kills = 0, resumedAfter = 0, resumedBefore = 0, giftBoxesKilled = 0;
    int wheelKills = 0, spinNotCounted = 0, prizeInFlight = 0, prizePaid = 0;
    Pace move{40}, spin{200};
    int spinsAnswered = 0;  // the spins' pace is learnt before the first kill aims at one
    std::optional<TempDir> data;
    // What the record held as the killed action began.
    std::optional<Snapshot> before;
    Purse purseBefore;
    std::optional<Move> killedMove;  // else the wheel's spin was killed
    json wheelSlots;
    for (int start = 0; (kills < wanted || before) && start < wanted * 4; ++start) {
        const bool fresh = !data;
        if (fresh) data.emplace();
        GameProcess game({"--data-dir", data->str(), "--seed", std::to_string(rng()), "--country", "US",
                          "--now", "2026-05-04T09:00:00"});
        if (fresh) {
            ASSERT_TRUE(game.send({{"op", "set"}, {"key", "HelpStep"}, {"value", 8}})["ok"]);
        }
        game.send({{"op", "advance"}, {"seconds", 5}});
        ASSERT_FALSE(game.send({{"op", "reward_closed"}}).value("value", true))
            << "the reward gate stayed shut";
        Snapshot now = Read(game);
        Purse purse = ReadPurse(game);

        if (before) {
            SCOPED_TRACE("restart after kill " + std::to_string(kills));
            if (killedMove) {
                ExpectOneWholeMove(*before, *killedMove, now, resumedBefore, resumedAfter);
                EXPECT_EQ(purse["spins"], purseBefore["spins"]) << "a move alone spun the wheel";
            } else {
                // The spin came after the move that opened the wheel: the round is as it was.
                EXPECT_EQ(Occupancy(now.board), Occupancy(before->board));
                EXPECT_EQ(now.score, before->score);
                Purse paid;
                for (const auto& [key, value] : purse)
                    if (key != "spins" && value != purseBefore[key]) paid[key] = value - purseBefore[key];
                const int spins = purse["spins"] - purseBefore["spins"];
                ASSERT_TRUE(spins == 0 || spins == 1)
                    << "spins went from " << purseBefore["spins"] << " to " << purse["spins"];
                // A spin that counted is never offered again.
                if (spins == 1) {
                    EXPECT_FALSE(game.send({{"op", "wheel"}}).value("running", false));
                }
                // Some prizes pay nothing into the record (the interactive-ad page).
                bool everyPrizePays = true;
                for (const json& slot : wheelSlots)
                    everyPrizePays &= !PrizeKey(slot.value("Type", -1)).empty();
                if (spins == 0) {
                    ++spinNotCounted;
                    EXPECT_TRUE(paid.empty()) << "a prize without its spin: " << json(paid).dump();
                } else if (paid.empty()) {
                    // The prize is held with the spin and paid at the launch after a kill.
                    ++prizeInFlight;
                    EXPECT_FALSE(everyPrizePays) << "the counted spin's prize was lost";
                } else {
                    ++prizePaid;
                    // Exactly one of the wheel's prizes, once.
                    bool matches = false;
                    for (const json& slot : wheelSlots) {
                        const std::string key = PrizeKey(slot.value("Type", -1));
                        matches |= !key.empty() && paid == Purse{{key, slot.value("Count", 0)}};
                    }
                    EXPECT_TRUE(matches) << "paid " << json(paid).dump() << " from " << wheelSlots.dump();
                }
            }
            if (::testing::Test::HasFailure()) return;
            before.reset();
            if (kills == wanted) break;
        }

        // Answered moves, each played out to the board, until the next kill: sometimes a move, and
        // as often as it comes up, a wheel just opened.
        // Half the kills gone and none on the wheel yet: aim every kill left at it, and wait longer
        // for one to open (a run's seed is random; without this some seeds never met a wheel).
        const bool wheelOwed = wheelKills == 0 && kills >= wanted / 2;
        const bool aimAtTheWheel = wheelOwed || std::uniform_int_distribution<int>(0, 1)(rng) == 1;
        const int answered = wheelOwed ? 120 : aimAtTheWheel ? 40 : std::uniform_int_distribution<int>(0, 2)(rng);
        bool over = false, wheelUp = false;
        for (int i = 0; i < answered && !over && !wheelUp; ++i) {
            const auto m = BestMove(*catalogue, now);
            if (!m) {
                over = true;
                break;
            }
            json r = move.Time([&] { return game.send(PlaceRequest(*m)); });
            // A window closing or a reward flying home holds touches for a moment.
            for (int retry = 0; retry < 3 && !r.value("placed", false); ++retry) {
                game.send({{"op", "advance"}, {"seconds", 2}});
                PlayOutRewardWindows(game);
                r = game.send(PlaceRequest(*m));
            }
            ASSERT_TRUE(r.value("placed", false)) << r.dump();
            game.send({{"op", "advance"}, {"seconds", 1}});  // a cleared gift box opens the wheel
            wheelUp = WheelReady(game);
            if (wheelUp && (!aimAtTheWheel || spinsAnswered == 0)) {
                // Spun and taken, timed as the killed spins are; then back to the board.
                spin.Time([&] { return SpinRequests(game, true); });
                ++spinsAnswered;
                wheelUp = false;
            }
            ASSERT_TRUE(wheelUp || PlayOutRewardWindows(game)) << "a reward window stays over the board";
            now = Read(game);
            over = now.state != "Play";
        }
        if (wheelUp) {
            // The free spin's tap, the spin, the prize popup and its payout.
            before = now;
            purseBefore = ReadPurse(game);
            wheelSlots = game.send({{"op", "wheel"}})["slots"];
            killedMove.reset();
            ASSERT_TRUE(SpinRequests(game, false));
            spin.KillWithin(game, rng);
            ++kills;
            ++wheelKills;
            continue;
        }
        const auto m = over ? std::nullopt : BestMove(*catalogue, now);
        if (!m) {
            data.reset();  // the round is over: the next start plays a new record
            continue;
        }
        before = now;
        purseBefore = purse = ReadPurse(game);
        killedMove = m;
        giftBoxesKilled += ClearsAGiftBox(now, *m, *catalogue);
        ASSERT_TRUE(game.post(PlaceRequest(*m)));
        move.KillWithin(game, rng);
        ++kills;
    }
    EXPECT_EQ(kills, wanted);
    EXPECT_GT(resumedBefore + resumedAfter, 0) << "no kill fell on a move";
    EXPECT_GT(wheelKills, 0) << "no kill fell on the wheel";
    EXPECT_GT(prizePaid + prizeInFlight, 0) << "no kill fell after a spin began";
    std::printf(
        "kills %d: moves resumed before %d, after %d (clearing gift boxes %d); wheel %d: spin not counted "
        "%d, "
        "prize in flight %d, paid %d\n",
        kills, resumedBefore, resumedAfter, giftBoxesKilled, wheelKills, spinNotCounted, prizeInFlight,
        prizePaid);
}

}  // namespace
}  // namespace corvel::test
