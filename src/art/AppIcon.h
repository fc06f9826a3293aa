#pragma once
// The app's icon: a corner of the board with a piece on it. One list of shapes paints at any
// size and writes as SVG, so the window icon, the installed PNGs and the scalable icon match.
#include <string>
#include <vector>

#include "engine/ArtPen.h"

namespace corvel {

// A rounded box on a 256-unit square centred on the origin, y up, filled top to bottom.
struct IconShape {
    Vec2 centre, half;
    float radius = 0;
    Color top, bottom;
};

const std::vector<IconShape>& AppIconShapes();
// size x size pixels, transparent outside the rounded tile.
Pixmap PaintAppIcon(int size);
// The same picture as a standalone SVG document.
std::string AppIconSvg();

}  // namespace corvel
