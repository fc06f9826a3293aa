// Headless drawing: the draw list and the software renderer, on a scene shaped like the play
// screen and on the real play screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/ArtTable.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#include "puzzle/FoxController.h"
#include "puzzle/FoxHead.h"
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

// The fox's head wobbles on an object of its own: the head picture turns with that object and
// the body stays as its pose has it.
TEST_F(RenderTest, TheFoxsHeadTurnsWithItsWobblingHeadObject) {
    FoxController* fox = FoxController::Build(&Engine::instance().scene().root());
    Engine::instance().runFrames(1);
    GameObject* head = fox->gameObject().find("Head");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->getComponent<FoxHead>(), nullptr);
    Engine::instance().advance(0.2);
    EXPECT_NEAR(head->localRotation(), 5.f, 0.5f) << "the wobble runs";
    auto angle = [&](std::string_view part) {
        RenderList list;
        list.build(Engine::instance().scene());
        for (const DrawItem& it : list.items())
            if (it.sprite && it.objectId == fox->gameObject().id() && it.sprite->starts_with(part))
                return std::atan2(it.xf.b, it.xf.a) * 57.2957795f;
        return 1000.f;
    };
    head->setLocalRotation(0.f);
    const float head0 = angle("fox_head"), body0 = angle("fox_body");
    ASSERT_LT(std::abs(head0), 999.f);
    head->setLocalRotation(5.f);
    EXPECT_NEAR(std::abs(angle("fox_head") - head0), 5.f, 0.01f);
    EXPECT_FLOAT_EQ(angle("fox_body"), body0);
}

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
