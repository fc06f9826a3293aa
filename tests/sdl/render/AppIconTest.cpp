// The app icon: one picture at every installed size, and the same shapes in its SVG.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "art/AppIcon.h"

namespace corvel {
namespace {

std::array<int, 4> PixelOf(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(AppIcon, EverySizeIsARoundedOpaqueTileOnATransparentSquare) {
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        SCOPED_TRACE(size);
        const Pixmap pm = PaintAppIcon(size);
        ASSERT_EQ(pm.w, size);
        ASSERT_EQ(pm.h, size);
        const auto rgba = pm.toRgba8();
        for (auto [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
            EXPECT_EQ(PixelOf(rgba, size, x, y)[3], 0) << x << "," << y;
        EXPECT_EQ(PixelOf(rgba, size, size / 2, size / 2)[3], 255);
        EXPECT_EQ(PixelOf(rgba, size, size / 2, size / 32 + 1)[3], 255);  // the tile's top edge
    }
}

TEST(AppIcon, ThePieceIsGoldAndTheCornerBlockTeal) {
    const auto rgba = PaintAppIcon(256).toRgba8();
    const struct {
        int x, y;
        std::array<int, 4> want;
    } cases[] = {
        {56, 200, {247, 182, 51, 255}},  // bottom-left block of the L, half way down its gradient
        {200, 56, {55, 195, 178, 255}},  // top-right teal block
    };
    for (const auto& c : cases) {
        const auto got = PixelOf(rgba, 256, c.x, c.y);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.want[k], 1) << c.x << "," << c.y << " channel " << k;
    }
}

TEST(AppIcon, TheSvgDrawsEveryShapeWithItsColours) {
    const std::string svg = AppIconSvg();
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    std::size_t rects = 0;
    for (auto at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) ++rects;
    EXPECT_EQ(rects, AppIconShapes().size());
    for (const char* colour : {"#4a3fb4", "#ffd24a", "#f09a1c", "#4fe3cf", "#1fa396"})
        EXPECT_NE(svg.find(colour), std::string::npos) << colour;
    // The tile fills the square but for its margin: 8 units each side of 256.
    EXPECT_NE(svg.find("<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"52\""), std::string::npos);
}

}  // namespace
}  // namespace corvel
