#pragma once
// The art painter: draws the game's pictures from their recipes in the art table, at any
// resolution, into straight RGBA pixels. Shapes are signed distance fields with one pixel of
// anti-aliasing, so every size comes out crisp.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ArtTable.h"
#include "engine/Math2D.h"

namespace corvel {

struct Pixmap {
    int w = 0, h = 0;
    std::vector<float> px;  // premultiplied RGBA, row-major, top row first
    Pixmap() = default;
    Pixmap(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width * height * 4), 0.f) {}
    // Straight-alpha 8-bit RGBA (R at the lowest address).
    std::vector<std::uint8_t> toRgba8(bool grey = false) const;
    // 0xAARRGGBB words (the renderers' own format); opaque tells whether every alpha is 255.
    std::vector<std::uint32_t> toArgb32(bool grey, bool& opaque) const;
};

class ArtPainter {
  public:
    // Paints the entry at `scale` pixels per layout unit (at least one pixel each way).
    static Pixmap paint(const ArtEntry& entry, float scale);
    // Paints the entry stretched to exactly w x h pixels.
    static Pixmap paintSized(const ArtEntry& entry, int w, int h);
    // Paints a recipe into a box of the given size (units) centred in the pixmap.
    static void paintRecipe(Pixmap& pm, float scale, const std::string& draw, const nlohmann::json& params,
                            Vec2 centre, Vec2 size);
    // Recipes the painter knows (for checking the table).
    static bool knowsRecipe(const std::string& draw);
};

}  // namespace corvel
