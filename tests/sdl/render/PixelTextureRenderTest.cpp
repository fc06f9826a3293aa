// Run-time pictures drawn by the software renderer (the screenshot path): pixels land where
// the raw image is, updates upload only what changed, and a mask cuts a picture away.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/ArtTable.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/PixelTexture.h"
#include "sdl/SdlApp.h"
#include "sdl/SdlRenderer.h"

namespace corvel {
namespace {

class PixelTextureRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::reset();
        ArtTable::instance().ensureLoaded();
        scene().setScreenSize({540, 960});
    }
    void TearDown() override { Engine::reset(); }
    Scene& scene() { return Engine::instance().scene(); }
    SDL_Surface* draw() { return OffscreenRenderer::shared().render(scene()); }
    std::int64_t uploaded() { return OffscreenRenderer::shared().renderer()->lastUploadedPixels(); }

    // A raw image filling the screen's centre 540 x 540 pixels (1080 x 1080 layout units).
    RawImage* square() {
        GameObject* o = scene().createObject("Raw");
        o->setSize({1080, 1080});
        return o->addComponent<RawImage>();
    }
    static std::uint32_t opaque(std::uint32_t rgb) { return 0xff000000u | rgb; }
};

// Within a few steps per channel: smooth scaling mixes a trace of the neighbouring texels in.
::testing::AssertionResult Near(std::uint32_t got, std::uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>((got >> shift) & 0xff), b = static_cast<int>((want >> shift) & 0xff);
        if (std::abs(a - b) > 8)
            return ::testing::AssertionFailure() << std::hex << "0x" << got << " is not near 0x" << want;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(PixelTextureRenderTest, DrawsPixelsAndUploadsOnlyWhatChanged) {
    RawImage* raw = square();
    // 2 x 2: red, green / blue, white.
    const std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    raw->pixels = PixelTexture::Create(2, 2, PixelFormat::Rgba8, px.data());
    SDL_Surface* s = draw();
    ASSERT_NE(s, nullptr);
    // Quadrant centres of the 540-pixel square that starts at y = 210.
    EXPECT_TRUE(Near(PixelAt(s, 135, 345), opaque(0xff0000)));
    EXPECT_TRUE(Near(PixelAt(s, 405, 345), opaque(0x00ff00)));
    EXPECT_TRUE(Near(PixelAt(s, 135, 615), opaque(0x0000ff)));
    EXPECT_TRUE(Near(PixelAt(s, 405, 615), opaque(0xffffff)));
    EXPECT_EQ(uploaded(), 4);

    draw();
    EXPECT_EQ(uploaded(), 0) << "nothing changed, nothing uploaded";

    const std::uint8_t yellow[4] = {255, 255, 0, 255};
    raw->pixels->update({1, 1, 1, 1}, yellow);
    s = draw();
    EXPECT_EQ(uploaded(), 1);
    EXPECT_TRUE(Near(PixelAt(s, 405, 615), opaque(0xffff00)));
    EXPECT_TRUE(Near(PixelAt(s, 135, 345), opaque(0xff0000)));
}

TEST_F(PixelTextureRenderTest, AMaskCutsThePictureAwayWhereItIsHigh) {
    RawImage* raw = square();
    raw->color = Color::rgb(0xff0000);
    const std::uint32_t background = PixelAt(draw(), 270, 100);
    // Plain red rectangle under a 4 x 4 mask whose left half is fully scratched.
    raw->mask = PixelTexture::Create(4, 4, PixelFormat::Alpha8);
    for (int y = 0; y < 4; ++y) {
        raw->mask->mutableRow(y)[0] = 255;
        raw->mask->mutableRow(y)[1] = 255;
    }
    raw->mask->markChanged(raw->mask->bounds());
    SDL_Surface* s = draw();
    EXPECT_EQ(PixelAt(s, 60, 480), background);
    EXPECT_EQ(PixelAt(s, 480, 480), opaque(0xff0000));

    // Scratching one more cell of the mask changes that cell on screen, nothing else.
    raw->mask->mutableRow(0)[3] = 255;
    raw->mask->markChanged({3, 0, 1, 1});
    s = draw();
    EXPECT_EQ(uploaded(), 1);
    EXPECT_EQ(PixelAt(s, 500, 230), background);
    EXPECT_EQ(PixelAt(s, 500, 700), opaque(0xff0000));
}

TEST_F(PixelTextureRenderTest, AMaskOverAnArtPictureKeepsTheArtWhereUntouched) {
    RawImage* raw = square();
    raw->texture = "cell_empty";
    const std::uint32_t art = PixelAt(draw(), 270, 480);
    raw->mask = PixelTexture::Create(8, 8, PixelFormat::Alpha8);
    const std::uint32_t background = PixelAt(draw(), 270, 100);
    EXPECT_EQ(PixelAt(draw(), 270, 480), art) << "an empty mask shows the picture";
    raw->mask->fill(255);
    EXPECT_EQ(PixelAt(draw(), 270, 480), background);
}

}  // namespace
}  // namespace corvel
