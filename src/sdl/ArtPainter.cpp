#include "sdl/ArtPainter.h"

#include <algorithm>
#include <cmath>

namespace corvel {

bool ArtPainter::knowsRecipe(const std::string& draw) {
    return art::FindRecipe(draw) != nullptr;
}

void ArtPainter::paintRecipe(Pixmap& pm, float scale, const std::string& draw, const nlohmann::json& params,
                             Vec2 centre, Vec2 size) {
    const art::Recipe* recipe = art::FindRecipe(draw);
    if (!recipe) recipe = art::FindRecipe("panel");
    if (!recipe) return;  // no recipes installed: nothing to paint with
    art::Pen pen(pm, scale);
    (*recipe)(pen, params, centre, size);
}

Pixmap ArtPainter::paintSized(const ArtEntry& entry, int w, int h) {
    Pixmap pm(std::max(1, w), std::max(1, h));
    // The recipe fills a box of the drawn size: a stretched picture, painted sharp.
    const float sx = static_cast<float>(pm.w) / entry.size.x;
    paintRecipe(pm, sx, entry.draw, entry.params, {0, 0}, {entry.size.x, static_cast<float>(pm.h) / sx});
    return pm;
}

Pixmap ArtPainter::paint(const ArtEntry& entry, float scale) {
    const int w = std::max(1, static_cast<int>(std::lround(entry.size.x * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(entry.size.y * scale)));
    Pixmap pm(w, h);
    // The pen's unit scale follows the rounded pixel size so the picture fills it exactly.
    const float sx = static_cast<float>(w) / entry.size.x;
    paintRecipe(pm, sx, entry.draw, entry.params, {0, 0}, {entry.size.x, static_cast<float>(h) / sx});
    return pm;
}

}  // namespace corvel
