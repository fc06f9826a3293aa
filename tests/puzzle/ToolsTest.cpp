// The rotate, refresh and undo tools and their charges.
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/UndoManager.h"

namespace corvel::test {
namespace {

class ToolsTest : public PlayTest {
  protected:
    Button* ButtonNamed(const char* name) {
        GameObject* o = Player().gameObject().findDeep(name);
        return o ? o->getComponent<Button>() : nullptr;
    }
    void Tap(const char* name) { ASSERT_TRUE(driver_.Tap(&ButtonNamed(name)->gameObject())); }
    int Index(int slot) { return Slot(slot).block ? Slot(slot).block->blockIndex : -1; }
};

TEST_F(ToolsTest, CounterShowsTheChargesCappedAtNinetyNineOrTheAdBadge) {
    StartGame();
    struct Case {
        int charges;
        const char* text;
        bool badge;
    } cases[] = {{150, "99", false}, {100, "99", false}, {99, "99", false},
                 {7, "7", false},    {0, "", true},      {-2, "", true}};
    for (const auto& c : cases) {
        UserData::RotateTimes(c.charges);
        UserData::RefreshTimes(c.charges);
        Player().Update_Tools_UI();
        for (auto [badge, count] : {std::pair{Player().rotateAdTips, Player().txtRotateCount},
                                    std::pair{Player().refreshAdTips, Player().txtRefreshCount}}) {
            EXPECT_EQ(badge->activeSelf(), c.badge) << c.charges;
            EXPECT_EQ(count->gameObject().activeSelf(), !c.badge) << c.charges;
            if (!c.badge) {
                EXPECT_EQ(count->text, c.text) << c.charges;
            }
        }
    }
}

TEST_F(ToolsTest, RoundStartTopsChargesUpToThreeAndKeepsMore) {
    UserData::RotateTimes(1);
    UserData::RefreshTimes(7);
    UserData::UndoTimes(0);
    StartGame();
    EXPECT_EQ(UserData::RotateTimes(), 3);
    EXPECT_EQ(UserData::RefreshTimes(), 7);
    EXPECT_EQ(UserData::UndoTimes(), 3);
}

TEST_F(ToolsTest, OneChargePaysForAllTurnsOfAHandAndComesBackWhenTheTurnsGoRound) {
    StartGame();
    Deal(19, 27, 9);  // tee, ell (four orientations each), bar of four
    UserData::RotateTimes(1);
    ASSERT_TRUE(driver_.TapSlot(0));
    EXPECT_EQ(UserData::RotateTimes(), 0);
    EXPECT_TRUE(Player().UseRotate());
    EXPECT_EQ(Slot(0).rotateCount, 1);
    EXPECT_EQ(Index(0), 20);
    EXPECT_TRUE(Slot(0).MarkerShown());
    // No charge left, but the one in use still turns pieces of this hand.
    ASSERT_TRUE(driver_.TapSlot(1));
    EXPECT_EQ(UserData::RotateTimes(), 0);
    EXPECT_EQ(Index(0), 19);  // turned back to how it was dealt
    EXPECT_EQ(Slot(0).rotateCount, 0);
    EXPECT_EQ(Index(1), 28);
    // Three more turns bring the ell round: the charge is given back.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver_.TapSlot(1));
    EXPECT_EQ(Index(1), 27);
    EXPECT_EQ(Slot(1).rotateCount, 0);
    EXPECT_FALSE(Slot(1).MarkerShown());
    EXPECT_EQ(UserData::RotateTimes(), 1);
    EXPECT_FALSE(Player().UseRotate());
}

TEST_F(ToolsTest, APieceLiftedOrTurnedBackWhileItSpinsFinishesItsTurn) {
    StartGame();
    SetBoard({"#........."});
    Deal(19, 27, 9);
    // A tap, then at once a drag on the same piece, within its 0.1 s spin.
    ASSERT_TRUE(driver_.Tap(&Slot(0).gameObject()));
    ASSERT_TRUE(Slot(0).IsTurning());
    ASSERT_TRUE(driver_.Lift(0, 0, 0));  // over a taken cell: it flies back
    driver_.Drop();
    driver_.Advance(1.0);
    EXPECT_FALSE(Slot(0).IsTurning());
    EXPECT_EQ(Index(0), 20);
    EXPECT_EQ(Slot(0).block->gameObject().localRotation(), 0.f);
    EXPECT_EQ(Player().txtRotateCount->text, std::to_string(UserData::RotateTimes()));
    ASSERT_TRUE(driver_.TapSlot(0));  // and it still turns
    EXPECT_EQ(Index(0), 21);

    // Turned back by a tap on another piece while it spins.
    ASSERT_TRUE(driver_.Tap(&Slot(0).gameObject()));
    ASSERT_TRUE(Slot(0).IsTurning());
    ASSERT_TRUE(driver_.Tap(&Slot(1).gameObject()));
    driver_.Advance(1.0);
    EXPECT_FALSE(Slot(0).IsTurning());
    EXPECT_EQ(Index(0), 19);
    EXPECT_EQ(Slot(0).rotateCount, 0);
    EXPECT_EQ(Index(1), 28);
    ASSERT_TRUE(driver_.TapSlot(0));
    EXPECT_EQ(Index(0), 20);
}

TEST_F(ToolsTest, DraggingAnotherPieceGivesTheChargeBackAndTurnsTheFirstBack) {
    StartGame();
    Deal(19, 9, 0);
    UserData::RotateTimes(1);
    ASSERT_TRUE(driver_.TapSlot(0));
    ASSERT_EQ(UserData::RotateTimes(), 0);
    ASSERT_TRUE(driver_.Lift(1, 9, 9));  // does not fit there; the drag itself matters
    EXPECT_EQ(UserData::RotateTimes(), 1);
    EXPECT_FALSE(Player().UseRotate());
    EXPECT_EQ(Index(0), 19);
    EXPECT_FALSE(driver_.Drop());
}

TEST_F(ToolsTest, ATurnedPieceTurnsBackWithAQuarterSpinBeforeTheOriginalGrowsIn) {
    StartGame();
    Deal(19, 9, 0);
    ASSERT_TRUE(driver_.TapSlot(0));
    driver_.Advance(0.2);
    ASSERT_EQ(Index(0), 20);
    Slot(0).ResetRotate();
    // Mid-spin the turned piece is still there, a part of the way to +90 degrees.
    driver_.RunFrames(3);
    EXPECT_EQ(Index(0), 20);
    const float mid = Slot(0).block->gameObject().localRotation();
    EXPECT_GT(mid, 0.f);
    EXPECT_LT(mid, 90.f);
    EXPECT_TRUE(Slot(0).IsTurning());
    // Then the original shape, upright, grows from nothing.
    driver_.RunFrames(4);
    EXPECT_EQ(Index(0), 19);
    EXPECT_EQ(Slot(0).block->gameObject().localRotation(), 0.f);
    EXPECT_LT(Slot(0).block->gameObject().localScale().x, 1.f);
    driver_.Advance(0.2);
    EXPECT_EQ(Slot(0).block->gameObject().localScale().x, 1.f);
    EXPECT_FALSE(Slot(0).IsTurning());
}

TEST_F(ToolsTest, PlacingTheTurnedPieceSpendsTheCharge) {
    StartGame();
    Deal(1, 9, 0);  // horizontal domino turns upright
    UserData::RotateTimes(2);
    ASSERT_TRUE(driver_.TapSlot(0));
    ASSERT_EQ(Index(0), 2);
    ASSERT_TRUE(driver_.Place(0, 3, 3));
    EXPECT_EQ(UserData::RotateTimes(), 1);
    EXPECT_FALSE(Player().UseRotate());
    EXPECT_EQ(PuzzleDriver::BoardText()[33], '#');
    EXPECT_EQ(PuzzleDriver::BoardText()[43], '#');
}

TEST_F(ToolsTest, TapWithoutChargesPlaysTheHintInsteadOfTurning) {
    StartGame();
    Deal(19, 9, 0);
    UserData::RotateTimes(0);
    ASSERT_TRUE(driver_.TapSlot(0));
    EXPECT_EQ(Index(0), 19);
    EXPECT_EQ(CueCount("NoToolsButtonClick"), 1);
    EXPECT_TRUE(Player().IsNoToolsHintPlaying());
    EXPECT_TRUE(Player().helpHand->activeSelf());
    driver_.Advance(2.5);
    EXPECT_FALSE(Player().IsNoToolsHintPlaying());
    EXPECT_FALSE(Player().helpHand->activeSelf());
    // Pieces that cannot turn ignore taps entirely.
    Deal(18, 17, 0);
    ASSERT_TRUE(driver_.TapSlot(0));
    EXPECT_EQ(CueCount("NoToolsButtonClick"), 1);
}

TEST_F(ToolsTest, RefreshDealsANewHandForACharge) {
    StartGame();
    Deal(19, 9, 0);
    UserData::RotateTimes(1);
    ASSERT_TRUE(driver_.TapSlot(0));  // a charge in use is spent by the refresh, not given back
    const int used = UserData::UseRefreshTimes();
    Platform::instance().rng().seed(99);
    Tap("btn_refresh");
    EXPECT_EQ(UserData::RefreshTimes(), 2);
    EXPECT_EQ(UserData::UseRefreshTimes(), used + 1);
    EXPECT_EQ(UserData::RotateTimes(), 0);
    EXPECT_FALSE(Player().UseRotate());
    for (int s = 0; s < 3; ++s) EXPECT_GE(Index(s), 0);
    EXPECT_EQ(Slot(0).rotateCount, 0);
}

TEST_F(ToolsTest, EmptyToolsAskForAVideoThatSetsThreeWhenCompleted) {
    StartGame();
    struct Case {
        const char* button;
        const char* source;
        bool refresh;
    } cases[] = {{"btn_refresh", "RV_gamePlay_clickRefreshAdBtn", true},
                 {"btn_rotate", "RV_gamePlay_clickRotateAdBtn", false}};
    for (const auto& c : cases) {
        auto charges = [&] { return c.refresh ? UserData::RefreshTimes() : UserData::RotateTimes(); };
        auto set = [&](int v) { c.refresh ? UserData::RefreshTimes(v) : UserData::RotateTimes(v); };
        set(0);
        ads_.answer = ScriptedAds::Answer::Fail;
        Tap(c.button);
        EXPECT_EQ(ads_.requests.back(), c.source);
        EXPECT_EQ(charges(), 0);
        ads_.answer = ScriptedAds::Answer::Complete;
        Tap(c.button);
        EXPECT_EQ(charges(), 3);
        EXPECT_EQ(ads_.requests.size() % 2, 0u);
    }
    EXPECT_EQ(ads_.requests.size(), 4u);
}

TEST_F(ToolsTest, UndoPutsTheLastPlacementBackWhenAsked) {
    StartGame();
    std::vector<std::string> rows(10, "..........");
    rows[9] = "########..";
    SetBoard(rows);
    Deal(1, 19, 0);
    ASSERT_TRUE(driver_.Place(0, 9, 8));  // completes row 9
    ASSERT_EQ(Player().Score, 54);
    ASSERT_NE(UndoManager::ins, nullptr);
    ASSERT_TRUE(UndoManager::ins->IsRevocable());
    const int undos = UserData::UndoTimes();
    // The button itself only clicks: the placement stays, and so does its record.
    const int clicks = CueCount("ButtonClick");
    ButtonNamed("btn_undo")->gameObject().setActive(true);  // the layout keeps it hidden
    Tap("btn_undo");
    EXPECT_EQ(CueCount("ButtonClick"), clicks + 1);
    EXPECT_TRUE(UndoManager::ins->IsRevocable());
    EXPECT_EQ(Player().Score, 54);
    EXPECT_EQ(PuzzleDriver::BoardText().substr(90), "..........");
    EXPECT_EQ(UserData::UndoTimes(), undos);
    ASSERT_TRUE(UndoManager::ins->UndoGame());
    EXPECT_EQ(Player().Score, 0);
    EXPECT_EQ(PuzzleDriver::BoardText().substr(90), "########..");
    EXPECT_EQ(PuzzleDriver::State()["tray"], nlohmann::json({1, 19, 0}));
    EXPECT_EQ(UserData::UndoTimes(), undos - 1);
    EXPECT_EQ(Player().placeCount, 0);
    EXPECT_FALSE(UndoManager::ins->IsRevocable());
}

}  // namespace
}  // namespace corvel::test

namespace corvel::test {
namespace {

using RotateMarkerTest = ToolsTest;

TEST_F(RotateMarkerTest, RotateButtonFlashesTurnablePiecesAndACancelledUnfitPiecePulses) {
    StartGame();
    Deal(19, 18, 1);  // tee turns, the 3 x 3 square does not
    Tap("btn_rotate");
    EXPECT_TRUE(Slot(0).MarkerShown());
    EXPECT_FALSE(Slot(1).MarkerShown());
    EXPECT_TRUE(Slot(2).MarkerShown());
    driver_.Advance(0.6);  // two fades of 0.25 s, then back as it was: hidden
    EXPECT_FALSE(Slot(0).MarkerShown());
    EXPECT_FALSE(Slot(2).MarkerShown());
    // Holes at (r, 2r mod 10) and (1, 0): only an upright pair of cells is free.
    std::vector<std::string> rows(10, std::string(10, '#'));
    for (int r = 0; r < 10; ++r)
        rows[static_cast<std::size_t>(r)][static_cast<std::size_t>((2 * r) % 10)] = '.';
    rows[1][0] = '.';
    SetBoard(rows);
    Deal(19, 18, 1);  // dealt now, so the flat pair knows it does not fit
    ASSERT_FALSE(Slot(2).block->canPlace);
    EXPECT_FALSE(driver_.Place(2, 0, 0));
    EXPECT_TRUE(Slot(2).IsTurnMePulsing());
    // Turning it ends the pulse; the marker now says the piece is turned.
    ASSERT_TRUE(driver_.TapSlot(2));
    EXPECT_FALSE(Slot(2).IsTurnMePulsing());
    EXPECT_TRUE(Slot(2).MarkerShown());
    EXPECT_TRUE(Player().CheckForRestObjectPlacing(true));
    EXPECT_TRUE(Slot(2).MarkerShown());
}

}  // namespace
}  // namespace corvel::test
