/*
 * Builds the icon once as a list of rounded boxes with vertical gradients, then renders that list
 * either into pixels or as SVG text. Both outputs walk the list in order, so earlier boxes lie
 * beneath later ones and the big tile has to stay first. Shapes use a centred, y-up square, which
 * the painter scales and the SVG writer converts to top-left, y-down coordinates.
 */
#include "art/AppIcon.h"

#include <cstdio>

namespace corvel {

namespace {

constexpr float kSide = 256;
constexpr float kCell = 64, kGap = 8;

// Centre of grid cell (column, row) of the 3x3 board, row 0 at the top.
Vec2 cellCentre(int column, int row) {
    // The pitch is 64 + 8 = 72, so columns sit at x = -72, 0, 72 and row 0 at y = +72. The outer
    // cells end at 104, 16 short of the tile's edge at 120.
    const float first = -(kCell + kGap);
    return {first + static_cast<float>(column) * (kCell + kGap),
            -first - static_cast<float>(row) * (kCell + kGap)};
}

std::vector<IconShape> makeShapes() {
    const Color tileTop = Color::rgb(0x4a3fb4), tileBottom = Color::rgb(0x1f1c5e);
    const Color empty = Color::rgb(0xffffff, 0.12f);
    const Color gold = Color::rgb(0xffd24a), goldDeep = Color::rgb(0xf09a1c);
    const Color teal = Color::rgb(0x4fe3cf), tealDeep = Color::rgb(0x1fa396);
    const Color shine = Color::rgb(0xffffff, 0.35f);
    std::vector<IconShape> shapes{{{0, 0}, {120, 120}, 52, tileTop, tileBottom}};
    // An L piece down the left and along the bottom, one teal block top right.
    const bool lPiece[3][3] = {{true, false, false}, {true, false, false}, {true, true, false}};
    const Vec2 half{kCell / 2, kCell / 2};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            const Vec2 c = cellCentre(column, row);
            const bool isTeal = row == 0 && column == 2;
            if (lPiece[row][column])
                shapes.push_back({c, half, 12, gold, goldDeep});
            else if (isTeal)
                shapes.push_back({c, half, 12, teal, tealDeep});
            else {
                shapes.push_back({c, half, 12, empty, empty});
                continue;
            }
            // A shine strip 12 high whose top edge is 7 below the block's top. Empty cells skip it
            // through the continue above.
            shapes.push_back({c + Vec2{0, kCell / 2 - 13}, {kCell / 2 - 9, 6}, 6, shine, shine});
        }
    return shapes;
}

// One gradient stop: colour and opacity attributes.
std::string svgStop(float offset, Color c) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "<stop offset=\"%g\" stop-color=\"#%02x%02x%02x\" stop-opacity=\"%.3g\"/>",
                  offset, static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                  static_cast<int>(c.b * 255 + 0.5f), c.a);
    return buf;
}

}  // namespace

const std::vector<IconShape>& AppIconShapes() {
    // Built on first use and shared afterwards, so returned references stay valid.
    static const std::vector<IconShape> shapes = makeShapes();
    return shapes;
}

Pixmap PaintAppIcon(int size) {
    Pixmap pm(size, size);
    art::Pen pen(pm, static_cast<float>(size) / kSide);
    for (const IconShape& s : AppIconShapes()) {
        const art::Paint paint = art::vgrad(s.top, s.bottom, s.centre.y + s.half.y, s.centre.y - s.half.y);
        pen.fill([s](Vec2 p) { return art::sdBox(p, s.centre, s.half, s.radius); }, paint, 0, 1,
                 s.centre - s.half, s.centre + s.half);
    }
    return pm;
}

std::string AppIconSvg() {
    std::string defs, body;
    char buf[512];
    int n = 0;
    for (const IconShape& s : AppIconShapes()) {
        const std::string id = "g" + std::to_string(n++);
        defs += "    <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">" +
                svgStop(0, s.top) + svgStop(1, s.bottom) + "</linearGradient>\n";
        // Moves the origin to the top-left corner and flips y. The top-left cell, centred at (-72,
        // 72) with half size 32, gets x = -72 - 32 + 128 = 24 and y = 128 - 72 - 32 = 24.
        std::snprintf(buf, sizeof buf,
                      "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"url(#%s)\"/>\n",
                      s.centre.x - s.half.x + kSide / 2, kSide / 2 - s.centre.y - s.half.y, s.half.x * 2,
                      s.half.y * 2, s.radius, id.c_str());
        body += buf;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
           "  <defs>\n" +
           defs + "  </defs>\n" + body + "</svg>\n";
}

}  // namespace corvel
