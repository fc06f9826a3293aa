// The board tells its round: placed, cleared, undone, started, ended, revived, with the values
// listeners need, through the hub the wiring installs.
#include "ports/RoundEvents.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/UndoManager.h"

namespace corvel::test {
namespace {

// Turns the round's events into short lines of text, so one list comparison catches a wrong value,
// a missing or extra event and a wrong order. The first two tests drive the real play scene and
// register a recorder after StartGame, so the opening round's own start is not in the list. The
// last test needs no scene: it gives a hub of its own two listeners that remove each other.
struct Recorder final : RoundListener {
    std::vector<std::string> seen;
    void OnPlaced(const RoundPlaced& e) override {
        seen.push_back("placed " + std::to_string(e.placement) + " cells " + std::to_string(e.cells.size()));
    }
    void OnCleared(const RoundCleared& e) override {
        seen.push_back("cleared " + std::to_string(e.placement) + " lines " + std::to_string(e.lines) +
                       " cells " + std::to_string(e.cells));
    }
    void OnUndone(const RoundUndone& e) override {
        seen.push_back("undone " + std::to_string(e.placement) + " boxes " +
                       std::to_string(e.giftBoxesTakenBack));
    }
    void OnRoundStarted(const RoundStarted&) override { seen.push_back("started"); }
    void OnRoundEnded(const RoundEnded& e) override {
        seen.push_back("ended " + std::to_string(e.placements) + " score " + std::to_string(e.score));
    }
    void OnRevived(const RoundRevived& e) override {
        seen.push_back("revived " + std::to_string(e.placement));
    }
};

class RoundEventsTest : public PlayTest {};

TEST_F(RoundEventsTest, TheBoardTellsPlacementsClearsUndosAndTheRoundsLife) {
    StartGame();
    Recorder r;
    ports::RoundEvents().Listen(r);
    SetBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "########.."});
    Deal(1, 0, 0);
    ASSERT_TRUE(driver_.Place(0, 9, 8));  // two cells complete row 9
    ASSERT_TRUE(driver_.Place(1, 0, 0));
    ASSERT_TRUE(UndoManager::ins->UndoGame());
    EXPECT_EQ(Player().placeCount, 1);
    Player().Restart_Game();
    Player().Revive_Game();
    ports::RoundEvents().Leave(r);
    Player().Restart_Game();  // heard by no one now
    // The clear counts all 10 cells of row 9, not just the two placed. The undo names the move
    // taken back, 2, while placeCount falls to 1. The revive comes after a restart, so it reports
    // 0.
    const std::vector<std::string> want = {"placed 1 cells 2", "cleared 1 lines 1 cells 10",
                                           "placed 2 cells 1", "undone 2 boxes 0",
                                           "started",          "revived 0"};
    EXPECT_EQ(r.seen, want);
}

TEST_F(RoundEventsTest, AFullBoardEndsTheRoundWithItsPlacementsAndScore) {
    StartGame();
    Recorder r;
    ports::RoundEvents().Listen(r);
    std::vector<std::string> rows;  // a checkerboard: no line, no two free cells side by side
    for (int r = 0; r < 10; ++r) rows.push_back(r % 2 ? ".#.#.#.#.#" : "#.#.#.#.#.");
    // Opens the corner, which the pattern fills, for the single cell. Placing it restores the full
    // checkerboard, and row 0 then holds 5 of 10 cells, so no clear is recorded before the end.
    rows[0][0] = '.';
    SetBoard(rows);
    Deal(0, 9, 9);  // one cell fits; the four-long pieces then fit nowhere
    ASSERT_TRUE(driver_.Place(0, 0, 0));
    driver_.RunFrames(30);
    const std::vector<std::string> want = {"placed 1 cells 1",
                                           "ended 1 score " + std::to_string(Player().Score)};
    EXPECT_EQ(r.seen, want);
    ports::RoundEvents().Leave(r);
}

TEST(RoundEventHub, AListenerLeavingWhileTheHubTellsIsNotToldAgain) {
    RoundEventHub hub;
    struct Leaver final : RoundListener {
        RoundEventHub* hub = nullptr;
        RoundListener* other = nullptr;
        int heard = 0;
        void OnRoundStarted(const RoundStarted&) override {
            ++heard;
            // Whichever listener is told first removes the other in the middle of the hub's round
            // of calls.
            hub->Leave(*other);
        }
    } a, b;
    a.hub = b.hub = &hub;
    a.other = &b;
    b.other = &a;
    hub.Listen(a);
    hub.Listen(b);
    hub.Listen(a);  // once only
    hub.Publish(RoundStarted{});
    // The sum leaves open which one was told. A second entry for a would make it 2.
    EXPECT_EQ(a.heard + b.heard, 1);
    hub.Publish(RoundStarted{});
    // Here a removes b again, though b has already left, and that must do no harm.
    EXPECT_EQ(a.heard, 2);
}

}  // namespace
}  // namespace corvel::test
