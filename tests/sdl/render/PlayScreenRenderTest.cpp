// Screenshots of the real play screen, headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/ArtTable.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#include "engine/Selectable.h"
#include "puzzle/GameOver.h"
#include "puzzle/GameOver_Revive.h"
#include "puzzle/PlayFixture.h"
#include "sdl/SdlApp.h"

namespace corvel::test {
namespace {

// Each test plays a round of the real game through driver_, takes a picture with Shot and then
// samples its pixels, using ScreenBox to find where an object lies in that picture. SetUp adds the
// art table, figure poses and art recipes to the game fixture's own set-up.
class PlayScreenRender : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        ArtTable::instance().ensureLoaded();
        installFigurePoses();
        installArtRecipes();
    }
    // Sets the screen to 540 x 960 before drawing, so pixel positions from two shots in one test
    // can be compared. A PNG is written as well when keepAs is given and CORVEL_RENDER_OUT names a
    // folder; the returned surface is the same either way.
    SDL_Surface* Shot(const char* keepAs = nullptr) {
        Engine::instance().scene().setScreenSize({540, 960});
        SDL_Surface* s = OffscreenRenderer::shared().render(Engine::instance().scene());
        if (keepAs)
            if (const char* dir = std::getenv("CORVEL_RENDER_OUT")) {
                std::string err;
                OffscreenRenderer::shared().savePng(
                    Engine::instance().scene(), std::filesystem::path(dir) / (std::string(keepAs) + ".png"),
                    err);
            }
        return s;
    }
    // Area ID, a round 4 points short of a best of 100, ended by a placement that leaves no fit;
    // 2.5 s later the revive offer stands.
    void EndRoundNearBest() {
        I18NManager::area = Area::ID;
        UserData::SetBestScoreByGameMode("classic", 100);
        StartGame();
        // The diagonal leaves a hole in every row and column, so no line is complete at the start.
        // The extra holes at (0,5) and (5,0) keep row 0 and column 0 open even once (0,0) and
        // (0,1) are filled, so filling those two cells clears nothing.
        std::vector<std::string> rows(10, std::string(10, '#'));
        for (int r = 0; r < 10; ++r) rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(r)] = '.';
        rows[0][1] = rows[0][5] = rows[5][0] = '.';
        SetBoard(rows);
        Deal(1, 18, 18);
        Player().Score = 96;
        ASSERT_TRUE(driver_.Place(0, 0, 0));
        driver_.Advance(2.5);
    }
};

TEST_F(PlayScreenRender, PlayScreenIsNotBlank) {
    StartGame();
    driver_.RunFrames(60);
    SDL_Surface* s = Shot("play");
    ASSERT_NE(s, nullptr);
    // Every seventh pixel is enough: a 540 x 960 picture gives 78 x 138 = 10764 samples. A blank
    // screen would give one colour, far below the 200 asked for.
    std::set<std::uint32_t> colours;
    for (int y = 0; y < s->h; y += 7)
        for (int x = 0; x < s->w; x += 7) colours.insert(PixelAt(s, x, y));
    EXPECT_GT(colours.size(), 200u);
}

// Screen rectangle of an object's own rectangle.
DrawClip ScreenBox(const GameObject& o) {
    // The matrices apply from right to left: the world matrix places the local rectangle in the
    // layout, then the screen transform turns that into pixels. The transform comes from the
    // scene, so call this after Shot has set the screen size.
    return RenderList::bounds(RenderList::screenTransform(o.scene()) * o.worldMatrix(), o.localRect());
}

// Copies the picture row by row, pixel (x, y) at index y * w + x, so it can still be compared
// after the next Shot.
std::vector<std::uint32_t> Pixels(const SDL_Surface* s) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w * s->h));
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) out[static_cast<std::size_t>(y * s->w + x)] = PixelAt(s, x, y);
    return out;
}

// A positive margin widens the box and a negative one shrinks it: for x from 100 to 140, a margin
// of -3 accepts 103 to 137 and a margin of 2 accepts 98 to 142.
bool Inside(const DrawClip& b, int x, int y, float margin) {
    return x >= b.x0 - margin && x <= b.x1 + margin && y >= b.y0 - margin && y <= b.y1 + margin;
}

TEST_F(PlayScreenRender, CellsAreDrawnWhereTheLayoutPutsThem) {
    StartGame();
    driver_.RunFrames(30);
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    GameObject* board = Board().gameObject().find("Block_0_0") ? &Board().gameObject() : nullptr;
    ASSERT_NE(board, nullptr);
    int drawn = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            GameObject* cell = board->find("Block_" + std::to_string(r) + "_" + std::to_string(c));
            ASSERT_NE(cell, nullptr);
            const DrawClip b = ScreenBox(*cell);
            const int cx = static_cast<int>((b.x0 + b.x1) / 2), cy = static_cast<int>((b.y0 + b.y1) / 2);
            // The middle of an empty cell and the gap just beside it differ: the cell is drawn there.
            drawn += PixelAt(s, cx, cy) != PixelAt(s, static_cast<int>(b.x1) + 1, cy);
        }
    // Each comparison adds 1 or 0, so 100 means that all 10 x 10 cells stand out from the pixel
    // beside them.
    EXPECT_EQ(drawn, 100);
}

TEST_F(PlayScreenRender, PlacedPieceChangesExactlyItsCells) {
    StartGame();
    Deal(0, 0, 0);  // single cells
    driver_.Advance(1.0);
    SDL_Surface* s = Shot();
    ASSERT_NE(s, nullptr);
    const auto before = Pixels(s);
    ASSERT_TRUE(driver_.Place(0, 4, 6));
    driver_.WaitPlacementDone();
    driver_.Advance(2.0);  // the smoke and the landing burst are over
    s = Shot("placed");
    const auto after = Pixels(s);
    // The comparison stays within the board's box, so changes in the tray or the score do not
    // count as strays.
    const DrawClip boardBox = ScreenBox(Board().gameObject());
    const DrawClip cell = ScreenBox(*Board().gameObject().find("Block_4_6"));
    int inCell = 0, cellPixels = 0, strays = 0;
    for (int y = static_cast<int>(boardBox.y0); y < static_cast<int>(boardBox.y1); ++y)
        for (int x = static_cast<int>(boardBox.x0); x < static_cast<int>(boardBox.x1); ++x) {
            const bool changed = before[static_cast<std::size_t>(y * s->w + x)] !=
                                 after[static_cast<std::size_t>(y * s->w + x)];
            // Pixels more than 3 inside the cell's edge must change, and those more than 2 outside
            // it must not. The band between is left out of both counts, as smoothed edges may go
            // either way.
            if (Inside(cell, x, y, -3)) {
                ++cellPixels;
                inCell += changed;
            } else if (changed && !Inside(cell, x, y, 2)) {
                ++strays;
            }
        }
    // More than 80 percent of the inner pixels must change, since a few may match by chance: out
    // of 1600, at least 1281.
    EXPECT_GT(inCell, cellPixels * 8 / 10);
    EXPECT_EQ(strays, 0);
}

TEST_F(PlayScreenRender, RevivePanelAppearsAtGameOver) {
    EndRoundNearBest();
    // A failed ASSERT inside the helper returns from the helper alone, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    GameObject* button = Engine::instance().scene().find("btn_revive", false);
    ASSERT_NE(button, nullptr) << "the revive offer is open";
    SDL_Surface* s = Shot("revive");
    const DrawClip b = ScreenBox(*button);
    // Samples on the vertical centre line, 70 percent of the way down the button: for y from 500
    // to 600 that is y = 570.
    const std::uint32_t p =
        PixelAt(s, static_cast<int>((b.x0 + b.x1) / 2), static_cast<int>(b.y0 + (b.y1 - b.y0) * 0.7f));
    const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, bl = p & 0xff;
    EXPECT_GT(g, r);  // the green revive button is on top
    EXPECT_GT(g, bl);
}

// The screens a round ends on and the quit question draw their own art: no stand-in picture
// and no title without its label.
TEST_F(PlayScreenRender, GameOverReviveAndQuitScreensHaveTheirArt) {
    EndRoundNearBest();
    if (HasFatalFailure()) return;
    Shot("revive_title");
    driver_.Advance(3.1);
    ASSERT_TRUE(driver_.Tap(&Player().revivePanel->btnNo->gameObject()));
    driver_.Advance(1.0);
    ASSERT_TRUE(Player().gameOverScreen->IsShown());
    // Stops waiting as soon as the screen reports its reveal done, and fails if the limit of 6.0
    // passes first.
    ASSERT_TRUE(driver_.RunUntil([] { return Player().gameOverScreen->Revealed(); }, 6.0));
    Shot("gameover_title");
    ASSERT_NE(Player().gameOverScreen->title, nullptr);
    EXPECT_NE(Player().gameOverScreen->title->find("tiao"), nullptr);
    EXPECT_NE(Player().revivePanel->gameObject().findDeep("Title")->find("tiao"), nullptr);
    // The back press goes in through the input queue, and the two frames let the game handle it
    // before the picture is taken.
    Engine::instance().input().pushBack();
    driver_.RunFrames(2);
    Shot("quit_question");
    // A missing part shows up in the log, so these checks come after the last Shot and cover the
    // quit question too.
    EXPECT_FALSE(Logger::instance().contains("has no \"tiao\""));
    EXPECT_FALSE(Logger::instance().contains("no picture named \"panel_bg\""));
    const ArtEntry* panel = ArtTable::instance().find("panel_bg");
    ASSERT_NE(panel, nullptr);
    // A guessed entry is one the table made up for an unknown name, so finding an entry is not
    // enough.
    EXPECT_FALSE(panel->guessed);
}

}  // namespace
}  // namespace corvel::test
