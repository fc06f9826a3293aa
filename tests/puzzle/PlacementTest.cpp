// Dragging and placing through the input layer, the preview, and the clearing that follows.
#include <algorithm>
#include <cctype>

#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "puzzle/BlockCell.h"
#include "puzzle/PlayFixture.h"
#include "puzzle/PuzzleLayout.h"
#include "puzzle/ShakeCamera.h"
#include "puzzle/Tutorial.h"

namespace corvel::test {
namespace {

// Drives pieces through the input layer on a built play scene and checks what a placement sets
// off. A typical test starts the game, lays out cells with SetBoard, deals pieces by index and
// places one through driver_, then reads the board text, the clearing report, the stored user data
// and the recorded events and cues. The score and the report can be read right after the drop,
// while sparks, shaking and item rewards need the clock advanced first. The second half uses the
// plain PlayTest fixture for gift boxes, special coins and a clear during the tutorial.
class PlacementTest : public PlayTest {
  protected:
    // Row 4 and column 6 full except their crossing.
    static std::vector<std::string> CrossBoard() {
        // Each of the two lines lacks the same cell, (4,6), so one single placed there completes
        // both in one move.
        std::vector<std::string> rows(10, "......#...");
        rows[4] = "######.###";
        return rows;
    }
    // Counts whatever is not '.', so cells shown as G, L or S count as filled along with '#'.
    static int Filled() {
        const std::string b = PuzzleDriver::BoardText();
        return static_cast<int>(std::count_if(b.begin(), b.end(), [](char c) { return c != '.'; }));
    }
};

TEST_F(PlacementTest, DragPlacesThePieceAndScoresTwoPerCell) {
    StartGame();
    Deal(17, 9, 0);  // square 2x2, bar of four, single
    std::string error;
    ASSERT_TRUE(driver_.Place(0, 4, 4, &error)) << error;
    const std::string board = PuzzleDriver::BoardText();
    // The board text is row by row, ten characters each: cell 54 is row 5, column 4. The square
    // placed at (4,4) therefore extends right and down from that cell.
    for (int cell : {44, 45, 54, 55}) EXPECT_EQ(board[static_cast<std::size_t>(cell)], '#') << cell;
    EXPECT_EQ(Filled(), 4);
    EXPECT_EQ(Player().Score, 8);
    EXPECT_EQ(Player().placeCount, 1);
    // The score is already stored after the move itself, with no focus change or end of round in
    // between.
    EXPECT_EQ(UserData::GetLastScoreByGameMode("classic"), 8);
    EXPECT_EQ(CueCount("BlockPlace"), 1);
    // Area USD refills the emptied slot at once, without a fit check.
    EXPECT_NE(Slot(0).block, nullptr);
}

// The board finds the cell under a point by its grid; the answer is the scene's collider
// query's, on the shared edges too, with the board moved off the grid, scaled and turned, and
// with one touch area switched off and one cell hidden.
TEST_F(PlacementTest, CellUnderAPointIsTheTopmostTouchAreaThere) {
    StartGame();
    QuadrelManager& board = Board();
    GameObject& view = board.gameObject();
    Scene& scene = Engine::instance().scene();
    // One cell loses its collider and the next its whole object. A lookup by grid arithmetic alone
    // would still find both, so CellAt has to take these states into account.
    board.BlockList[37].cell->gameObject().getComponent<BoxCollider2D>()->setEnabled(false);
    board.BlockList[38].cell->gameObject().setActive(false);
    struct Pose {
        Vec2 offset;
        float scale, degrees;
    };
    for (const Pose& pose : {Pose{{0, 0}, 1.f, 0.f}, Pose{{13.37f, -7.5f}, 1.f, 0.f}, Pose{{-3.f, 2.25f}, 1.1f, 0.f},
                             Pose{{0, 0}, 1.f, 3.f}}) {
        view.setAnchoredPosition(PuzzleLayout::kBoardCenter + pose.offset);
        view.setLocalScale(pose.scale);
        view.setLocalRotation(pose.degrees);
        // Read after the pose is applied, so the sample points move along with the board.
        const Vec2 centre = view.worldPosition();
        int found = 0;
        // From -544 to 544 in steps of 32 gives 35 points on each axis, 1225 for each pose.
        for (float x = -544; x <= 544; x += 32)
            for (float y = -544; y <= 544; y += 32) {
                const Vec2 p = centre + Vec2{x, y};
                GameObject* hit = Physics2D::firstAt(scene, p, 1u);
                // The topmost hit decides: when it is something other than a cell, the expected
                // answer is null, even if a cell lies beneath it.
                BlockCell* expected = hit && hit->tag() == "BlockCell" ? hit->getComponent<BlockCell>() : nullptr;
                ASSERT_EQ(board.CellAt(p), expected) << x << "," << y << " scale " << pose.scale;
                found += expected != nullptr;
            }
        // Guards against an empty comparison: if both lookups returned null everywhere, each
        // ASSERT_EQ above would still pass.
        EXPECT_GT(found, 800);
    }
}

TEST_F(PlacementTest, ScorePopupShowsThePointsForAMomentAndANewRoundStartsWithoutIt) {
    StartGame();
    Deal(17, 9, 0);
    GameObject& popup = Player().txtScorePopup->gameObject();
    ASSERT_TRUE(driver_.Place(0, 4, 4));
    EXPECT_TRUE(popup.activeInHierarchy());
    EXPECT_EQ(Player().txtScorePopup->text, "+8");
    driver_.Advance(GamePlayer::kScorePopupSeconds + 0.5);
    EXPECT_FALSE(popup.activeSelf());
    Deal(0, 9, 0);
    ASSERT_TRUE(driver_.Place(0, 0, 0));
    EXPECT_EQ(Player().txtScorePopup->text, "+2");
    EXPECT_TRUE(popup.activeSelf());
    // The "+2" popup has not run out its time here, so the restart itself has to hide it and clear
    // its text.
    Player().Restart_Game();
    EXPECT_FALSE(popup.activeSelf());
    EXPECT_EQ(Player().txtScorePopup->text, "");
}

TEST_F(PlacementTest, PlacementsReportTheirEventsAndTheFirstFiveOfTheFirstGame) {
    StartGame();
    const int played = UserData::play_game_times();
    for (int n = 1; n <= 6; ++n) {
        Deal(0, 0, 0);
        // The singles go to columns 1 to 6 of row 0, which never fills the row, so no clear mixes
        // into the events.
        ASSERT_TRUE(driver_.Place(0, 0, n));
        const nlohmann::json* place = LastEvent("blockPlace");
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(*place, nlohmann::json({{"event_scene", "gamePlay"},
                                          {"event_id", "PlaceBlock"},
                                          {"blockPlaceCount", n},
                                          {"game_count_total", played},
                                          {"game_count_current", 1}}));
        const nlohmann::json* first = LastEvent("NewUser_blockPlace");
        ASSERT_NE(first, nullptr);
        // At the sixth placement the latest new-user event still says 5, and the first-game flag
        // has been false since the fifth.
        EXPECT_EQ((*first)["blockPlaceCount"], std::min(n, 5));
        EXPECT_EQ(UserData::IsFirstPlayGame(), n < 5);
    }
    nlohmann::json first = *LastEvent("NewUser_blockPlace");
    // A date-time property in the analytics SDK's own form, on the game's clock.
    const std::string when = first["event_dateTime"].get<std::string>();
    // Seventeen fixed characters run down to the minute, then come two digits of seconds, a dot at
    // index 19 and three digits of milliseconds: 23 in all. Only the part from index 17 on may
    // vary with the frames run.
    const bool form = when.size() == 23 && when.starts_with("2026-03-01 10:00:") && when[19] == '.' &&
                      std::all_of(when.begin() + 17, when.end(), [](char c) {
                          // isdigit is undefined for negative values, which a plain char may hold,
                          // hence the cast.
                          return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0;
                      });
    EXPECT_TRUE(form) << when;
    // With the varying time checked and removed, the remaining fields can be compared exactly, so
    // an extra field would fail too.
    first.erase("event_dateTime");
    EXPECT_EQ(first, nlohmann::json({{"event_scene", "gamePlay"},
                                     {"event_id", "firstPlaceFiveBlock"},
                                     {"blockPlaceCount", 5}}));
}

// Every drag reports the first-drag flag with its value (true once, then false).
TEST_F(PlacementTest, EveryDragReportsTheFirstDragFlagWithItsValue) {
    std::vector<nlohmann::json> reported;
    // Hooked up before StartGame so that no report is missed; other property names are ignored.
    services_.setUserPropertyOnce = [&](const std::string& name, const nlohmann::json& v) {
        if (name == "first_dragblock") reported.push_back(v);
    };
    StartGame();
    for (int n = 0; n < 3; ++n) {
        Deal(0, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 0, n));
    }
    EXPECT_EQ(reported, (std::vector<nlohmann::json>{true, false, false}));
    EXPECT_FALSE(UserData::first_dragblock());
}

TEST_F(PlacementTest, PieceHalfOffTheBoardOrOnTakenCellsFliesBack) {
    StartGame();
    SetBoard({"..........", ".....#...."});
    Deal(9, 9, 0);
    // The position given to Place is not the left end of the bar, since (0,0) already hangs off
    // the left edge. The vertical five further down works alike: placed at row 7, it covers rows 5
    // to 9.
    struct Case {
        int row, col;
    } cases[] = {{0, 8}, {0, 0}, {1, 5}, {1, 4}};  // off the right, off the left, on a taken cell twice
    for (const auto& c : cases) {
        EXPECT_FALSE(driver_.Place(0, c.row, c.col)) << c.row << "," << c.col;
        driver_.Advance(0.5);  // the piece glides back and wobbles
        // A refused piece stays in its slot, which lets one deal serve all four cases.
        EXPECT_EQ(Slot(0).block->blockIndex, 9);
        EXPECT_EQ(Slot(0).block->gameObject().localScale().x, 1.f);
    }
    EXPECT_EQ(CueCount("CancelSelectedObject"), 4);
    EXPECT_EQ(Player().Score, 0);
    // The one filled cell is the one SetBoard put at (1,5); no refused drop left anything behind.
    EXPECT_EQ(Filled(), 1);
}

TEST_F(PlacementTest, PreviewLightsARowAndAColumnTogetherIncludingTheCrossing) {
    StartGame();
    SetBoard(CrossBoard());
    Deal(0, 0, 0);
    // Lift holds the piece over the cell without dropping it, the state in which the preview can
    // be seen.
    ASSERT_TRUE(driver_.Lift(0, 4, 6));
    const BlockData& crossing = *Board().At(4, 6);
    // The crossing is still empty and is shown through the piece's shadow, so its filledImg takes
    // the light sprite. The cells already filled in both lines are lit through their other two
    // images instead.
    EXPECT_TRUE(crossing.isShadow);
    EXPECT_EQ(crossing.filledImg->sprite, Board().lightImg);
    EXPECT_FALSE(crossing.baiMaoZhuaImg->activeSelf());
    EXPECT_TRUE(Slot(0).block->glows[0]->activeSelf());
    for (const BlockData* lit : {Board().At(4, 0), Board().At(4, 9), Board().At(0, 6), Board().At(9, 6)}) {
        EXPECT_TRUE(lit->baiMaoZhuaImg->activeSelf());
        EXPECT_EQ(lit->huiMaoZhuaImg->sprite, Board().lightImg);
    }
    // A neighbour outside both lines must stay unlit.
    EXPECT_FALSE(Board().At(3, 5)->baiMaoZhuaImg->activeSelf());
    ASSERT_TRUE(driver_.Drop());
}

TEST_F(PlacementTest, RowAndColumnAtOnceScoreAHundredShakeAndEmptyTheCrossingInBothWaves) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartGame();
    SetBoard(CrossBoard());
    Deal(0, 0, 0);
    const int moneyBefore = UserData::Money();
    ASSERT_TRUE(driver_.Place(0, 4, 6));
    const ClearingReport& report = Player().LastClearing();
    EXPECT_EQ(report.lines, 2);
    EXPECT_EQ(report.points, 100);
    // 100 for the two lines plus 2 for the single cell placed.
    EXPECT_EQ(Player().Score, 102);
    EXPECT_TRUE(report.shake);
    ASSERT_EQ(report.waves.size(), 2u);
    // Column 6 first, then row 4; both start at the placed cell and spread outwards.
    const std::vector<int> column = {46, 36, 56, 26, 66, 16, 76, 6, 86, 96};
    // At equal distance the lower index comes first: 45 before 47 here, 36 before 56 in the
    // column. Once the right side ends at 49, the left goes on alone with 42, 41, 40. Cell 46
    // opens both waves, so emptying it a second time must do no harm.
    const std::vector<int> row = {46, 45, 47, 44, 48, 43, 49, 42, 41, 40};
    EXPECT_EQ(report.waves[0], column);
    EXPECT_EQ(report.waves[1], row);
    EXPECT_EQ(Filled(), 0);
    // Each of the two lines pays 2..4.
    EXPECT_GE(UserData::Money() - moneyBefore, 4);
    EXPECT_LE(UserData::Money() - moneyBefore, 8);
    // The report's cash must equal what was really added to the stored money, not a separate roll.
    EXPECT_EQ(report.cash, UserData::Money() - moneyBefore);
    ShakeCamera* shake = Player().shakeCamera;
    ASSERT_NE(shake, nullptr);
    EXPECT_GT(shake->shakeSteps, 0);
    // By then the shake has to have switched itself off and put the viewport and camera back to
    // zero, or the view would stay displaced.
    driver_.Advance(0.6);
    EXPECT_FALSE(shake->enabled());
    EXPECT_EQ(shake->viewport.x, 0.f);
    EXPECT_EQ(Engine::instance().scene().cameraOffset().x, 0.f);
    EXPECT_FALSE(report.banner.empty());  // two lines: an encouraging banner
}

TEST_F(PlacementTest, OneLineScoresFiftyWithoutShakeAndPaysOneOrTwo) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartGame();
    std::vector<std::string> rows(10, "..........");
    rows[9] = "#########.";
    SetBoard(rows);
    Deal(0, 0, 0);
    const int moneyBefore = UserData::Money();
    ASSERT_TRUE(driver_.Place(0, 9, 9));
    EXPECT_EQ(Player().LastClearing().points, 50);
    EXPECT_FALSE(Player().LastClearing().shake);
    EXPECT_FALSE(Player().shakeCamera->enabled());
    EXPECT_TRUE(Player().LastClearing().banner.empty());
    const int paid = UserData::Money() - moneyBefore;
    EXPECT_GE(paid, 1);
    EXPECT_LE(paid, 2);
    // The first placement's cells were all cleared: no gift box for it.
    EXPECT_FALSE(Board().hasBox);
    EXPECT_EQ(PuzzleDriver::BoardText().find('G'), std::string::npos);
}

TEST_F(PlacementTest, FirstPlacementWithSurvivingCellsGetsAGiftBoxWhenRewardsAreOn) {
    for (bool rewardsOn : {false, true}) {
        RewardGiftSDK::Instance().isRewardOpen = rewardsOn;
        UserData::GameState(0);  // each pass starts afresh, not on the round the last one saved
        StartGame();
        // The square completes no line, so its four cells survive and one of them can carry the
        // box.
        Deal(17, 0, 0);
        ASSERT_TRUE(driver_.Place(0, 2, 2));
        const std::string board = PuzzleDriver::BoardText();
        EXPECT_EQ(std::count(board.begin(), board.end(), 'G'), rewardsOn ? 1 : 0);
        EXPECT_EQ(Board().hasBox, rewardsOn);
        Engine::reset();
    }
}

TEST_F(PlacementTest, ComboWindowDecidesTheBanner) {
    StartGame();
    std::vector<std::string> rows(10, "..........");
    rows[7] = rows[8] = rows[9] = "#########.";
    rows[0] = "#########.";
    SetBoard(rows);
    Deal(0, 10, 0);                       // single, vertical bar of four
    ASSERT_TRUE(driver_.Place(0, 0, 9));  // one line, window closed: no banner
    EXPECT_TRUE(Player().LastClearing().banner.empty());
    // The first clear opens the window but does not count as a continuation, which is why the next
    // clear within it shows "combo1".
    EXPECT_EQ(Player().continuityEliminateLineTimes, 0);
    // Within 5 s: three lines at once show the combo banner, not the three-line one.
    Deal(12, 0, 0);  // vertical five covering rows 5..9 of column 9
    // The piece fills column 9 in rows 5 to 9, but just rows 7, 8 and 9 had their other nine
    // cells. Row 0 is already cleared, so column 9 stays incomplete and the count is 3.
    ASSERT_TRUE(driver_.Place(0, 7, 9));
    EXPECT_EQ(Player().LastClearing().lines, 3);
    EXPECT_EQ(Player().LastClearing().banner, "combo1");
    // Five seconds after the last clear the window has closed: one line shows nothing.
    driver_.Advance(5.1);
    EXPECT_FALSE(Player().isContinuityEliminateLine);
    rows.assign(10, "..........");
    rows[3] = "#########.";
    SetBoard(rows);
    Deal(0, 0, 0);
    ASSERT_TRUE(driver_.Place(0, 3, 9));
    EXPECT_TRUE(Player().LastClearing().banner.empty());
}

TEST_F(PlacementTest, LightSpotClearedWithRewardsOffPaysCoinsOnly) {
    StartGame();
    ASSERT_TRUE(RewardGiftSDK::Instance().IsRewardClosed());
    std::vector<std::string> rows(10, "..........");
    rows[9] = "#########.";
    SetBoard(rows);
    // The nine filled cells are all in row 9, so wherever the spot lands, completing that row
    // clears it.
    Board().CreateLightSpotForQuadrel(1);
    driver_.Advance(1.2);
    std::string board = PuzzleDriver::BoardText();
    ASSERT_EQ(std::count(board.begin(), board.end(), 'L'), 1);
    Deal(0, 0, 0);
    const int coins = UserData::Coin();
    ASSERT_TRUE(driver_.Place(0, 9, 9));
    driver_.Advance(4.0);  // the sparks jump, wait and fly to the header
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_GT(UserData::Coin(), coins);
    // The exact amount is left open; it has to be a positive multiple of 5.
    EXPECT_EQ((UserData::Coin() - coins) % 5, 0);
    ASSERT_NE(LastEvent("TriggerReward"), nullptr);
    EXPECT_EQ((*LastEvent("TriggerReward"))["From"], "destory_lightspot");
}

TEST_F(PlacementTest, LastPieceWithOnePlaceLeftMarksIt) {
    I18NManager::area = Area::ID;  // hands refill only when all three slots are empty
    StartGame();
    std::vector<std::string> rows(10, std::string(10, '#'));
    for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
    // The diagonal hole at (0,0) gains a neighbour, giving the domino one place as dealt, and each
    // row and column keeps a hole until it is placed.
    rows[0][1] = '.';
    SetBoard(rows);
    Deal(-1, 1, -1);  // one horizontal domino left
    ASSERT_TRUE(Player().CheckForRestObjectPlacing(true));
    EXPECT_TRUE(Player().placeTipControler.isShowPlaceTip);
    // One entry for each cell the domino would cover, (0,0) and (0,1).
    ASSERT_EQ(Player().placeTipControler.curShowList.size(), 2u);
    const BlockData& a = *Board().At(0, 0);
    EXPECT_EQ(a.filledImg->sprite, PuzzleSprites::spBlockGuide);
    driver_.Advance(0.5);
    EXPECT_GT(a.tipImg->color.a, 0.2f);  // pulsing towards 1
    // The domino sits in the middle slot, number 1. No time is advanced afterwards, so the marks
    // have to vanish with the placement itself.
    ASSERT_TRUE(driver_.Place(1, 0, 0));
    EXPECT_FALSE(Player().placeTipControler.isShowPlaceTip);
    EXPECT_EQ(Board().At(0, 0)->tipImg->color.a, 0.f);
}

}  // namespace
}  // namespace corvel::test

namespace corvel::test {
namespace {

using BoardItemsTest = PlayTest;

TEST_F(BoardItemsTest, ASecondGiftBoxJoinsTheFirstAfterTwoMoreRequests) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    StartGame();
    SetBoard({"##########", "##########"});
    std::vector<BlockData*> cells;
    for (int c = 0; c < 10; ++c) cells.push_back(Board().At(0, c));
    auto boxes = [] {
        const std::string b = PuzzleDriver::BoardText();
        return std::count(b.begin(), b.end(), 'G');
    };
    Board().CreateGiftForQuadrel(cells);
    EXPECT_EQ(boxes(), 1);
    // With a box already on the board, this request is merely counted. The next one brings the
    // second box and sets the count back to 0.
    Board().CreateGiftForQuadrel(cells);
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(Board().reqBoxCount, 1);
    Board().CreateGiftForQuadrel(cells);
    EXPECT_EQ(boxes(), 2);
    EXPECT_EQ(Board().reqBoxCount, 0);
    EXPECT_EQ(CueCount("ShowGiftBox"), 2);
    // No free cell among the given ones: nothing.
    Board().hasBox = false;
    Board().CreateGiftForQuadrel({});
    EXPECT_EQ(boxes(), 2);
    // An item visual whose name is no pool is refused with the message.
    GameObject* stray = Engine::instance().scene().createObject("Stray");
    Board().DestroyItemForPool(stray, 0);
    EXPECT_TRUE(Logger::instance().contains("未匹配到指定到对象池：Stray"));
}

TEST_F(BoardItemsTest, ClearedGiftBoxOpensTheWheelAndSpecialCoinsGoToThePiggyBank) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    std::vector<TurnplateFrom> wheel;
    std::vector<int> piggy;
    int granted = 0;
    services_.turnplateShow = [&](TurnplateFrom from, Vec2 at, bool stage) {
        wheel.push_back(from);
        EXPECT_EQ(at, Vec2{});
        EXPECT_FALSE(stage);
    };
    services_.piggyCollectCoin = [&](int coins) { piggy.push_back(coins); };
    // Says yes to the first request and no to later ones, so three coins asked for below yield one
    // on the board.
    services_.piggyGenSpeCoin = [&] { return granted++ < 1; };
    StartGame();
    std::vector<std::string> rows(10, "..........");
    rows[9] = "#########.";
    SetBoard(rows);
    Board().CreateGiftForQuadrel({Board().At(9, 0)});
    Board().CreateSpeCoinForBlock({0, 0}, 3);  // the piggy bank grants one
    driver_.Advance(1.1);
    std::string board = PuzzleDriver::BoardText();
    // Index 90 is row 9, column 0, the cell handed to CreateGiftForQuadrel.
    EXPECT_EQ(board[90], 'G');
    EXPECT_EQ(std::count(board.begin(), board.end(), 'S'), 1);
    Deal(0, 0, 0);
    ASSERT_TRUE(driver_.Place(0, 9, 9));
    EXPECT_EQ(PuzzleDriver::BoardText().substr(90), "..........");
    // The flag falls with the clear itself, while the wheel and the piggy bank are checked after
    // two more seconds.
    EXPECT_FALSE(Board().hasBox);
    driver_.Advance(2.0);
    EXPECT_EQ(wheel, std::vector<TurnplateFrom>{TurnplateFrom::gamePlay_clear_blockGiftBox});
    EXPECT_EQ(piggy, std::vector<int>{100});
    ASSERT_NE(LastEvent("PiggyBank"), nullptr);
    EXPECT_EQ((*LastEvent("PiggyBank"))["From"], "destory_specoin");
}

TEST_F(BoardItemsTest, LineClearedInTheTutorialPaysNothingAndAdvancesTheStep) {
    RewardGiftSDK::Instance().isRewardOpen = true;
    UserData::HelpStep(5);  // an interrupted tutorial goes back to the refresh step
    std::string error;
    ASSERT_TRUE(BuildPuzzleScene(&error)) << error;
    // The scene is built by hand here because the tutorial has to be attached to the GamePlayer
    // object before the first frames run.
    Tutorial* tutorial = Tutorial::Build(*Engine::instance().scene().find("GamePlayer"));
    ASSERT_NE(tutorial, nullptr);
    driver_.RunFrames(3);
    ASSERT_EQ(Player().GetGameState(), GameState::Help);
    EXPECT_EQ(UserData::HelpStep(), 2);
    std::vector<std::string> rows(10, "..........");
    // The gap at column 3 is where the single goes, so the placement completes row 6.
    rows[6] = "###.######";
    SetBoard(rows);
    Deal(0, 13, 12);
    const int money = UserData::Money();
    const int before = tutorial->HelpStarts();
    ASSERT_TRUE(driver_.Place(0, 6, 3));
    EXPECT_EQ(UserData::HelpStep(), 3);
    EXPECT_EQ(tutorial->HelpStarts(), before + 1);
    EXPECT_EQ(UserData::Money(), money);
    // 2 for the placed cell and 50 for the line: the tutorial withholds the money but not the
    // score.
    EXPECT_EQ(Player().Score, 52);
    EXPECT_FALSE(Board().hasBox);  // no gift box at the first placement of the tutorial
}

}  // namespace
}  // namespace corvel::test
