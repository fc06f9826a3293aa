// A carrier keyed on the placement count pays once per placement of the round: taking a
// placement back and placing again does not fire its trigger a second time.
#include "app/game/GameAssembly.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/UndoManager.h"

namespace corvel::test {
namespace {

class UndoReplaceTest : public PlayTest {
  protected:
    void StartAssembledGame() {
        services_.rewardClosed = [] { return false; };
        services_.turnplateShow = [this](TurnplateFrom from, Vec2, bool) { wheels_.push_back(from); };
        std::string error;
        ASSERT_TRUE(BuildGameScreens(&error)) << error;
        driver_.RunFrames(3);
        ASSERT_NE(GamePlayer::ins, nullptr);
        ASSERT_NE(UndoManager::ins, nullptr);
    }
    int GiftBoxWheels() const {
        return static_cast<int>(
            std::count(wheels_.begin(), wheels_.end(), TurnplateFrom::gamePlay_clear_blockGiftBox));
    }
    void PlaceOneCell(int col) {
        Deal(0, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 9, col));
        driver_.RunFrames(60);  // the wheel opens half a second after the clear
    }
    std::vector<TurnplateFrom> wheels_;
};

TEST_F(UndoReplaceTest, TheFirstPlacementsGiftBoxPaysOnceAcrossUndoAndReplace) {
    StartAssembledGame();
    SetBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "########.."});
    PlaceOneCell(8);  // placement 1: its cell gets the round's first gift box
    ASSERT_EQ(Player().placeCount, 1);
    ASSERT_EQ(CueCount("ShowGiftBox"), 1);
    PlaceOneCell(9);  // completes the row: the box opens the wheel
    ASSERT_EQ(GiftBoxWheels(), 1);

    ASSERT_TRUE(UndoManager::ins->UndoGame());  // the row comes back, without its box
    ASSERT_TRUE(UndoManager::ins->UndoGame());  // the first placement taken back
    EXPECT_EQ(Player().placeCount, 0);
    EXPECT_EQ(PuzzleDriver::BoardText().substr(90), "########..");

    PlaceOneCell(8);  // placement 1 again
    EXPECT_EQ(Player().placeCount, 1);
    EXPECT_EQ(CueCount("ShowGiftBox"), 1);
    PlaceOneCell(9);
    EXPECT_EQ(GiftBoxWheels(), 1);
}

TEST_F(UndoReplaceTest, AGiftBoxTakenBackUnpaidComesBackWithItsPlacement) {
    StartAssembledGame();
    SetBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "########.."});
    PlaceOneCell(8);
    ASSERT_EQ(CueCount("ShowGiftBox"), 1);
    ASSERT_TRUE(UndoManager::ins->UndoGame());  // the box goes with its cell, unpaid
    PlaceOneCell(8);
    EXPECT_EQ(CueCount("ShowGiftBox"), 2);
    PlaceOneCell(9);
    EXPECT_EQ(GiftBoxWheels(), 1);
}

}  // namespace
}  // namespace corvel::test
