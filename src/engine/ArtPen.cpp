/*
 * Turns a finished pixmap into 8-bit pixels and keeps the table of named drawing recipes. The
 * packed words are built from the byte version, so both outputs share one conversion and rounding.
 */
#include "engine/ArtPen.h"

#include <map>

namespace corvel {

std::vector<std::uint8_t> Pixmap::toRgba8(bool grey) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < static_cast<std::size_t>(w * h); ++i) {
        const float* q = &px[i * 4];
        const float a = q[3];
        float r = 0, g = 0, b = 0;
        // Colour is stored multiplied by alpha, so it is divided back out; (0.5, 0.5, 0.5, 0.5)
        // becomes 255, 255, 255, 128. Near zero alpha the division would blow up, so the pixel
        // stays black.
        if (a > 1e-5f) {
            r = q[0] / a;
            g = q[1] / a;
            b = q[2] / a;
        }
        if (grey) r = g = b = 0.3f * r + 0.59f * g + 0.11f * b;
        auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(art::clamp01(v) * 255.f)); };
        out[i * 4 + 0] = to8(r);
        out[i * 4 + 1] = to8(g);
        out[i * 4 + 2] = to8(b);
        out[i * 4 + 3] = to8(a);
    }
    return out;
}

std::vector<std::uint32_t> Pixmap::toArgb32(bool grey, bool& opaque) const {
    const auto bytes = toRgba8(grey);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
    // A pixmap with no pixels reports opaque.
    opaque = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* b = &bytes[i * 4];
        out[i] = (static_cast<std::uint32_t>(b[3]) << 24) | (static_cast<std::uint32_t>(b[0]) << 16) |
                 (static_cast<std::uint32_t>(b[1]) << 8) | b[2];
        opaque = opaque && b[3] == 255;
    }
    return out;
}

namespace art {

namespace {
thread_local std::map<std::string, Recipe> registry;
}  // namespace

// A second registration under one name replaces the recipe.
void RegisterRecipe(const std::string& name, Recipe recipe) {
    registry[name] = std::move(recipe);
}

const Recipe* FindRecipe(const std::string& name) {
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

}  // namespace art
}  // namespace corvel
