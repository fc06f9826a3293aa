// The tutorial on the real play screen, driven by a finger through the input layer on the
// virtual clock, in each market, from a fresh data folder.
#include "puzzle/PuzzleRules.h"
#include "puzzle/TutorialBoards.h"
#include "puzzle/tutorial/TutorialFixture.h"

namespace corvel::test {
namespace {

constexpr const char* kMode = "classic";

class TutorialRoundTest : public TutorialTest {
  protected:
    // The cell the taught piece's reference cell must go to: the one placement that fills
    // exactly the step's empty guide cells.
    std::pair<int, int> TaughtAnchor(int step) {
        const TutorialStep& s = TutorialSteps::Get(step);
        const BoardBits occupied = Board().Occupancy();
        const Quadrel* piece = Slot(s.handSlot).block;
        if (!piece || !piece->shape) return {-1, -1};
        BoardBits anchors = PuzzleRules::FitAnchors(*piece->shape, occupied);
        while (anchors != 0) {
            const int a = board::LowestBit(anchors);
            anchors &= anchors - 1;
            if (PuzzleRules::PlacementCells(*piece->shape, a) == (s.GuideBits() & ~occupied))
                return {board::RowOf(a), board::ColumnOf(a)};
        }
        return {-1, -1};
    }

    // What the step shows, against the table. Boards and trays the table keeps are what the
    // last move left.
    void ExpectStepAsTabled(int step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const TutorialStep& s = TutorialSteps::Get(step);
        const BoardBits occupied = Board().Occupancy();
        const BoardBits board = s.board ? s.BoardBitsOrZero() : keptBoard_;
        EXPECT_TRUE(occupied == board) << "board\n" << BitsText(occupied) << "expected\n" << BitsText(board);
        EXPECT_EQ(Tray().Hand(), s.tray ? *s.tray : keptTray_);
        if (s.slotsOpen) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Slot(i).IsLocked(), !(*s.slotsOpen)[static_cast<std::size_t>(i)]) << "slot " << i;
        }
        const BoardBits locked = s.LockedBits() & ~occupied;
        EXPECT_TRUE(Guide().LockedCells() == locked) << BitsText(Guide().LockedCells());
        EXPECT_TRUE(CellsWithoutTouchArea() == locked) << BitsText(CellsWithoutTouchArea());
        EXPECT_TRUE(Guide().GuideCells() == (s.GuideBits() & ~occupied)) << BitsText(Guide().GuideCells());
        EXPECT_TRUE(Guide().HandShown());
        const bool tapping = s.hand == TutorialHand::TapRefresh || s.hand == TutorialHand::TapSlot;
        EXPECT_EQ(Guide().HandTapping(), tapping);
        EXPECT_EQ(Guide().RefreshPulsing(), s.hand == TutorialHand::TapRefresh);
        auto* refresh = RefreshButton()->getComponent<Button>();
        auto* rotate = Player().btn_rotate.get()->getComponent<Button>();
        EXPECT_EQ(refresh->interactable, step == 2);
        EXPECT_FALSE(rotate->interactable);
        EXPECT_EQ(Player().GetGameState(), GameState::Help);
        EXPECT_TRUE(Guide().btnTutorialsBg->activeInHierarchy());
        ASSERT_NE(SkipButton(), nullptr);
        EXPECT_TRUE(SkipButton()->activeInHierarchy());
    }

    // Makes the move the step teaches.
    void PlayTaughtMove(int step) {
        SCOPED_TRACE("playing step " + std::to_string(step));
        const TutorialStep& s = TutorialSteps::Get(step);
        switch (s.advancedBy) {
            case TutorialAdvance::Clearing: {
                const auto [row, col] = TaughtAnchor(step);
                ASSERT_GE(row, 0) << "no placement fills the guide cells";
                std::string error;
                ASSERT_TRUE(driver_.Place(s.handSlot, row, col, &error)) << error;
                EXPECT_GT(Player().LastClearing().lines, 0);
                break;
            }
            case TutorialAdvance::RefreshButton: {
                const int charges = UserData::RefreshTimes();
                ASSERT_TRUE(driver_.Tap(RefreshButton()));
                EXPECT_EQ(UserData::RefreshTimes(), charges - 1);
                break;
            }
            case TutorialAdvance::TurningPiece: {
                const int before = Slot(s.handSlot).block->blockIndex;
                ASSERT_TRUE(driver_.TapSlot(s.handSlot));
                driver_.RunFrames(2);
                ASSERT_NE(Slot(s.handSlot).block, nullptr);
                EXPECT_EQ(Slot(s.handSlot).block->blockIndex,
                          Slot(s.handSlot).block->nextRotateQuadrel >= 0
                              ? PuzzleRules::TurnedIndex(Tray().blockList, before, 1)
                              : before);
                break;
            }
        }
        keptBoard_ = Board().Occupancy();
        keptTray_ = Tray().Hand();
    }

    // From the start of the launch, the taught moves up to the set-up of `step`.
    void PlayTo(int step) {
        for (int k = TutorialSteps::ResumeStep(UserData::HelpStep()); k < step; ++k) {
            ASSERT_TRUE(WaitForStep(k)) << "step " << k << " not reached";
            PlayTaughtMove(k);
            if (HasFatalFailure()) return;
        }
        ASSERT_TRUE(WaitForStep(step)) << "step " << step << " not reached";
    }

    // The tutorial is over: the round plays from scratch with a normal hand.
    void ExpectEndedIntoPlay() {
        ASSERT_TRUE(WaitForEnd());
        EXPECT_EQ(UserData::HelpStep(), 8);
        EXPECT_EQ(Player().GetGameState(), GameState::Play);
        EXPECT_EQ(Player().BestScore, 0);
        EXPECT_EQ(UserData::GetBestScoreByGameMode(kMode), 0);
        EXPECT_EQ(Player().Score, 0);
        EXPECT_TRUE(Board().Occupancy() == 0) << BitsText(Board().Occupancy());
        for (int i = 0; i < 3; ++i) {
            EXPECT_NE(Slot(i).block, nullptr) << "slot " << i;
            EXPECT_FALSE(Slot(i).IsLocked()) << "slot " << i;
        }
        EXPECT_EQ(Tray().refreshMode, I18NManager::area == Area::USD ? QuadrelRefreshMode::AnyEmpty
                                                                     : QuadrelRefreshMode::WaitAllEmpty);
        EXPECT_TRUE(Guide().LockedCells() == 0);
        EXPECT_TRUE(CellsWithoutTouchArea() == 0);
        EXPECT_TRUE(Guide().GuideCells() == 0);
        EXPECT_FALSE(Guide().HandShown());
        EXPECT_FALSE(Guide().RefreshPulsing());
        EXPECT_FALSE(Guide().btnTutorialsBg->activeInHierarchy());
        EXPECT_FALSE(Guide().tutorialsSkip->gameObject().activeInHierarchy());
        EXPECT_TRUE(RefreshButton()->getComponent<Button>()->interactable);
        EXPECT_TRUE(Player().btn_rotate.get()->getComponent<Button>()->interactable);
        EXPECT_EQ(RefreshButton()->localScale().x, 1.f);
    }

    BoardBits keptBoard_ = 0;
    HandIndices keptTray_{-1, -1, -1};
};

class TutorialInMarket : public TutorialRoundTest, public ::testing::WithParamInterface<Market> {};

TEST_P(TutorialInMarket, TheTaughtMovesFinishTheTutorialIntoANormalRound) {
    UseMarket(GetParam());
    UserData::SetBestScoreByGameMode(kMode, 300);  // the end sets it back to 0
    StartGame();
    ASSERT_EQ(Player().GetGameState(), GameState::Help);
    const int steps = TutorialSteps::PlaysAllSteps(GetParam().area) ? 7 : 1;
    for (int step = 0; step < steps; ++step) {
        ASSERT_TRUE(WaitForStep(step))
            << "step " << step << " not reached; HelpStep " << UserData::HelpStep();
        // Step 6 has already written 7: an app closed now comes back at the refresh step.
        EXPECT_EQ(UserData::HelpStep(), step == 6 ? 7 : step);
        ExpectStepAsTabled(step);
        if (HasFatalFailure() || HasFailure()) return;
        PlayTaughtMove(step);
        if (HasFatalFailure()) return;
    }
    ExpectEndedIntoPlay();
    // The first step's tip was shown in the market's language.
    EXPECT_FALSE(tips_.empty());
}

INSTANTIATE_TEST_SUITE_P(Markets, TutorialInMarket,
                         ::testing::Values(Market{"US", Area::USD}, Market{"PH", Area::PHP},
                                           Market{"ID", Area::ID}),
                         [](const auto& info) { return std::string(AreaName(info.param.area)); });

TEST_F(TutorialRoundTest, ClosingDuringStepFiveResumesAtTheRefreshStep) {
    UseMarket({"PH", Area::PHP});
    StartGame();
    PlayTo(5);
    ASSERT_EQ(UserData::HelpStep(), 5);
    Relaunch();
    EXPECT_EQ(UserData::HelpStep(), 2);
    EXPECT_EQ(Player().GetGameState(), GameState::Help);
    keptBoard_ = 0;
    ASSERT_TRUE(WaitForStep(2));
    ExpectStepAsTabled(2);
    // And it can be finished from there.
    for (int step = 2; step <= 6; ++step) {
        ASSERT_TRUE(WaitForStep(step));
        PlayTaughtMove(step);
        if (HasFatalFailure()) return;
    }
    ExpectEndedIntoPlay();
}

TEST_F(TutorialRoundTest, StepSixWritesSevenOneSecondAfterItStartsAndAClosedAppResumesAtTwo) {
    UseMarket({"PH", Area::PHP});
    StartGame();
    PlayTo(5);
    PlayTaughtMove(5);
    ASSERT_FALSE(HasFatalFailure());
    // The moment step 6 is set up (its hand and guide cells appear at once).
    ASSERT_TRUE(driver_.RunUntil([] { return Tutorial::ins->StepShown() == 6; }, 5));
    EXPECT_EQ(UserData::HelpStep(), 6);
    EXPECT_TRUE(Slot(2).IsLocked());
    driver_.Advance(0.9);
    EXPECT_EQ(UserData::HelpStep(), 6);
    EXPECT_TRUE(Slot(2).IsLocked());
    driver_.Advance(0.15);
    EXPECT_EQ(UserData::HelpStep(), 7);
    EXPECT_FALSE(Slot(2).IsLocked());
    Relaunch();
    EXPECT_EQ(UserData::HelpStep(), 2);
    ASSERT_TRUE(WaitForStep(2));
}

// The refresh button answers as soon as the refresh step shows its tip (and, on a launch that
// resumes there, before the step has run): a press before the step has filled its board still
// leads to a step 3 that can be played.
class EarlyRefresh : public TutorialRoundTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EarlyRefresh, APressBeforeTheBoardIsFilledStillLeadsToAPlayableStepThreeSetUpOnce) {
    const bool resumed = GetParam();
    UseMarket({"PH", Area::PHP});
    StartGame();
    if (resumed) {
        PlayTo(5);
        ASSERT_FALSE(HasFatalFailure());
        Relaunch();
        ASSERT_EQ(UserData::HelpStep(), 2);
        ASSERT_TRUE(RefreshButton()->getComponent<Button>()->interactable);
    } else {
        PlayTo(1);
        PlayTaughtMove(1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(driver_.RunUntil(
            [] { return UserData::HelpStep() == 2 && RefreshButton()->getComponent<Button>()->interactable; },
            5));
    }
    ASSERT_TRUE(Board().Occupancy() == 0) << BitsText(Board().Occupancy());
    ASSERT_TRUE(driver_.Tap(RefreshButton()));
    ASSERT_EQ(UserData::HelpStep(), 3);
    keptBoard_ = TutorialBoards::Step2();
    ASSERT_TRUE(driver_.RunUntil([] { return Tutorial::ins->StepShown() == 3; }, 5));
    ExpectStepAsTabled(3);
    // The piece is taken up at once; the entry sequence still waiting on a resumed launch
    // must not deal the tray again under it.
    const auto [row, col] = TaughtAnchor(3);
    ASSERT_GE(row, 0);
    std::string error;
    ASSERT_TRUE(driver_.Lift(0, row, col, &error)) << error;
    driver_.Advance(1.5);
    ASSERT_TRUE(driver_.Drop());
    EXPECT_GT(Player().LastClearing().lines, 0);
    keptBoard_ = Board().Occupancy();
    keptTray_ = Tray().Hand();
    for (int step = 4; step <= 6; ++step) {
        ASSERT_TRUE(WaitForStep(step)) << "step " << step << "; HelpStep " << UserData::HelpStep();
        PlayTaughtMove(step);
        if (HasFatalFailure()) return;
    }
    ExpectEndedIntoPlay();
}

INSTANTIATE_TEST_SUITE_P(Launches, EarlyRefresh, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Resumed" : "FirstRun"; });

// The skip button of the player's market ends the tutorial from every step.
struct SkipCase {
    Market market;
    int step;
};

void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.market.country << " step " << c.step;
}

class SkipFromStep : public TutorialRoundTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(SkipFromStep, EndsTheTutorialWithBestZeroAndANormalHand) {
    UseMarket(GetParam().market);
    UserData::SetBestScoreByGameMode(kMode, 300);
    StartGame();
    PlayTo(GetParam().step);
    ASSERT_FALSE(HasFatalFailure());
    // Only the market's own button is there.
    const bool php = GetParam().market.area == Area::PHP;
    TutorialsSkip& skip = *Guide().tutorialsSkip;
    GameObject* mine = php ? skip.skipButtonPHP.get() : skip.skipButton.get();
    GameObject* other = php ? skip.skipButton.get() : skip.skipButtonPHP.get();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(SkipButton(), mine);
    ASSERT_TRUE(driver_.Tap(mine));
    ExpectEndedIntoPlay();
    // A placement now plays the normal round: no step comes back.
    driver_.Advance(2.0);
    EXPECT_EQ(UserData::HelpStep(), 8);
    EXPECT_EQ(Guide().StepShown(), -1);
}

INSTANTIATE_TEST_SUITE_P(Steps, SkipFromStep,
                         ::testing::Values(SkipCase{{"US", Area::USD}, 0}, SkipCase{{"ID", Area::ID}, 0},
                                           SkipCase{{"PH", Area::PHP}, 0}, SkipCase{{"PH", Area::PHP}, 1},
                                           SkipCase{{"PH", Area::PHP}, 2}, SkipCase{{"PH", Area::PHP}, 3},
                                           SkipCase{{"PH", Area::PHP}, 4}, SkipCase{{"PH", Area::PHP}, 5},
                                           SkipCase{{"PH", Area::PHP}, 6}),
                         [](const auto& info) {
                             return std::string(AreaName(info.param.market.area)) + "_step" +
                                    std::to_string(info.param.step);
                         });

// The clear of the taught move still counts a step when it ends after a skip; the record must
// still read "finished", not one past it.
TEST_F(TutorialRoundTest, SkipWhileTheTaughtMoveClearsLeavesTheTutorialFinished) {
    UseMarket({"PH", Area::PHP});
    StartGame();
    ASSERT_TRUE(WaitForStep(0));
    const auto [row, col] = TaughtAnchor(0);
    ASSERT_GE(row, 0);
    std::string error;
    ASSERT_TRUE(driver_.Lift(2, row, col, &error)) << error;
    Release(FingerFor(2, row, col));
    ASSERT_TRUE(driver_.RunUntil([] { return GamePlayer::ins->isEliminating; }, 2));
    const Vec2 skip = SkipButton()->worldCenter();
    Press(skip);
    Release(skip);
    ExpectEndedIntoPlay();
    driver_.Advance(2.0);
    EXPECT_EQ(UserData::HelpStep(), 8);
    EXPECT_EQ(Player().GetGameState(), GameState::Play);
}

TEST_F(TutorialRoundTest, ADropOnALockedCellIsRefusedAndTheGuideCellsAreMarkedAgain) {
    StartGame();
    ASSERT_TRUE(WaitForStep(0));
    const BoardBits guide = TutorialSteps::Get(0).GuideBits() & ~Board().Occupancy();
    ASSERT_TRUE(Guide().GuideCells() == guide);
    const BoardBits before = Board().Occupancy();
    const Vec2 start = Slot(2).gameObject().worldCenter();
    Press(start);
    Move(start + Vec2{0, 40});
    EXPECT_FALSE(Guide().HandShown()) << "a drag hides the hand";
    // Over the taught cell first: the preview takes the guide cells' place.
    Move(FingerFor(2, 9, 7));
    driver_.Advance(0.35);
    Move(FingerFor(2, 9, 7));
    EXPECT_TRUE(Guide().GuideCells() == 0);
    // Then over row 5, where the piece would fit but the cells are locked.
    ASSERT_TRUE(PuzzleRules::Fits(*Slot(2).block->shape, before, board::CellId(5, 7)));
    ASSERT_TRUE(Guide().IsCellLocked(5, 7));
    Move(FingerFor(2, 5, 7));
    EXPECT_TRUE(Guide().GuideCells() == 0);
    Release(FingerFor(2, 5, 7));
    driver_.WaitPlacementDone();
    driver_.Advance(0.5);
    EXPECT_TRUE(Board().Occupancy() == before) << BitsText(Board().Occupancy());
    ASSERT_NE(Slot(2).block, nullptr);
    EXPECT_EQ(Slot(2).block->blockIndex, TutorialSteps::Get(0).tray->at(2));
    EXPECT_TRUE(Guide().GuideCells() == guide) << BitsText(Guide().GuideCells());
    EXPECT_EQ(UserData::HelpStep(), 0);
    EXPECT_EQ(Player().TotalMoves, 0);
    // The taught drop still works afterwards.
    PlayTaughtMove(0);
    EXPECT_EQ(UserData::HelpStep(), 1);
}

TEST_F(TutorialRoundTest, TapsOutsideTheTaughtControlShowOneTipAtATime) {
    StartGame();
    ASSERT_TRUE(WaitForStep(0));
    const std::string tip = "Please follow the tutorial.";
    // The step's own tip is still up.
    ASSERT_EQ(tips_.size(), 1u);
    ASSERT_TRUE(Slot(0).IsLocked());
    ASSERT_TRUE(driver_.Tap(&Slot(0).gameObject()));
    EXPECT_EQ(TipCount(tip), 0);
    driver_.Advance(3.1);
    // A shut slot and the header both lie under the catcher.
    ASSERT_TRUE(driver_.Tap(&Slot(0).gameObject()));
    EXPECT_EQ(TipCount(tip), 1);
    ASSERT_TRUE(driver_.Tap(Player().header));
    EXPECT_EQ(TipCount(tip), 1) << "not while the first is showing";
    driver_.Advance(3.1);
    ASSERT_TRUE(driver_.Tap(Player().header));
    EXPECT_EQ(TipCount(tip), 2);
    // The board and the open slot are not caught.
    driver_.Advance(3.1);
    ASSERT_TRUE(driver_.Tap(&Slot(2).gameObject()));
    EXPECT_EQ(TipCount(tip), 2);
}

TEST_F(TutorialRoundTest, TheDraggingHandShowsTheMoveAndTheTappingHandThePress) {
    UseMarket({"PH", Area::PHP});
    StartGame();
    ASSERT_TRUE(driver_.RunUntil([] { return Tutorial::ins->StepShown() == 0; }, 10));
    GameObject& hand = *Guide().helpHand;
    Image& handImg = *hand.getComponent<Image>();
    const Vec2 slot = Slot(2).gameObject().worldCenter();
    const Vec2 cell = Board().CellWorld(*Board().At(9, 7));
    auto near = [](Vec2 a, Vec2 b) { return (a - b).length() < 2.f; };
    // One pass: 0.5 s wait, fade in 0.1 s, 0.3 s, move 1 s, 0.3 s, fade out 0.1 s, 2 s pause.
    driver_.Advance(0.4);
    EXPECT_TRUE(near(hand.worldPosition(), slot));
    EXPECT_FLOAT_EQ(handImg.color.a, 0.f);
    driver_.Advance(0.3);  // 0.7
    EXPECT_FLOAT_EQ(handImg.color.a, 1.f);
    EXPECT_TRUE(near(hand.worldPosition(), slot));
    driver_.Advance(0.7);  // 1.4: halfway along the move
    EXPECT_FALSE(near(hand.worldPosition(), slot));
    EXPECT_FALSE(near(hand.worldPosition(), cell));
    driver_.Advance(0.6);  // 2.0
    EXPECT_TRUE(near(hand.worldPosition(), cell));
    EXPECT_FLOAT_EQ(handImg.color.a, 1.f);
    driver_.Advance(0.4);  // 2.4
    EXPECT_FLOAT_EQ(handImg.color.a, 0.f);
    driver_.Advance(2.1);  // 4.5: the next pass starts over at the slot
    EXPECT_TRUE(near(hand.worldPosition(), slot));
    EXPECT_FLOAT_EQ(handImg.color.a, 0.f);
    EXPECT_TRUE(hand.activeInHierarchy());

    PlayTaughtMove(0);
    ASSERT_TRUE(WaitForStep(1));
    PlayTaughtMove(1);
    ASSERT_TRUE(driver_.RunUntil([] { return Tutorial::ins->StepShown() == 2; }, 10));
    GameObject& refresh = *RefreshButton();
    // The tapping hand sits on the refresh button with the ripple: 1.2 in 0.3 s, 0.2 s, 1 in 0.2 s.
    EXPECT_TRUE(near(hand.worldPosition(), refresh.worldCenter()));
    EXPECT_TRUE(Guide().spinHandTip->activeInHierarchy());
    EXPECT_TRUE(near(Guide().spinHandTip->worldPosition(), refresh.worldCenter()));
    EXPECT_FLOAT_EQ(handImg.color.a, 1.f);
    driver_.Advance(0.32);
    EXPECT_NEAR(hand.localScale().x, 1.2f, 0.01f);
    EXPECT_NEAR(refresh.localScale().x, 1.f, 0.01f) << "the pulse waits 0.5 s";
    driver_.Advance(0.4);  // 0.72
    EXPECT_NEAR(hand.localScale().x, 1.f, 0.01f);
    driver_.Advance(0.1);  // 0.82: the pulse has grown
    EXPECT_NEAR(refresh.localScale().x, 1.2f, 0.02f);
    driver_.Advance(0.3);  // 1.12: and shrunk back
    EXPECT_NEAR(refresh.localScale().x, 1.f, 0.02f);
    EXPECT_GT(hand.localScale().x, 1.1f);  // the second tap
}

}  // namespace
}  // namespace corvel::test
