// The play screen's automation ops, the controller's counters and back button, and whole
// simulated rounds with their invariants.
#include "app/game/PuzzleAutomation.h"
#include "app/game/PuzzleSimulation.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "puzzle/GameController.h"
#include "puzzle/PlayFixture.h"

namespace corvel::test {
namespace {

using AutomationTest = PlayTest;

// One round carries through all four ops, so their order matters: the saved data checked after the
// focus op depends on the piece put down by the place op.
TEST_F(AutomationTest, StatePlaceFocusBack) {
    StartGame();
    RegisterPuzzleAutomation();
    auto& ops = AutomationRegistry::instance();
    Deal(17, 9, 0);
    Json state = ops.handle({{"op", "state"}});
    EXPECT_EQ(state["ok"], true);
    EXPECT_EQ(state["state"], "Play");
    // The board reads row by row, ten characters to a row, so cell (row, col) sits at index row *
    // 10 + col. Index 10 below is therefore the start of row 1.
    EXPECT_EQ(state["board"], std::string(100, '.'));
    EXPECT_EQ(state["tray"], Json({17, 9, 0}));
    EXPECT_EQ(state["rotateCount"], Json({0, 0, 0}));
    EXPECT_EQ(state["placeCount"], 0);

    Json placed = ops.handle({{"op", "place"}, {"slot", 0}, {"row", 0}, {"col", 0}});
    EXPECT_EQ(placed["placed"], true);
    // Two points per cell and no line cleared: the piece covers a 2x2 square, so 4 * 2 = 8.
    EXPECT_EQ(placed["score"], 8);
    EXPECT_EQ(placed["board"].get<std::string>().substr(0, 2), "##");
    EXPECT_EQ(placed["board"].get<std::string>().substr(10, 2), "##");
    // A well-formed move that the board refuses comes back in "placed". A slot outside 0..2 or of
    // the wrong type fails the whole request through "ok".
    EXPECT_EQ(ops.handle({{"op", "place"}, {"slot", 1}, {"row", 0}, {"col", 0}})["placed"], false);
    EXPECT_EQ(ops.handle({{"op", "place"}, {"slot", 3}, {"row", 0}, {"col", 0}})["ok"], false);
    EXPECT_EQ(ops.handle({{"op", "place"}, {"slot", "x"}})["ok"], false);

    EXPECT_EQ(ops.handle({{"op", "focus"}, {"focused", false}})["ok"], true);
    EXPECT_EQ(UserData::GameState(), 1);
    // Each cell's entry is four characters long and ends in '#', so eight characters cover the
    // first two cells of row 0, both filled by the placement.
    EXPECT_EQ(UserData::GameData().substr(0, 8), "1|0#1|0#");
    // A string is refused, not converted to a bool.
    EXPECT_EQ(ops.handle({{"op", "focus"}, {"focused", "no"}})["ok"], false);
    EXPECT_EQ(ops.handle({{"op", "focus"}, {"focused", true}})["ok"], true);

    const Json back = ops.handle({{"op", "back"}});
    EXPECT_EQ(back["ok"], true);
    EXPECT_EQ(back["top"], "Quit-Confirm-Game");
    EXPECT_FALSE(Engine::instance().input().isEnabledNow());
}

TEST_F(AutomationTest, BackButtonOpensTheQuitScreenAndClosesOthers) {
    int made = 0;
    GameController::RegisterResource("UIScreens/Quit-Confirm-Game", [&made](GameObject* parent) {
        ++made;
        // The object's own name differs from the one checked below: the window on the stack must
        // carry the last part of the resource path.
        return Engine::instance().scene().createObject("QuitConfirm", parent);
    });
    StartGame();
    GameController& gc = *GameController::ins;
    ASSERT_EQ(gc.PeekWindow()->name(), "GamePlay");
    Engine::instance().input().pushBack();
    driver_.RunFrames(1);
    EXPECT_EQ(made, 1);
    ASSERT_NE(gc.PeekWindow(), nullptr);
    EXPECT_EQ(gc.PeekWindow()->name(), "Quit-Confirm-Game");
    // Outlasts the 0.5 s for which the first press keeps touches closed.
    driver_.Advance(0.6);
    Engine::instance().input().pushBack();  // any other screen on top is closed
    driver_.RunFrames(2);
    EXPECT_EQ(gc.PeekWindow()->name(), "GamePlay");
    // The builder holds a reference to the local counter, so it must not stay registered once this
    // test returns.
    GameController::RegisterResource("UIScreens/Quit-Confirm-Game", nullptr);
}

TEST_F(AutomationTest, BackOnThePlayScreenAsksBeforeQuitting) {
    StartGame();
    GameController& gc = *GameController::ins;
    // A failed ASSERT returns from the lambda only, not from the test, and it compiles here only
    // because the lambda returns void.
    auto answer = [&](const char* button) {
        Engine::instance().input().pushBack();
        // A single frame opens the window yet leaves its panel short of the centre, which the
        // negative x below relies on.
        driver_.RunFrames(1);
        GameObject* top = gc.PeekWindow();
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(top->name(), "Quit-Confirm-Game");
        // It slides in from the left over its dimming backdrop.
        EXPECT_LT(top->find("Panel")->anchoredPosition().x, 0.f);
        driver_.Advance(0.6);  // the back button closed touches for 0.5 s
        EXPECT_NEAR(top->find("Panel")->anchoredPosition().x, 0.f, 0.01f);
        ASSERT_TRUE(driver_.Tap(top->findDeep(button)));
        driver_.RunFrames(2);
    };
    answer("btn_no");
    EXPECT_EQ(gc.PeekWindow()->name(), "GamePlay");  // off the stack at once
    GameObject* leaving = Engine::instance().scene().find("Quit-Confirm-Game", false);
    ASSERT_NE(leaving, nullptr);  // sliding out to the right
    driver_.Advance(0.3);
    EXPECT_GT(leaving->find("Panel")->anchoredPosition().x, 0.f);
    // The closed window outlives its place on the stack by the length of its slide. It must be
    // gone about 0.5 s after the tap, before the next answer opens another.
    driver_.Advance(0.2);
    EXPECT_EQ(Engine::instance().scene().find("Quit-Confirm-Game", false), nullptr);
    EXPECT_FALSE(Engine::instance().quitRequested());
    answer("btn_yes");
    EXPECT_TRUE(Engine::instance().quitRequested());
}

TEST_F(AutomationTest, ControllerCountsPlayTime) {
    const int launches = UserData::LaunchCount();
    StartGame();
    EXPECT_EQ(UserData::LaunchCount(), launches + 1);
    GameController& gc = *GameController::ins;
    // The extra 0.05 s puts the clock just past the third whole second, so the counters don't hang
    // on frame rounding at the boundary.
    driver_.Advance(3.05);
    EXPECT_EQ(gc.RoundSecond, 3);
    EXPECT_EQ(gc.AdLastDuration, 3);
    Player().SetGameState(GameState::GameOver);
    driver_.Advance(2.0);
    EXPECT_EQ(gc.RoundSecond, 3);
    const int minutes = UserData::Task_MinutesOnline();
    // 3.05 + 2 + 56 = 61.05 s of play screen time, enough for one full minute but not two. The
    // online minutes go on counting after game over, while RoundSecond stays at 3.
    driver_.Advance(56.0);
    EXPECT_EQ(UserData::Task_MinutesOnline(), minutes + 1);
}

TEST_F(AutomationTest, SimulatedRoundsKeepTheInvariants) {
    struct Case {
        Area area;
        bool revive, rewardsOn;
        BotStrategy strategy;
    } cases[] = {{Area::USD, false, true, BotStrategy::Random},
                 {Area::ID, true, true, BotStrategy::Random},
                 {Area::PHP, false, true, BotStrategy::Greedy},
                 {Area::OTHER, true, false, BotStrategy::Random}};
    for (const auto& c : cases) {
        PuzzleSimulation sim;
        FullSimOptions options;
        // The fixed seed is shared by all four cases, so a failure can be replayed from the area
        // and round in its message.
        options.seed = 21;
        options.area = c.area;
        options.revive = c.revive;
        options.rewardsOn = c.rewardsOn;
        options.strategy = c.strategy;
        options.maxPlacements = 40;
        std::string error;
        ASSERT_TRUE(sim.Start(options, &error)) << error;
        for (int round = 0; round < 6; ++round) {
            const FullRoundFigures f = sim.PlayRound(round);
            ASSERT_EQ(f.violations, 0) << AreaName(c.area) << " round " << round << ": " << f.violation;
            EXPECT_GT(f.placements, 0);
            EXPECT_EQ(f.score, 2 * f.cellsPlaced + 50 * f.lines);
        }
    }
}

}  // namespace
}  // namespace corvel::test
