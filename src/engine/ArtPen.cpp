#include "engine/ArtPen.h"

#include <cmath>
#include <map>

namespace corvel {
namespace {

// A premultiplied pixel's colour back to straight colour, greyed if asked.
void Straight(const float* q, bool grey, float& r, float& g, float& b) {
    r = g = b = 0;
    if (q[3] > 1e-5f) {
        r = q[0] / q[3];
        g = q[1] / q[3];
        b = q[2] / q[3];
    }
    if (grey) r = g = b = 0.3f * r + 0.59f * g + 0.11f * b;
}

}  // namespace

std::vector<std::uint8_t> Pixmap::toRgba8(bool grey) const {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w * h * 4));
    for (std::size_t i = 0; i < static_cast<std::size_t>(w * h); ++i) {
        const float* q = &px[i * 4];
        const float a = q[3];
        float r, g, b;
        Straight(q, grey, r, g, b);
        auto to8 = [](float v) { return static_cast<std::uint8_t>(std::lround(art::clamp01(v) * 255.f)); };
        out[i * 4 + 0] = to8(r);
        out[i * 4 + 1] = to8(g);
        out[i * 4 + 2] = to8(b);
        out[i * 4 + 3] = to8(a);
    }
    return out;
}

std::vector<std::uint32_t> Pixmap::toArgb32(bool grey, bool& opaque) const {
    // The bytes toRgba8 gives, in one pass: for x in 0..255, x + 0.5 is exact in a double, so
    // its floor rounds as lround does, without the library call per channel.
    auto to8 = [](float v) {
        return static_cast<std::uint32_t>(std::floor(static_cast<double>(art::clamp01(v) * 255.f) + 0.5));
    };
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
    std::uint32_t alphas = 0xff;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float* q = &px[i * 4];
        const float a = q[3];
        float r, g, b;
        Straight(q, grey, r, g, b);
        const std::uint32_t a8 = to8(a);
        alphas &= a8;
        out[i] = (a8 << 24) | (to8(r) << 16) | (to8(g) << 8) | to8(b);
    }
    opaque = alphas == 0xff;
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
