#pragma once
// The art painter: draws the art table's pictures with their recipes (installed by the game's
// art) at any resolution, into RGBA pixels.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/ArtPen.h"
#include "engine/ArtTable.h"
#include "engine/Math2D.h"

namespace corvel {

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
