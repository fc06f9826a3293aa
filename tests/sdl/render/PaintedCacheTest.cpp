// Pictures kept for the next start: a second renderer reads back what the first painted and
// draws the same pixels; a file that does not read back is painted again; another build's
// pictures are not used.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "art/ArtRecipes.h"
#include "engine/ArtPen.h"
#include "engine/ArtTable.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "sdl/SdlRenderer.h"
#include "support/TestFolders.h"

namespace corvel {
namespace {

class PaintedCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::reset();
        ArtTable::instance().ensureLoaded();
        installArtRecipes();
        dir_ = testing::FreshFolder("painted");
        Scene& scene = Engine::instance().scene();
        scene.setScreenSize({270, 480});
        GameObject* o = scene.createObject("Back");
        o->stretchToParent();
        o->addComponent<Image>()->sprite = "scratch_screen_bg";
        GameObject* p = scene.createObject("Panel");
        p->setSize({720, 720});
        p->addComponent<Image>()->sprite = "logo";
        list_.build(scene);
    }
    void TearDown() override {
        Engine::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // One frame with a fresh renderer keeping its pictures for `build`: the pixels and stats.
    std::vector<std::uint32_t> Draw(const std::string& build, SdlRenderer::Stats& stats) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
        std::vector<std::uint32_t> px;
        {
            SdlRenderer renderer(r);
            renderer.keepPaintedIn(PaintedCache(dir_, build));
            renderer.draw(list_, SDL_Rect{0, 0, 270, 480});
            SDL_RenderPresent(r);
            stats = renderer.lastStats();
            const auto* words = static_cast<const std::uint32_t*>(s->pixels);
            px.assign(words, words + 270 * 480);
        }
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(s);
        return px;
    }
    std::filesystem::path dir_;
    RenderList list_;
};

TEST_F(PaintedCacheTest, TheNextStartReadsBackWhatThisOnePaintedAndDrawsTheSame) {
    SdlRenderer::Stats first, second, repaired, rebuilt;
    const auto painted = Draw("b1", first);
    ASSERT_GE(first.painted, 1);
    EXPECT_EQ(first.readBack, 0);
    const auto kept = Draw("b1", second);
    EXPECT_GE(second.readBack, 1);
    EXPECT_EQ(second.painted + second.readBack, first.painted);
    EXPECT_EQ(kept, painted);

    // A short file and a file of other pictures' pixels are painted again.
    std::vector<std::filesystem::path> files;
    for (const auto& f : std::filesystem::directory_iterator(dir_ / "b1")) files.push_back(f.path());
    ASSERT_FALSE(files.empty());
    std::filesystem::resize_file(files[0], std::filesystem::file_size(files[0]) - 4);
    EXPECT_EQ(Draw("b1", repaired), painted);
    EXPECT_EQ(repaired.painted, 1);

    // Another build starts anew and clears the old build's pictures away.
    EXPECT_EQ(Draw("b2", rebuilt), painted);
    EXPECT_EQ(rebuilt.readBack, 0);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "b1"));
}

// The one-pass conversion rounds each channel as lround does, on the halves too.
TEST(PixmapTest, ArgbWordsRoundEachChannelAsLround) {
    Pixmap pm(64, 64);
    for (std::size_t i = 0; i < pm.px.size(); i += 4) {
        const float a = static_cast<float>(i % 257) / 256.f;
        const float v = static_cast<float>((i / 4) % 511) / 510.f;  // halves of 1/255 among them
        pm.px[i + 0] = v * a;
        pm.px[i + 1] = std::nextafter(0.5f / 255.f, 1.f) * a;
        pm.px[i + 2] = (1.f - v) * a;
        pm.px[i + 3] = a;
    }
    for (bool grey : {false, true}) {
        bool opaque = true;
        const auto words = pm.toArgb32(grey, opaque);
        const auto bytes = pm.toRgba8(grey);
        ASSERT_EQ(words.size() * 4, bytes.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            const std::uint32_t want = (std::uint32_t{bytes[i * 4 + 3]} << 24) | (std::uint32_t{bytes[i * 4]} << 16) |
                                       (std::uint32_t{bytes[i * 4 + 1]} << 8) | bytes[i * 4 + 2];
            ASSERT_EQ(words[i], want) << i;
        }
        EXPECT_FALSE(opaque);
    }
}

}  // namespace
}  // namespace corvel
