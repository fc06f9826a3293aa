// Headless drawing: the draw list and the software renderer, on a scene shaped like the play
// screen and on the real play screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/ArtTable.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#include "sdl/SdlApp.h"
#include "sdl/render/RenderTestScene.h"

namespace corvel {
namespace {

using testing::BuildTestScene;
using testing::TestBoard;

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::reset();
        ArtTable::instance().ensureLoaded();
        installFigurePoses();
        installArtRecipes();
        Engine::instance().scene().setScreenSize({540, 960});
    }
    void TearDown() override { Engine::reset(); }

    SDL_Surface* draw() { return OffscreenRenderer::shared().render(Engine::instance().scene()); }
    // Keeps a picture of the test for a person to look at when CORVEL_RENDER_OUT is set.
    void keep(const std::string& name) {
        if (const char* dir = std::getenv("CORVEL_RENDER_OUT")) {
            std::string err;
            OffscreenRenderer::shared().savePng(Engine::instance().scene(),
                                                std::filesystem::path(dir) / (name + ".png"), err);
        }
    }
    // Screen rectangle of an object's own rectangle.
    static DrawClip screenBox(const GameObject& o) {
        return RenderList::bounds(RenderList::screenTransform(o.scene()) * o.worldMatrix(), o.localRect());
    }
};

TEST_F(RenderTest, DrawsTheBoardWhereTheLayoutPutsIt) {
    TestBoard tb = BuildTestScene();
    SDL_Surface* s = draw();
    ASSERT_NE(s, nullptr);
    keep("board");
    // Every cell's centre differs from the background just outside the board's frame.
    const std::uint32_t outside = PixelAt(s, 10, 480);
    std::set<std::uint32_t> colours;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const DrawClip b = screenBox(*tb.cell(r, c));
            const int cx = static_cast<int>((b.x0 + b.x1) / 2), cy = static_cast<int>((b.y0 + b.y1) / 2);
            EXPECT_NE(PixelAt(s, cx, cy), outside) << r << "," << c;
            colours.insert(PixelAt(s, cx, cy));
            // The gap between cells shows the board, not the cell.
            if (c < 9) {
                EXPECT_NE(PixelAt(s, static_cast<int>(b.x1) + 1, cy), PixelAt(s, cx, cy));
            }
        }
    EXPECT_LE(colours.size(), 3u) << "empty cells look alike";
}

}  // namespace
}  // namespace corvel
