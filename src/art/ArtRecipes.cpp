/*
 * Paints the game's sprites from code: a table maps a recipe name to a function that takes a pen,
 * JSON parameters, a centre and a size. A recipe reads its colours and proportions with fallbacks,
 * then stacks fills from back to front, so reordering fills changes what is hidden. Shapes are
 * signed distance functions, negative inside, with y pointing up: min joins two shapes, max
 * intersects them, and subtracting a number grows one. The layers recipe looks other recipes up in
 * the same table to compose a sprite, and installArtRecipes registers the whole table with the art
 * engine.
 */
#include "art/ArtRecipes.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "engine/ArtPen.h"
#include "engine/Log.h"

namespace corvel {
namespace {

using nlohmann::json;
using namespace art;

// ---- Building blocks ----
void dropShadow(Pen& pen, Vec2 c, Vec2 half, float r, float spread, float alpha) {
    // The box is moved down by 0.6 of the spread, so the shadow shows mostly below its owner: a
    // spread of 10 drops it by 6. The spread is also passed to the fill as the softness of the
    // edge.
    pen.fill(
        [&](Vec2 p) {
            return sdBox(p, c + Vec2{0, -spread * 0.6f}, half, r);
        },
        solid(Color{0, 0, 0, alpha}), spread);
}

void roundedPanel(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    // The fallbacks chain: the bottom colour derives from the top one and the stroke from the
    // bottom one, so giving just "color" still yields a matching panel.
    const Color top = colorOf(p, "color", Color::rgb(0xfff8ee));
    const Color bottom = colorOf(p, "color2", shade(top, -0.12f));
    // An absolute length, not a fraction. A 100 x 40 panel falls back to 40 * 0.18 = 7.2.
    const float r = num(p, "radius", std::min(s.x, s.y) * 0.18f);
    const float sw = num(p, "stroke", 0);
    const Color sc = colorOf(p, "strokeColor", shade(bottom, -0.35f));
    const float shadow = num(p, "shadow", 0);
    Vec2 half = s * 0.5f;
    if (shadow > 0) {
        // The panel shrinks to make room for its shadow inside the sprite: a 100 x 40 panel with
        // shadow 6 goes from half size 50 x 20 to 44 x 14. Everything below works from this
        // reduced size.
        half = half - Vec2{shadow, shadow};
        dropShadow(pen, c, half, r, shadow, 0.35f);
    }
    // The stroke is a full box that the body then covers except for a band sw wide, so it must be
    // painted first.
    if (sw > 0) pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); }, solid(sc));
    const Vec2 in = half - Vec2{sw, sw};
    // The inner corner radius drops by the stroke width to keep both curves concentric. The clamp
    // handles a stroke wider than the radius: 7.2 - 10 becomes 0, not a negative radius.
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, std::max(0.f, r - sw)); },
             vgrad(top, bottom, c.y + in.y, c.y - in.y));
    if (flag(p, "gloss", false)) {
        // Half height 0.42 around a centre raised by 0.5 keeps the gloss between 0.08 and 0.92 of
        // the inner half height, clear of both the middle and the top edge.
        const Vec2 gh{in.x - 4 * pen.px() - in.y * 0.08f, in.y * 0.42f};
        pen.fill(
            [&](Vec2 q) {
                return sdBox(q, c + Vec2{0, in.y * 0.5f}, gh, std::max(0.f, r - sw) * 0.8f);
            },
            vgrad(Color{1, 1, 1, 0.32f}, Color{1, 1, 1, 0.04f}, c.y + in.y, c.y));
    }
    if (p.contains("inner")) {  // an inset well
        const float m = num(p, "inset", std::min(s.x, s.y) * 0.08f);
        const Color ic = colorOf(p, "inner", shade(bottom, -0.2f));
        const Vec2 ih = in - Vec2{m, m};
        // The well's gradient runs from dark at the top to its plain colour at the bottom, the
        // reverse of the panel's default, which makes it look sunken.
        pen.fill([&](Vec2 q) { return sdBox(q, c, ih, std::max(0.f, r - sw - m)); },
                 vgrad(shade(ic, -0.15f), ic, c.y + ih.y, c.y - ih.y));
    }
}

void button(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color base = colorOf(p, "color", Color::rgb(0x2ecc71));
    // Half the shorter side gives fully round ends, so a button without "radius" is a pill.
    const float r = num(p, "radius", std::min(s.x, s.y) * 0.5f);
    // The lip is given as a fraction of the height, while the radius is a length. At height 100
    // the default lip is 9 units.
    const float lip = s.y * num(p, "lip", 0.09f);
    Vec2 half = s * 0.5f - Vec2{pen.px(), pen.px()};
    // Dark outline, a deeper lip below, then the face with its gloss.
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); }, solid(shade(base, -0.55f)));
    // The outline is 3% of the height but at least one and a half pixels, so small buttons keep a
    // visible edge.
    const float bw = std::max(pen.px() * 1.5f, s.y * 0.03f);
    Vec2 in = half - Vec2{bw, bw};
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, r - bw); }, solid(shade(base, -0.3f)));
    // Taking half the lip off the half height and raising the centre by the same amount leaves the
    // top edge in place and lifts the bottom edge by a full lip. The darker box beneath shows
    // through there. With lip 0 the face covers that box completely.
    const Vec2 face{in.x, in.y - lip * 0.5f};
    const Vec2 fc = c + Vec2{0, lip * 0.5f};
    pen.fill([&](Vec2 q) { return sdBox(q, fc, face, r - bw); },
             vgrad(shade(base, 0.25f), shade(base, -0.06f), fc.y + face.y, fc.y - face.y));
    // Its radius equals its half height, so the gloss is a capsule. It reaches from 0.05 to 0.85
    // of the face's half height above the centre.
    const Vec2 gh{face.x - face.y * 0.25f, face.y * 0.4f};
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, fc + Vec2{0, face.y * 0.45f}, gh, gh.y);
        },
        vgrad(Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0.08f}, fc.y + face.y, fc.y));
}

void cell(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color base = colorOf(p, "color", Color::rgb(0x2a3468));
    // Here "radius" is a fraction of the shorter side, unlike in the panel and button recipes.
    const float r = std::min(s.x, s.y) * num(p, "radius", 0.16f);
    const Vec2 half = s * 0.5f - Vec2{s.x * 0.04f, s.y * 0.04f};
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); },
             vgrad(shade(base, -0.25f), shade(base, 0.06f), c.y + half.y, c.y - half.y));
    const float m = std::min(s.x, s.y) * 0.06f;
    // The face is inset by m and moved down by 0.4 m, so the darker surround is 1.4 m thick at the
    // top and 0.6 m at the bottom: 8.4 and 3.6 for a 100-unit cell. The uneven rim makes the cell
    // read as a hollow.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, -m * 0.4f}, half - Vec2{m, m}, r * 0.8f);
        },
        vgrad(base, shade(base, -0.08f), c.y + half.y, c.y - half.y));
}

void tile(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color base = colorOf(p, "color", Color::rgb(0x54a0ff));
    const float u = std::min(s.x, s.y);
    const float r = u * 0.16f;
    // The margin of 3% of the shorter side keeps the outline off the edge of the box.
    const Vec2 half = s * 0.5f - Vec2{u * 0.03f, u * 0.03f};
    // Outline and the lower bevel.
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); }, solid(shade(base, -0.5f)));
    const float bw = u * 0.035f;
    const Vec2 in = half - Vec2{bw, bw};
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, r * 0.9f); }, solid(shade(base, -0.25f)));
    // Upper bevel, lighter.
    const float bev = u * 0.09f;
    // Shortened by bev and raised by half of it, this box shares its top edge with the one beneath
    // and leaves a strip bev high uncovered at the bottom. For a 100-unit tile it spans -34.5 to
    // 43.5 over a box spanning -43.5 to 43.5, and the strip is the lower bevel.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, bev * 0.5f}, in - Vec2{0, bev * 0.5f}, r * 0.85f);
        },
        solid(shade(base, 0.35f)));
    // Face.
    const Vec2 face = in - Vec2{bev, bev};
    // The face is inset by bev on each side and nudged up a little, leaving the light bevel
    // visible around its top and sides.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, bev * 0.15f}, face, r * 0.6f);
        },
        vgrad(shade(base, 0.12f), shade(base, -0.08f), c.y + face.y, c.y - face.y));
    // Highlight: a soft gloss on the upper half and a bright corner spark.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, face.y * 0.45f}, {face.x * 0.86f, face.y * 0.36f}, r * 0.5f);
        },
        vgrad(Color{1, 1, 1, 0.38f}, Color{1, 1, 1, 0.05f}, c.y + face.y, c.y));
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{-face.x * 0.62f, face.y * 0.62f}, u * 0.06f);
        },
        solid(Color{1, 1, 1, 0.85f}), u * 0.02f);
    if (flag(p, "paw", false)) {  // the game's mark: a paw print pressed into the face
        const Vec2 pc = c + Vec2{0, -u * 0.06f};
        // The pad and four toes are joined with min, so the whole print is one shape that can be
        // filled twice at different offsets.
        auto paw = [&](Vec2 q) {
            float d = sdEllipse(q, pc + Vec2{0, -u * 0.05f}, {u * 0.14f, u * 0.11f});
            const float toes[4][2] = {{-0.16f, 0.08f}, {-0.06f, 0.16f}, {0.06f, 0.16f}, {0.16f, 0.08f}};
            for (auto& t : toes)
                d = std::min(d, sdEllipse(q, pc + Vec2{t[0] * u, t[1] * u}, {u * 0.05f, u * 0.06f}));
            return d;
        };
        // Adding to the sample point moves the shape the other way, so this pale copy lies
        // slightly lower. Painted before the dark print, it shows as a light lower edge, which
        // gives the pressed-in look.
        pen.fill([&](Vec2 q) { return paw(q + Vec2{0, u * 0.012f}); }, solid(Color{1, 1, 1, 0.25f}));
        pen.fill(paw, solid(shade(base, -0.18f).withAlpha(0.75f)));
    }
}

void glow(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::white());
    const float r = std::min(s.x, s.y) * 0.5f;
    // The core's radius as a fraction of the glow's; zero or less leaves the core out.
    const float core = num(p, "core", 0.15f);
    pen.fill(
        [&](Vec2 q) {
            // Scaling by the half sizes maps the box's inscribed ellipse to a unit circle, so the
            // result is zero on the ellipse. In a 200 x 100 box r is 50: a point 50 to the right
            // gives 0.5 * 50 - 50 = -25, and one 100 to the right gives 0.
            return len({(q.x - c.x) / (s.x * 0.5f), (q.y - c.y) / (s.y * 0.5f)}) * r - r;
        },
        radial(col, col.withAlpha(0), c, r), 0, 1);
    // The radial paint does the falloff; a small bright core on top.
    if (core > 0) pen.fill([&](Vec2 q) { return sdCircle(q, c, r * core); }, solid(col), r * core);
}

void outlineGlow(Pen& pen, const json& p, Vec2 c, Vec2 s) {  // line-complete highlight
    const Color col = colorOf(p, "color", Color::rgb(0xfff3a0));
    const float u = std::min(s.x, s.y);
    // The 8% margin leaves space for the soft halo painted next, which spreads past this box. The
    // brighter body then covers the halo's middle.
    const Vec2 half = s * 0.5f - Vec2{u * 0.08f, u * 0.08f};
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, u * 0.2f); }, solid(col.withAlpha(0.55f)), u * 0.12f);
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c, half - Vec2{u * 0.04f, u * 0.04f}, u * 0.16f);
        },
        vgrad(shade(col, 0.6f), col, c.y + half.y, c.y - half.y));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, half.y * 0.4f}, {half.x * 0.8f, half.y * 0.35f}, u * 0.1f);
        },
        solid(Color{1, 1, 1, 0.45f}));
}

void frame(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color rim = colorOf(p, "color", Color::rgb(0x6c5ce7));
    const Color inner = colorOf(p, "inner", Color::rgb(0x161b3d));
    // Radius and rim width are absolute when given and scale with the shorter side otherwise, so a
    // 400-unit frame gets 20 and 10.
    const float r = num(p, "radius", std::min(s.x, s.y) * 0.05f);
    const float w = num(p, "width", std::min(s.x, s.y) * 0.025f);
    // The margin of 0.6 of the rim width leaves some room for the shadow, whose softness is 0.8 of
    // that width.
    Vec2 half = s * 0.5f - Vec2{w * 0.6f, w * 0.6f};
    dropShadow(pen, c, half, r, w * 0.8f, 0.4f);
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); },
             vgrad(shade(rim, 0.35f), shade(rim, -0.25f), c.y + half.y, c.y - half.y));
    const Vec2 in = half - Vec2{w, w};
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, std::max(0.f, r - w)); }, solid(shade(inner, -0.3f)));
    // Inset a further quarter of the rim width, this fill leaves a thin dark line between rim and
    // well. With a rim of 10 the line is 2.5 wide.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c, in - Vec2{w * 0.25f, w * 0.25f}, std::max(0.f, r - w));
        },
        vgrad(inner, shade(inner, 0.05f), c.y + in.y, c.y - in.y));
}

void disc(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color base = colorOf(p, "color", Color::rgb(0x8e6cff));
    const float r = std::min(s.x, s.y) * 0.5f - pen.px();
    pen.fill([&](Vec2 q) { return sdCircle(q, c, r); }, solid(shade(base, -0.55f)));
    const float bw = std::max(pen.px() * 1.5f, r * 0.07f);
    pen.fill([&](Vec2 q) { return sdCircle(q, c, r - bw); }, solid(shade(base, -0.28f)));
    // The face's radius is smaller by 0.06 r and its centre is higher by the same amount, so the
    // top edges meet while a crescent 0.12 r thick stays dark at the bottom, the round counterpart
    // of the button's lip.
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{0, r * 0.06f}, r - bw - r * 0.06f);
        },
        vgrad(shade(base, 0.3f), shade(base, -0.05f), c.y + r, c.y - r));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{0, r * 0.45f}, {r * 0.6f, r * 0.32f});
        },
        vgrad(Color{1, 1, 1, 0.45f}, Color{1, 1, 1, 0.05f}, c.y + r * 0.8f, c.y + r * 0.1f));
}

void coin(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color gold = colorOf(p, "color", Color::rgb(0xffc83d));
    const float r = std::min(s.x, s.y) * 0.5f - pen.px();
    pen.fill([&](Vec2 q) { return sdCircle(q, c, r); }, solid(shade(gold, -0.55f)));
    // The edge disc sits low and the face painted after it sits high. The edge ends at -0.97 r and
    // the face at -0.85 r, so 0.12 r of darker gold shows below as the coin's thickness, while at
    // the top the face covers the edge.
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{0, -r * 0.04f}, r * 0.93f);
        },
        solid(shade(gold, -0.25f)));
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{0, r * 0.03f}, r * 0.88f);
        },
        vgrad(shade(gold, 0.35f), shade(gold, -0.05f), c.y + r, c.y - r));
    // The absolute value turns the disc's distance into distance from its outline, and subtracting
    // a half width makes a ring. With r = 100 the ring covers radii 64.5 to 71.5.
    pen.fill([&](Vec2 q) { return std::abs(sdCircle(q, c, r * 0.68f)) - r * 0.035f; },
             solid(shade(gold, -0.3f)));
    const auto star = starPoints(c + Vec2{0, -r * 0.02f}, r * 0.45f, r * 0.2f, 5);
    // The same star moved down by 0.04 r in dark gold. It has to come before the bright one, which
    // covers all but its lower edges.
    pen.fill([&](Vec2 q) { return sdPoly(q + Vec2{0, r * 0.04f}, star); }, solid(shade(gold, -0.4f)));
    pen.fill([&](Vec2 q) { return sdPoly(q, star); },
             vgrad(shade(gold, 0.5f), shade(gold, 0.05f), c.y + r * 0.45f, c.y - r * 0.4f));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-r * 0.35f, r * 0.45f}, {r * 0.22f, r * 0.12f});
        },
        solid(Color{1, 1, 1, 0.7f}), r * 0.05f);
}

void specialCoin(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    // The parameters are const, so the fallback colour goes into a copy. A colour set by the
    // caller is kept, and the other keys pass through to the plain coin.
    json q = p;
    if (!q.contains("color")) q["color"] = "#ff7ab6";
    coin(pen, q, c, s);
    const float r = std::min(s.x, s.y) * 0.5f;
    // Clear in the middle and faintly tinted at the rim, this veil leaves the star unchanged and
    // lights up the edge.
    pen.fill([&](Vec2 x) { return sdCircle(x, c, r); },
             radial(Color{1, 1, 1, 0}, Color{1, 0.9f, 1, 0.35f}, c, r), r * 0.1f);
}

void banknote(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color base = colorOf(p, "color", Color::rgb(0x2ecc71));
    const Color mark = colorOf(p, "mark", shade(base, 0.55f));
    const Vec2 half = s * 0.5f - Vec2{pen.px() * 2, pen.px() * 2};
    const float u = std::min(s.x, s.y);
    // A second note peeking out behind.
    pen.fill(
        [&](Vec2 q) {
            // The sample is taken relative to c before it is turned, so the box's centre is a
            // small offset, not c itself. Turning the sample by -8 degrees tilts the drawn note by
            // 8 degrees the opposite way.
            return sdBox(rot(q - c, -8) + Vec2{0, 0}, {u * 0.04f, u * 0.04f}, half * 0.92f, u * 0.1f);
        },
        solid(shade(base, -0.35f)));
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, u * 0.1f); }, solid(shade(base, -0.5f)));
    const Vec2 in = half - Vec2{u * 0.05f, u * 0.05f};
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, u * 0.07f); },
             vgrad(shade(base, 0.2f), shade(base, -0.1f), c.y + in.y, c.y - in.y));
    // An outline made from the absolute distance, 0.03 u wide in total, that follows the note's
    // edge at a constant inset.
    pen.fill(
        [&](Vec2 q) {
            return std::abs(sdBox(q, c, in - Vec2{u * 0.07f, u * 0.07f}, u * 0.05f)) - u * 0.015f;
        },
        solid(shade(base, -0.25f)));
    // Both radii come from the inner half height, so the medallion stays a circle however wide the
    // note is.
    pen.fill([&](Vec2 q) { return sdEllipse(q, c, {in.y * 0.62f, in.y * 0.62f}); }, solid(mark));
    pen.fill(
        [&](Vec2 q) {
            return std::abs(sdEllipse(q, c, {in.y * 0.62f, in.y * 0.62f})) - u * 0.02f;
        },
        solid(shade(base, -0.3f)));
    // The currency mark: an S-like stroke pair for dollars, a P for pesos, an R for rupiah.
    const std::string sym = p.value("symbol", std::string("usd"));
    const float k = in.y * 0.42f;
    const Color ink = shade(base, -0.45f);
    if (sym == "php") {
        pen.fill(
            [&](Vec2 q) {
                // A vertical stem, a half circle on its right from -90 to 90 degrees, and one bar
                // across that extends past both.
                return std::min({sdSegment(q, c + Vec2{-k * 0.35f, -k}, c + Vec2{-k * 0.35f, k}, k * 0.16f),
                                 sdArc(q, c + Vec2{0, k * 0.4f}, k * 0.5f, k * 0.3f, -90, 90),
                                 sdSegment(q, c + Vec2{-k * 0.75f, k * 0.55f}, c + Vec2{k * 0.75f, k * 0.55f},
                                           k * 0.08f)});
            },
            solid(ink));
    } else if (sym == "idr") {
        pen.fill(
            [&](Vec2 q) {
                // The same stem and bowl as the P, plus a diagonal leg running from the centre
                // down to the right.
                return std::min({sdSegment(q, c + Vec2{-k * 0.4f, -k}, c + Vec2{-k * 0.4f, k}, k * 0.16f),
                                 sdArc(q, c + Vec2{-k * 0.05f, k * 0.45f}, k * 0.5f, k * 0.3f, -90, 90),
                                 sdSegment(q, c + Vec2{0, 0}, c + Vec2{k * 0.55f, -k}, k * 0.16f)});
            },
            solid(ink));
    } else {
        pen.fill(
            [&](Vec2 q) {
                // Two arcs stacked so that they touch at c: the upper one has its centre 0.45 k
                // above with radius 0.45 k, the lower one mirrors it below. The first runs over
                // the top and left side, the second passes through 0 degrees along the bottom and
                // right side, and together they form the S. The last segment is the vertical bar.
                return std::min({sdArc(q, c + Vec2{0, k * 0.45f}, k * 0.45f, k * 0.28f, 20, 270),
                                 sdArc(q, c + Vec2{0, -k * 0.45f}, k * 0.45f, k * 0.28f, 200, 90),
                                 sdSegment(q, c + Vec2{0, -k * 1.15f}, c + Vec2{0, k * 1.15f}, k * 0.09f)});
            },
            solid(ink));
    }
    // The sheen comes last, so it also lightens the medallion and the top of the currency mark.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, in.y * 0.55f}, {in.x * 0.9f, in.y * 0.28f}, u * 0.05f);
        },
        solid(Color{1, 1, 1, 0.18f}));
}

void giftBox(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color box = colorOf(p, "color", Color::rgb(0xff5a6e));
    const Color ribbon = colorOf(p, "ribbon", Color::rgb(0xffd54a));
    const float u = std::min(s.x, s.y);
    // For a 100-unit gift the box spans y = -42 to 14 and the lid 7 to 25. They overlap by 7, and
    // the lid is painted later, so no gap can open between them.
    const Vec2 bc = c + Vec2{0, -u * 0.14f};
    const Vec2 bh{u * 0.38f, u * 0.28f};
    const Vec2 lc = c + Vec2{0, u * 0.16f};
    const Vec2 lh{u * 0.44f, u * 0.09f};
    // Bow loops.
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 lp = c + Vec2{static_cast<float>(side) * u * 0.15f, u * 0.34f};
        pen.fill(
            [&](Vec2 q) {
                // Rotation is about the loop's own centre, and the sign of the angle follows the
                // side, which makes the two loops mirror images. Painting them before the lid lets
                // the lid hide whatever hangs below its top.
                return sdEllipse(rot(q - lp, static_cast<float>(side) * 25) + lp, lp, {u * 0.16f, u * 0.1f});
            },
            solid(shade(ribbon, -0.45f)));
        pen.fill(
            [&](Vec2 q) {
                return sdEllipse(rot(q - lp, static_cast<float>(side) * 25) + lp, lp, {u * 0.13f, u * 0.07f});
            },
            vgrad(shade(ribbon, 0.3f), shade(ribbon, -0.1f), lp.y + u * 0.1f, lp.y - u * 0.1f));
    }
    pen.fill([&](Vec2 q) { return sdBox(q, bc, bh, u * 0.05f); }, solid(shade(box, -0.5f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, bc, bh - Vec2{u * 0.025f, u * 0.025f}, u * 0.04f);
        },
        vgrad(shade(box, 0.1f), shade(box, -0.2f), bc.y + bh.y, bc.y - bh.y));
    pen.fill([&](Vec2 q) { return sdBox(q, lc, lh, u * 0.04f); }, solid(shade(box, -0.5f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, lc, lh - Vec2{u * 0.025f, u * 0.025f}, u * 0.03f);
        },
        vgrad(shade(box, 0.3f), shade(box, 0.02f), lc.y + lh.y, lc.y - lh.y));
    // Ribbon cross.
    pen.fill(
        [&](Vec2 q) {
            // The strip runs from the bottom of the box to the top of the lid, less 0.02 u at each
            // end so the dark outline stays visible. At 100 units that is centre -8.5 and half
            // height 33.5 - 2 = 31.5.
            return sdBox(q, {c.x, (bc.y - bh.y + lc.y + lh.y) * 0.5f},
                         {u * 0.07f, (lc.y + lh.y - bc.y + bh.y) * 0.5f - u * 0.02f}, 0);
        },
        vgrad(shade(ribbon, 0.25f), shade(ribbon, -0.15f), lc.y + lh.y, bc.y - bh.y));
    // The knot is painted after both loops and the strip, hiding the places where they meet.
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{0, u * 0.3f}, u * 0.07f);
        },
        solid(shade(ribbon, -0.2f)));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, lc + Vec2{-lh.x * 0.55f, lh.y * 0.3f}, {u * 0.08f, u * 0.025f});
        },
        solid(Color{1, 1, 1, 0.45f}));
}

void star(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0xffd93d));
    const float r = std::min(s.x, s.y) * 0.5f - pen.px();
    // The JSON number is truncated, so 5.9 still gives five points.
    const int points = static_cast<int>(num(p, "points", 5));
    // The radius of the notches as a fraction of the tips' radius; smaller values give thinner
    // spikes.
    const float inner = num(p, "inner", 0.45f);
    const auto pts = starPoints(c, r, r * inner, points);
    // The soft variant is a single blurred shape in plain colour, with no outline, gradient or
    // highlight.
    if (flag(p, "soft", false)) {
        pen.fill([&](Vec2 q) { return sdPoly(q, pts); }, solid(col), r * 0.15f);
        return;
    }
    // Subtracting from the distance grows the star by 0.06 r, so the dark copy shows as an outline
    // around the one painted over it.
    pen.fill([&](Vec2 q) { return sdPoly(q, pts) - r * 0.06f; }, solid(shade(col, -0.45f)));
    pen.fill([&](Vec2 q) { return sdPoly(q, pts); },
             vgrad(shade(col, 0.45f), shade(col, -0.1f), c.y + r, c.y - r));
    // The highlight uses the same point count as the star, so its tips line up with the larger
    // ones for any "points" value.
    const auto hi = starPoints(c + Vec2{0, r * 0.1f}, r * 0.45f, r * 0.2f, points);
    pen.fill([&](Vec2 q) { return sdPoly(q, hi); }, solid(Color{1, 1, 1, 0.35f}), r * 0.05f);
}

void sparkle(Pen& pen, const json& p, Vec2 c, Vec2 s) {  // four-pointed twinkle
    const Color col = colorOf(p, "color", Color::white());
    const float r = std::min(s.x, s.y) * 0.5f;
    // An inner radius of 0.18 r pulls the notches close to the centre, leaving four thin spikes.
    // The round haze painted next fades out at 0.55 r, well inside the tips.
    const auto pts = starPoints(c, r, r * 0.18f, 4);
    pen.fill([&](Vec2 q) { return sdCircle(q, c, r * 0.55f); },
             radial(col.withAlpha(0.6f), col.withAlpha(0), c, r * 0.55f));
    pen.fill([&](Vec2 q) { return sdPoly(q, pts); }, solid(col), r * 0.04f);
}

void rays(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::white());
    const int n = static_cast<int>(num(p, "count", 12));
    const float r = std::min(s.x, s.y) * 0.5f;
    pen.fill(
        [&](Vec2 q) {
            const Vec2 d = q - c;
            // The angle becomes a position counted in sectors, and removing the whole part leaves
            // 0 to 1 within the current one. Because floor rounds down, negative angles work too:
            // -0.25 becomes 0.75.
            float a = std::atan2(d.y, d.x) / (2 * kPi) * static_cast<float>(n);
            a = a - std::floor(a);
            // A ray covers the middle 0.44 of its sector. With 12 rays a sector is 30 degrees, so
            // each ray is 13.2 degrees wide.
            const float wedge = std::abs(a - 0.5f) - 0.22f;  // negative inside a ray
            // The wedge value is a fraction of a sector. Multiplying by the arc length of a sector
            // at this radius turns it into a distance, so edge softness does not vary along the
            // ray. The second term cuts the rays off at r.
            return std::max(wedge * len(d) * 2 * kPi / static_cast<float>(n), len(d) - r);
        },
        radial(col.withAlpha(0.9f), col.withAlpha(0), c, r), r * 0.02f);
}

void puff(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0xf4f1ff));
    const float r = std::min(s.x, s.y) * 0.5f;
    // Three overlapping circles joined into one outline. Filling them together avoids the darker
    // overlaps that separate translucent fills would leave.
    pen.fill(
        [&](Vec2 q) {
            return std::min({sdCircle(q, c + Vec2{-r * 0.3f, -r * 0.1f}, r * 0.45f),
                             sdCircle(q, c + Vec2{r * 0.28f, -r * 0.05f}, r * 0.5f),
                             sdCircle(q, c + Vec2{0, r * 0.25f}, r * 0.45f)});
        },
        radial(col, col.withAlpha(0.6f), c, r), r * 0.2f);
}

void butterflyWing(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    // A right wing, its root at the left edge of the box.
    const Color c0 = colorOf(p, "color", Color::rgb(0x5ee7ff));
    const Color c1 = colorOf(p, "color2", Color::rgb(0x3d6bff));
    const float w = s.x, h = s.y;
    // The lobes, the gradient and the spots are measured from this point, so the wing meets the
    // body where the box's left edge is placed. A left wing is the same recipe drawn with a
    // layer's "mirror".
    const Vec2 root = c + Vec2{-w * 0.5f, 0};
    // Two ellipses turned about the root by opposite angles, one for each lobe. Turning the sample
    // by -35 degrees turns the ellipse by +35.
    auto shape = [&](Vec2 q) {
        const float up =
            sdEllipse(rot(q - root, -35) + root, root + Vec2{w * 0.52f, h * 0.05f}, {w * 0.5f, h * 0.3f});
        const float low =
            sdEllipse(rot(q - root, 30) + root, root + Vec2{w * 0.38f, -h * 0.05f}, {w * 0.36f, h * 0.22f});
        return std::min(up, low);
    };
    pen.fill([&](Vec2 q) { return shape(q) - pen.px() * 1.5f; }, solid(shade(c1, -0.55f)));
    pen.fill(shape, radial(shade(c0, 0.4f), c1, root, w));
    // Offsets from the root as fractions of width and height, then a radius as a fraction of
    // width, so the spots stay round in a stretched box. In a 100 x 100 wing the first lies 62
    // right of the root and 28 up, with radius 9.
    for (auto [dx, dy, rr] : std::array<std::array<float, 3>, 3>{
             {{0.62f, 0.28f, 0.09f}, {0.4f, 0.14f, 0.06f}, {0.4f, -0.28f, 0.07f}}}) {
        const Vec2 spot = root + Vec2{w * dx, h * dy};
        const float radius = w * rr;
        pen.fill([spot, radius](Vec2 q) { return sdCircle(q, spot, radius); }, solid(Color{1, 1, 1, 0.75f}));
    }
}

void butterflyBody(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0x2b2550));
    const float w = s.x, h = s.y;
    pen.fill(
        [&](Vec2 q) {
            // Lengths along the body scale with the height and thicknesses with the width, so a
            // narrow box gives a slim body of the same proportions along its length.
            return sdSegment(q, c + Vec2{0, -h * 0.28f}, c + Vec2{0, h * 0.15f}, w * 0.3f);
        },
        solid(col));
    pen.fill([&](Vec2 q) { return sdCircle(q, c + Vec2{0, h * 0.24f}, w * 0.36f); }, solid(col));
    for (int side = -1; side <= 1; side += 2) {
        // The sign mirrors the antenna to the left or right. Segment and knob share an end point,
        // so the knob sits exactly on the tip.
        const float sx = static_cast<float>(side);
        pen.fill(
            [&](Vec2 q) {
                return std::min(sdSegment(q, c + Vec2{sx * w * 0.1f, h * 0.3f},
                                          c + Vec2{sx * w * 0.42f, h * 0.46f}, w * 0.05f),
                                sdCircle(q, c + Vec2{sx * w * 0.42f, h * 0.46f}, w * 0.1f));
            },
            solid(col));
    }
}

void chestBase(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color wood = colorOf(p, "color", Color::rgb(0xb4643a));
    const Color band = colorOf(p, "band", Color::rgb(0xffc83d));
    const Vec2 half = s * 0.5f - Vec2{pen.px() * 2, pen.px() * 2};
    const float u = std::min(s.x, s.y);
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, u * 0.1f); }, solid(shade(wood, -0.6f)));
    const Vec2 in = half - Vec2{u * 0.05f, u * 0.05f};
    pen.fill([&](Vec2 q) { return sdBox(q, c, in, u * 0.07f); },
             vgrad(shade(wood, 0.15f), shade(wood, -0.2f), c.y + in.y, c.y - in.y));
    // Heights of the plank seams as fractions of the inner half height. They are painted before
    // the bands, which therefore cross over them.
    for (float y : {0.35f, -0.1f, -0.55f})
        pen.fill(
            [&](Vec2 q) {
                return sdSegment(q, c + Vec2{-in.x * 0.92f, in.y * y}, c + Vec2{in.x * 0.92f, in.y * y},
                                 u * 0.008f);
            },
            solid(shade(wood, -0.35f)));
    for (int side = -1; side <= 1; side += 2)
        pen.fill(
            [&](Vec2 q) {
                return sdBox(q, c + Vec2{static_cast<float>(side) * in.x * 0.7f, 0}, {u * 0.07f, in.y},
                             u * 0.02f);
            },
            vgrad(shade(band, 0.3f), shade(band, -0.2f), c.y + in.y, c.y - in.y));
    // The lock is two plates, a dark one and a slightly smaller, slightly higher bright one, which
    // leaves a thicker dark edge at the bottom. Their sizes use u, so the lock keeps its shape on
    // a wide chest.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, in.y * 0.55f}, {u * 0.13f, u * 0.16f}, u * 0.04f);
        },
        solid(shade(band, -0.45f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, in.y * 0.58f}, {u * 0.11f, u * 0.13f}, u * 0.035f);
        },
        vgrad(shade(band, 0.35f), band, c.y + in.y, c.y));
    // The keyhole joins a round hole and a square-cornered slot below it. It must follow the
    // bright plate or it would be covered.
    pen.fill(
        [&](Vec2 q) {
            return std::min(sdCircle(q, c + Vec2{0, in.y * 0.62f}, u * 0.035f),
                            sdBox(q, c + Vec2{0, in.y * 0.45f}, {u * 0.015f, u * 0.05f}, 0));
        },
        solid(shade(wood, -0.6f)));
}

void chestLid(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color wood = colorOf(p, "color", Color::rgb(0xc8703f));
    const Color band = colorOf(p, "band", Color::rgb(0xffc83d));
    const float u = std::min(s.x, s.y);
    const Vec2 half = s * 0.5f - Vec2{pen.px() * 2, pen.px() * 2};
    // A box below and a dome above, cut flat at the bottom.
    auto shape = [&](Vec2 q, float inset) {
        const float box =
            sdBox(q, c + Vec2{0, -half.y * 0.5f}, {half.x - inset, half.y * 0.5f - inset}, u * 0.05f);
        // The ellipse is centred at -0.05 and has a vertical radius of 1.05 half heights, so its
        // top lands exactly on the box's top edge while its widest part stays near the middle.
        const float dome =
            sdEllipse(q, c + Vec2{0, -half.y * 0.05f}, {half.x - inset, half.y * 1.05f - inset});
        // The ellipse would also bulge below the lid. With a half height of 50 it reaches -55, and
        // the last term removes what lies below -50. The inset moves this cut up together with the
        // other edges.
        return std::max(std::min(box, dome), (c.y - half.y + inset) - q.y);
    };
    pen.fill([&](Vec2 q) { return shape(q, 0); }, solid(shade(wood, -0.6f)));
    pen.fill([&](Vec2 q) { return shape(q, u * 0.06f); },
             vgrad(shade(wood, 0.3f), shade(wood, -0.1f), c.y + half.y, c.y - half.y));
    // Intersecting the straight bands with the lid's shape makes them follow the dome. Their inset
    // of 0.03 u is less than the wood's 0.06 u, so they stand slightly proud of it yet leave the
    // outline visible.
    for (int side = -1; side <= 1; side += 2)
        pen.fill(
            [&](Vec2 q) {
                return std::max(
                    sdBox(q, c + Vec2{static_cast<float>(side) * half.x * 0.7f, 0}, {u * 0.1f, half.y}, 0),
                    shape(q, u * 0.03f));
            },
            vgrad(shade(band, 0.35f), shade(band, -0.15f), c.y + half.y, c.y - half.y));
    // A flat strip along the lower edge, cut to the lid by the same intersection. Coming after the
    // bands, it covers their lower ends.
    pen.fill(
        [&](Vec2 q) {
            return std::max(sdBox(q, c + Vec2{0, -half.y + u * 0.06f}, {half.x, u * 0.06f}, 0),
                            shape(q, u * 0.03f));
        },
        solid(shade(band, -0.1f)));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-half.x * 0.35f, half.y * 0.45f}, {half.x * 0.22f, half.y * 0.12f});
        },
        solid(Color{1, 1, 1, 0.35f}), u * 0.03f);
}

void trophy(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color gold = colorOf(p, "color", Color::rgb(0xffc83d));
    const Color base = colorOf(p, "base", Color::rgb(0x8e3b46));
    const float w = s.x, h = s.y;
    const Color outline = shade(gold, -0.6f);
    // The left handle is the half circle from 90 to 270 degrees and the right one its mirror from
    // -90 to 90. The grow amount thickens the stroke, which lets the outline and the gold share
    // this function.
    auto handles = [&](Vec2 q, float grow) {
        return std::min(sdArc(q, c + Vec2{-w * 0.3f, h * 0.22f}, w * 0.16f, w * 0.06f + grow, 90, 270),
                        sdArc(q, c + Vec2{w * 0.3f, h * 0.22f}, w * 0.16f, w * 0.06f + grow, -90, 90));
    };
    auto cup = [&](Vec2 q) {
        // The ellipse alone would be closed at the top; the max cuts it flat. At height 100 it
        // spans -6 to 62 and is cut at 40. The stem, from -22 to 2, overlaps both bowl and foot,
        // so the three join without a seam.
        const float bowl =
            std::max(sdEllipse(q, c + Vec2{0, h * 0.28f}, {w * 0.34f, h * 0.34f}), q.y - (c.y + h * 0.4f));
        const float stem = sdBox(q, c + Vec2{0, -h * 0.1f}, {w * 0.06f, h * 0.12f}, 0);
        const float foot = sdBox(q, c + Vec2{0, -h * 0.22f}, {w * 0.2f, h * 0.04f}, w * 0.03f);
        return std::min({bowl, stem, foot});
    };
    const float o = std::max(pen.px() * 1.5f, w * 0.02f);
    // Both outlines come first, then the gold of the handles, then the cup. In this order the cup
    // hides the inner ends of the handles and no outline crosses the gold.
    pen.fill([&](Vec2 q) { return handles(q, o * 2); }, solid(outline));
    pen.fill([&](Vec2 q) { return cup(q) - o; }, solid(outline));
    pen.fill([&](Vec2 q) { return handles(q, 0); },
             vgrad(shade(gold, 0.3f), shade(gold, -0.2f), c.y + h * 0.4f, c.y));
    // The paint is built directly because vgrad gives vertical gradients: this one runs from the
    // upper left to the lower right.
    pen.fill(cup, Paint{Paint::Linear, shade(gold, 0.45f), shade(gold, -0.2f), c + Vec2{-w * 0.3f, h * 0.4f},
                        c + Vec2{w * 0.3f, -h * 0.2f}});
    // A dark flat ellipse centred on the cut edge at 0.4 h, which turns the flat top into the
    // opening of the cup.
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{0, h * 0.4f}, {w * 0.33f, h * 0.05f});
        },
        solid(shade(gold, -0.3f)));
    const auto st = starPoints(c + Vec2{0, h * 0.2f}, w * 0.13f, w * 0.06f, 5);
    pen.fill([&](Vec2 q) { return sdPoly(q, st); }, solid(Color{1, 1, 1, 0.85f}));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-w * 0.18f, h * 0.25f}, {w * 0.05f, h * 0.1f});
        },
        solid(Color{1, 1, 1, 0.4f}), w * 0.02f);
    // Plinth.
    pen.fill(
        [&](Vec2 q) {
            // The top of the plinth is at -0.24 h and the foot ends at -0.26 h. The plinth is
            // painted later, so the foot appears to stand behind its edge.
            return sdBox(q, c + Vec2{0, -h * 0.36f}, {w * 0.3f, h * 0.12f}, w * 0.04f);
        },
        solid(shade(base, -0.5f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, -h * 0.355f}, {w * 0.28f, h * 0.105f}, w * 0.035f);
        },
        vgrad(shade(base, 0.25f), shade(base, -0.15f), c.y - h * 0.25f, c.y - h * 0.47f));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, -h * 0.36f}, {w * 0.15f, h * 0.04f}, w * 0.01f);
        },
        solid(shade(gold, 0.1f)));
}

// ---- The fox ----
const Color kFur = Color::rgb(0xff8a3d), kFurDark = Color::rgb(0xd9591f), kCream = Color::rgb(0xfff2e0),
            kInk = Color::rgb(0x3a2218);

void foxBody(Pen& pen, const json&, Vec2 c, Vec2 s) {
    const float w = s.x, h = s.y;
    // The fox parts take their fur colours from the shared constants above, not from parameters,
    // so separately drawn sprites match when assembled.
    auto body = [&](Vec2 q) { return sdEllipse(q, c, {w * 0.48f, h * 0.44f}); };
    pen.fill([&](Vec2 q) { return body(q) - pen.px() * 2; }, solid(shade(kFurDark, -0.3f)));
    pen.fill(body, vgrad(shade(kFur, 0.15f), kFurDark, c.y + h * 0.44f, c.y - h * 0.44f));
    pen.fill(
        [&](Vec2 q) {
            // Intersecting with the body keeps the belly patch from spilling over the fur's edge,
            // although its ellipse is off centre.
            return std::max(sdEllipse(q, c + Vec2{-w * 0.12f, -h * 0.12f}, {w * 0.3f, h * 0.28f}), body(q));
        },
        solid(kCream));
}

void foxHead(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const float w = s.x, h = s.y;
    // "open" and "closed" are tested by name and any other value gets the happy eyes. The open
    // mouth further down needs exactly "happy", so an unknown word gives happy eyes with the calm
    // mouth.
    const std::string eyes = p.value("eyes", std::string("open"));
    // The head is lowered to leave space for the ears: their tips are 0.54 h above this point,
    // which is 0.46 h above the centre of the box.
    const Vec2 hc = c + Vec2{0, -h * 0.08f};
    auto ear = [&](float side) {
        // A side of -1 or 1 mirrors the x offsets, so one set of corners describes both ears. The
        // inner ear uses the same scheme with a smaller triangle.
        return std::vector<Vec2>{hc + Vec2{side * w * 0.12f, h * 0.22f},
                                 hc + Vec2{side * w * 0.42f, h * 0.12f},
                                 hc + Vec2{side * w * 0.36f, h * 0.54f}};
    };
    auto earIn = [&](float side) {
        return std::vector<Vec2>{hc + Vec2{side * w * 0.2f, h * 0.22f},
                                 hc + Vec2{side * w * 0.36f, h * 0.17f},
                                 hc + Vec2{side * w * 0.33f, h * 0.43f}};
    };
    auto head = [&](Vec2 q) {
        const float skull = sdEllipse(q, hc, {w * 0.4f, h * 0.3f});
        const float cheeks = sdEllipse(q, hc + Vec2{0, -h * 0.1f}, {w * 0.46f, h * 0.2f});
        return std::min(skull, cheeks);
    };
    // The ears are painted before the head, whose skull then covers their lower corners and hides
    // the join.
    for (float side : {-1.f, 1.f}) {
        const auto e = ear(side);
        // Growing a polygon by subtracting from its distance also rounds its corners. The outline
        // grows by 0.03 w and the fur by 0.015 w, which leaves a dark edge 0.015 w wide.
        pen.fill([&](Vec2 q) { return sdPoly(q, e) - w * 0.03f; }, solid(shade(kFurDark, -0.3f)));
        pen.fill([&](Vec2 q) { return sdPoly(q, e) - w * 0.015f; }, solid(kFur));
        const auto ei = earIn(side);
        pen.fill([&](Vec2 q) { return sdPoly(q, ei); }, solid(kInk.withAlpha(0.85f)));
    }
    pen.fill([&](Vec2 q) { return head(q) - pen.px() * 2; }, solid(shade(kFurDark, -0.3f)));
    pen.fill(head, vgrad(shade(kFur, 0.2f), kFurDark, hc.y + h * 0.3f, hc.y - h * 0.3f));
    // Cream mask over the lower face.
    pen.fill(
        [&](Vec2 q) {
            // The min joins the two muzzle halves and the max trims them to the head, so the cream
            // stops at the jaw line.
            return std::max(head(q),
                            std::min(sdEllipse(q, hc + Vec2{-w * 0.18f, -h * 0.14f}, {w * 0.25f, h * 0.16f}),
                                     sdEllipse(q, hc + Vec2{w * 0.18f, -h * 0.14f}, {w * 0.25f, h * 0.16f})));
        },
        solid(kCream));
    const float ey = hc.y + h * 0.02f, ex = w * 0.15f;
    for (float side : {-1.f, 1.f}) {
        const Vec2 e = {hc.x + side * ex, ey};
        if (eyes == "open") {
            pen.fill([&](Vec2 q) { return sdEllipse(q, e, {w * 0.05f, h * 0.07f}); }, solid(kInk));
            pen.fill(
                [&](Vec2 q) {
                    // The glint's offset ignores the side, so both eyes catch the light from the
                    // same direction instead of mirroring each other.
                    return sdCircle(q, e + Vec2{w * 0.015f, h * 0.025f}, w * 0.018f);
                },
                solid(Color::white()));
        } else if (eyes == "closed") {
            // From 200 to 340 degrees is the lower part of the circle, a lid curving downwards.
            // The centre is raised so the curve ends up near the eye's position.
            pen.fill(
                [&](Vec2 q) {
                    return sdArc(q, e + Vec2{0, h * 0.03f}, w * 0.05f, w * 0.022f, 200, 340);
                },
                solid(kInk));
        } else {  // happy: upturned arcs
            // From 20 to 160 degrees is the upper part, the arch of a smiling eye, with the centre
            // lowered for the same reason.
            pen.fill(
                [&](Vec2 q) {
                    return sdArc(q, e - Vec2{0, h * 0.02f}, w * 0.05f, w * 0.022f, 20, 160);
                },
                solid(kInk));
        }
        // The blush does use the side, which places it outwards and below on both cheeks.
        pen.fill(
            [&](Vec2 q) {
                return sdEllipse(q, e + Vec2{side * w * 0.08f, -h * 0.1f}, {w * 0.05f, h * 0.03f});
            },
            solid(Color::rgb(0xff7aa0, 0.55f)), w * 0.02f);
    }
    const Vec2 nose = hc + Vec2{0, -h * 0.1f};
    pen.fill([&](Vec2 q) { return sdEllipse(q, nose, {w * 0.045f, h * 0.032f}); }, solid(kInk));
    if (eyes == "happy")
        pen.fill(
            [&](Vec2 q) {
                // A circle with its top cut away. For a 100-unit head its centre is 7 below the
                // nose with radius 6, and what lies higher than 6 below the nose is removed,
                // leaving a mouth from 6 to 13 below.
                return std::max(sdCircle(q, nose + Vec2{0, -h * 0.07f}, w * 0.06f),
                                q.y - (nose.y - h * 0.06f));
            },
            solid(Color::rgb(0xc0394b)));
    else
        pen.fill(
            [&](Vec2 q) {
                // Two small arcs whose circles touch under the nose: the left one ends at 360
                // degrees and the right one starts at 180, and both points have the nose's x.
                // Together they draw the mouth as a rounded w.
                return std::min(
                    sdArc(q, nose + Vec2{-w * 0.035f, -h * 0.04f}, w * 0.035f, w * 0.014f, 200, 360),
                    sdArc(q, nose + Vec2{w * 0.035f, -h * 0.04f}, w * 0.035f, w * 0.014f, 180, 340));
            },
            solid(kInk));
}

void foxTail(Pen& pen, const json&, Vec2 c, Vec2 s) {
    const float w = s.x, h = s.y;
    // The root of the tail, near the left edge of the box. The ellipse is turned about this point
    // and the gradient starts here, so the tail can be re-angled without leaving its root.
    const Vec2 base = c + Vec2{-w * 0.42f, -h * 0.2f};
    auto tail = [&](Vec2 q) {
        return std::min(
            sdEllipse(rot(q - base, -20) + base, base + Vec2{w * 0.45f, h * 0.1f}, {w * 0.45f, h * 0.3f}),
            sdCircle(q, base + Vec2{w * 0.05f, 0}, h * 0.12f));
    };
    pen.fill([&](Vec2 q) { return tail(q) - pen.px() * 2; }, solid(shade(kFurDark, -0.3f)));
    pen.fill(tail, Paint{Paint::Linear, kFurDark, kFur, base, base + Vec2{w * 0.6f, h * 0.3f}});
    // The second term is negative to the right of c.x + 0.2 w, so the intersection colours the
    // part of the tail beyond that line as its tip.
    pen.fill([&](Vec2 q) { return std::max(tail(q), -(q.x - (c.x + w * 0.2f))); }, solid(kCream));
}

void foxLeg(Pen& pen, const json&, Vec2 c, Vec2 s) {
    const float w = s.x, h = s.y;
    // The same line is stroked twice, wide and dark and then narrower with the fur gradient, which
    // leaves an even outline. The paw is painted last to cover the lower end.
    pen.fill(
        [&](Vec2 q) {
            return sdSegment(q, c + Vec2{0, h * 0.35f}, c + Vec2{0, -h * 0.3f}, w * 0.42f);
        },
        solid(shade(kFurDark, -0.35f)));
    pen.fill(
        [&](Vec2 q) {
            return sdSegment(q, c + Vec2{0, h * 0.35f}, c + Vec2{0, -h * 0.3f}, w * 0.34f);
        },
        vgrad(kFurDark, shade(kFurDark, -0.2f), c.y + h * 0.4f, c.y - h * 0.4f));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-w * 0.05f, -h * 0.36f}, {w * 0.46f, h * 0.12f});
        },
        solid(kInk));
}

// ---- Icons: white glyphs for coloured buttons ----
void icon(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const std::string kind = p.value("icon", std::string("play"));
    const Color col = colorOf(p, "color", Color::white());
    const Color edge = colorOf(p, "shadow", Color{0, 0, 0, 0.3f});
    const float r = std::min(s.x, s.y) * 0.5f;
    // Each branch below just picks a distance function; painting happens once at the end. A new
    // glyph therefore needs one more branch and gets its shadow and colour without further code.
    std::function<float(Vec2)> g;
    if (kind == "rotate") {
        g = [=](Vec2 q) {
            const auto head =
                std::vector<Vec2>{c + Vec2{r * 0.35f, r * 0.95f}, c + Vec2{r * 0.35f, r * 0.25f},
                                  c + Vec2{r * 0.95f, r * 0.6f}};
            // The end angle is smaller than the start, so the arc passes through 0 degrees: from
            // 120 round to 80 it covers 320 degrees and leaves a 40-degree gap near the top,
            // beside the arrow head.
            return std::min(sdArc(q, c, r * 0.6f, r * 0.2f, 120, 80), sdPoly(q, head));
        };
    } else if (kind == "refresh") {
        g = [=](Vec2 q) {
            const auto h1 = std::vector<Vec2>{c + Vec2{r * 0.3f, r * 0.98f}, c + Vec2{r * 0.3f, r * 0.28f},
                                              c + Vec2{r * 0.88f, r * 0.62f}};
            const auto h2 =
                std::vector<Vec2>{c + Vec2{-r * 0.3f, -r * 0.98f}, c + Vec2{-r * 0.3f, -r * 0.28f},
                                  c + Vec2{-r * 0.88f, -r * 0.62f}};
            // Two arcs of 90 degrees each, 100 to 190 and 280 round to 10, opposite each other.
            // The second arrow head is the first turned by half a circle, apart from sharing its
            // exact offsets with the signs reversed.
            return std::min({sdArc(q, c, r * 0.62f, r * 0.18f, 100, 190),
                             sdArc(q, c, r * 0.62f, r * 0.18f, 280, 10), sdPoly(q, h1), sdPoly(q, h2)});
        };
    } else if (kind == "undo") {
        g = [=](Vec2 q) {
            const auto head =
                std::vector<Vec2>{c + Vec2{-r * 0.95f, r * 0.25f}, c + Vec2{-r * 0.3f, r * 0.8f},
                                  c + Vec2{-r * 0.3f, -r * 0.3f}};
            return std::min(sdArc(q, c + Vec2{0, -r * 0.15f}, r * 0.55f, r * 0.2f, -60, 90), sdPoly(q, head));
        };
    } else if (kind == "play") {
        g = [=](Vec2 q) {
            // Subtracting 0.08 r grows the triangle a little and rounds its corners.
            return sdPoly(q, {c + Vec2{-r * 0.45f, r * 0.6f}, c + Vec2{-r * 0.45f, -r * 0.6f},
                              c + Vec2{r * 0.65f, 0}}) -
                   r * 0.08f;
        };
    } else if (kind == "close") {
        g = [=](Vec2 q) {
            return std::min(
                sdSegment(q, c + Vec2{-r * 0.55f, -r * 0.55f}, c + Vec2{r * 0.55f, r * 0.55f}, r * 0.17f),
                sdSegment(q, c + Vec2{-r * 0.55f, r * 0.55f}, c + Vec2{r * 0.55f, -r * 0.55f}, r * 0.17f));
        };
    } else if (kind == "check") {
        g = [=](Vec2 q) {
            // Both strokes use the same elbow point, so the tick has no gap at its corner.
            return std::min(
                sdSegment(q, c + Vec2{-r * 0.6f, 0}, c + Vec2{-r * 0.15f, -r * 0.45f}, r * 0.16f),
                sdSegment(q, c + Vec2{-r * 0.15f, -r * 0.45f}, c + Vec2{r * 0.65f, r * 0.5f}, r * 0.16f));
        };
    } else if (kind == "plus") {
        g = [=](Vec2 q) {
            return std::min(sdSegment(q, c + Vec2{-r * 0.6f, 0}, c + Vec2{r * 0.6f, 0}, r * 0.17f),
                            sdSegment(q, c + Vec2{0, -r * 0.6f}, c + Vec2{0, r * 0.6f}, r * 0.17f));
        };
    } else if (kind == "settings") {
        g = [=](Vec2 q) {
            const Vec2 d = q - c;
            const float a = std::atan2(d.y, d.x);
            // The cosine has eight peaks per turn, one for each tooth. Multiplying by 3 and
            // clamping flattens peaks and valleys into steep-sided teeth, with the radius moving
            // between 0.56 r and 0.88 r.
            const float teeth = r * (0.72f + 0.16f * std::clamp(std::cos(a * 8) * 3.f, -1.f, 1.f));
            // The negated second distance subtracts a disc of 0.3 r, leaving a hole at the hub.
            return std::max(len(d) - teeth, -(len(d) - r * 0.3f));
        };
    } else if (kind == "sound") {
        g = [=](Vec2 q) {
            const float body =
                std::min(sdBox(q, c + Vec2{-r * 0.55f, 0}, {r * 0.18f, r * 0.25f}, r * 0.04f),
                         sdPoly(q, {c + Vec2{-r * 0.5f, r * 0.25f}, c + Vec2{-r * 0.05f, r * 0.7f},
                                    c + Vec2{-r * 0.05f, -r * 0.7f}, c + Vec2{-r * 0.5f, -r * 0.25f}}));
            // Both sound waves share a centre at the wide end of the speaker and span the same 90
            // degrees, so they stay parallel.
            return std::min({body, sdArc(q, c + Vec2{-r * 0.05f, 0}, r * 0.38f, r * 0.13f, -45, 45),
                             sdArc(q, c + Vec2{-r * 0.05f, 0}, r * 0.7f, r * 0.13f, -45, 45)});
        };
    } else if (kind == "music") {
        g = [=](Vec2 q) {
            return std::min(
                {sdEllipse(q, c + Vec2{-r * 0.38f, -r * 0.5f}, {r * 0.26f, r * 0.2f}),
                 sdEllipse(q, c + Vec2{r * 0.45f, -r * 0.35f}, {r * 0.26f, r * 0.2f}),
                 sdSegment(q, c + Vec2{-r * 0.16f, -r * 0.5f}, c + Vec2{-r * 0.16f, r * 0.6f}, r * 0.08f),
                 sdSegment(q, c + Vec2{r * 0.67f, -r * 0.35f}, c + Vec2{r * 0.67f, r * 0.75f}, r * 0.08f),
                 sdSegment(q, c + Vec2{-r * 0.16f, r * 0.6f}, c + Vec2{r * 0.67f, r * 0.75f}, r * 0.14f)});
        };
    } else if (kind == "wallet") {
        g = [=](Vec2 q) {
            const float body = sdBox(q, c + Vec2{0, -r * 0.1f}, {r * 0.75f, r * 0.52f}, r * 0.14f);
            const float flap = sdBox(q, c + Vec2{r * 0.5f, -r * 0.1f}, {r * 0.3f, r * 0.18f}, r * 0.09f);
            // The clasp grown by 0.09 r is cut out of the body before the clasp itself is added,
            // which leaves an even gap around it. Without the cut, a one-colour glyph would
            // swallow the clasp.
            return std::min(
                {std::max(body, -(flap - r * 0.09f)), flap,
                 sdSegment(q, c + Vec2{-r * 0.6f, r * 0.55f}, c + Vec2{r * 0.4f, r * 0.75f}, r * 0.07f)});
        };
    } else if (kind == "calendar") {
        g = [=](Vec2 q) {
            const float body = sdBox(q, c + Vec2{0, -r * 0.1f}, {r * 0.7f, r * 0.62f}, r * 0.14f);
            // The hole turns the body into a frame with a thicker top, as its centre is lower than
            // the body's. One day mark and two binding pegs are then added.
            const float hole = sdBox(q, c + Vec2{0, -r * 0.22f}, {r * 0.52f, r * 0.36f}, r * 0.06f);
            return std::min(
                {std::max(body, -hole),
                 sdBox(q, c + Vec2{-r * 0.15f, -r * 0.1f}, {r * 0.12f, r * 0.12f}, r * 0.03f),
                 sdSegment(q, c + Vec2{-r * 0.35f, r * 0.5f}, c + Vec2{-r * 0.35f, r * 0.8f}, r * 0.08f),
                 sdSegment(q, c + Vec2{r * 0.35f, r * 0.5f}, c + Vec2{r * 0.35f, r * 0.8f}, r * 0.08f)});
        };
    } else if (kind == "hand") {
        g = [=](Vec2 q) {
            return std::min(
                {sdSegment(q, c + Vec2{-r * 0.1f, r * 0.1f}, c + Vec2{-r * 0.1f, r * 0.85f}, r * 0.15f),
                 sdBox(q, c + Vec2{r * 0.1f, -r * 0.3f}, {r * 0.42f, r * 0.42f}, r * 0.22f),
                 sdSegment(q, c + Vec2{-r * 0.35f, -r * 0.15f}, c + Vec2{-r * 0.65f, r * 0.2f}, r * 0.13f)});
        };
    } else {
        // An unknown name still draws something visible, a plain dot.
        g = [=](Vec2 q) { return sdCircle(q, c, r * 0.6f); };
    }
    // The shadow is the same glyph moved down by 0.06 r with a softened edge. It has to be painted
    // first.
    pen.fill([&](Vec2 q) { return g(q + Vec2{0, r * 0.06f}); }, solid(edge), r * 0.04f);
    pen.fill(g, solid(col));
}

void badge(Pen& pen, const json& p, Vec2 c, Vec2 s) {  // red dot / ad badge base
    const Color col = colorOf(p, "color", Color::rgb(0xff3b4e));
    const Vec2 half = s * 0.5f - Vec2{pen.px(), pen.px()};
    // Half the shorter side as radius gives a circle in a square box and a pill in a wide one, so
    // the same recipe can carry a dot or a short label.
    const float r = std::min(half.x, half.y);
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); }, solid(Color::white()));
    pen.fill(
        [&](Vec2 q) {
            // Inset and radius change together to keep the corners concentric. With r = 50 the
            // coloured part is inset by 8 and has radius 42, leaving a white ring 8 wide.
            return sdBox(q, c, half - Vec2{r * 0.16f, r * 0.16f}, r * 0.84f);
        },
        vgrad(shade(col, 0.2f), shade(col, -0.15f), c.y + half.y, c.y - half.y));
}

void toggle(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const bool on = flag(p, "on", true);
    // The track is a button with its own parameters: the colour follows the state and a lip of 0
    // makes it flat. Other keys given to the toggle do not reach the button.
    json b{{"color", on ? "#2ecc71" : "#8a90a8"}, {"lip", 0.0}};
    button(pen, b, c, s);
    const float r = s.y * 0.4f;
    // The knob's centre is half a height from the end it rests at. A 100 x 50 toggle puts it at x
    // = 25 or -25 with radius 20, so 5 units of track remain around its outer side.
    const Vec2 k = c + Vec2{on ? s.x * 0.5f - s.y * 0.5f : -s.x * 0.5f + s.y * 0.5f, 0};
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, k + Vec2{0, -r * 0.1f}, r);
        },
        solid(Color{0, 0, 0, 0.25f}), r * 0.1f);
    pen.fill([&](Vec2 q) { return sdCircle(q, k, r); },
             vgrad(Color::white(), Color::rgb(0xdfe3f0), k.y + r, k.y - r));
}

void pig(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color pink = colorOf(p, "color", Color::rgb(0xff9fc0));
    const float r = std::min(s.x, s.y) * 0.5f;
    const Color dark = shade(pink, -0.45f);
    // Belly, one ear and two legs joined into a single shape, so the grown copy painted next gives
    // one continuous outline without lines at the joints.
    auto body = [&](Vec2 q) {
        return std::min({sdEllipse(q, c + Vec2{0, -r * 0.05f}, {r * 0.78f, r * 0.62f}),
                         sdPoly(q, {c + Vec2{-r * 0.45f, r * 0.4f}, c + Vec2{-r * 0.2f, r * 0.55f},
                                    c + Vec2{-r * 0.45f, r * 0.85f}}),
                         sdBox(q, c + Vec2{-r * 0.4f, -r * 0.62f}, {r * 0.12f, r * 0.16f}, r * 0.05f),
                         sdBox(q, c + Vec2{r * 0.35f, -r * 0.62f}, {r * 0.12f, r * 0.16f}, r * 0.05f)});
    };
    pen.fill([&](Vec2 q) { return body(q) - r * 0.05f; }, solid(dark));
    pen.fill(body, vgrad(shade(pink, 0.25f), shade(pink, -0.1f), c.y + r, c.y - r));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-r * 0.7f, -r * 0.05f}, {r * 0.16f, r * 0.2f});
        },
        solid(shade(pink, -0.15f)));
    pen.fill(
        [&](Vec2 q) {
            return std::min(sdCircle(q, c + Vec2{-r * 0.72f, r * 0.02f}, r * 0.04f),
                            sdCircle(q, c + Vec2{-r * 0.72f, -r * 0.12f}, r * 0.04f));
        },
        solid(dark));
    pen.fill([&](Vec2 q) { return sdCircle(q, c + Vec2{-r * 0.35f, r * 0.15f}, r * 0.07f); }, solid(kInk));
    // The dark slot goes on after the body because it lies within the body's upper edge.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0.05f * r, r * 0.52f}, {r * 0.22f, r * 0.04f}, r * 0.04f);
        },
        solid(dark));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{r * 0.2f, r * 0.3f}, {r * 0.2f, r * 0.08f});
        },
        solid(Color{1, 1, 1, 0.4f}), r * 0.04f);
}

void scratchCard(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0x7c5cff));
    const Vec2 half = s * 0.5f - Vec2{pen.px() * 2, pen.px() * 2};
    const float u = std::min(s.x, s.y);
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, u * 0.12f); }, solid(shade(col, -0.5f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c, half - Vec2{u * 0.05f, u * 0.05f}, u * 0.09f);
        },
        vgrad(shade(col, 0.3f), shade(col, -0.1f), c.y + half.y, c.y - half.y));
    // The silver panel stops short of the card's edges and is centred slightly below the middle;
    // the star painted after it uses the same centre so that both stay aligned.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, -half.y * 0.15f}, {half.x * 0.72f, half.y * 0.45f}, u * 0.06f);
        },
        vgrad(Color::rgb(0xe8ebf5), Color::rgb(0xaab1c8), c.y + half.y * 0.3f, c.y - half.y * 0.6f));
    const auto st = starPoints(c + Vec2{0, -half.y * 0.15f}, u * 0.16f, u * 0.07f, 5);
    pen.fill([&](Vec2 q) { return sdPoly(q, st); }, solid(Color::rgb(0xffc83d)));
}

// Scratch-off coating: brushed silver with diagonal sheen bands and a few glints.
void foil(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0xc3c8d6));
    const Vec2 half = s * 0.5f;
    const float u = std::min(s.x, s.y);
    // A length when given, otherwise 6% of the shorter side. The sheen bands reuse it so that they
    // end at the same rounded corners.
    const float r = num(p, "radius", u * 0.06f);
    pen.fill([&](Vec2 q) { return sdBox(q, c, half, r); },
             vgrad(shade(col, 0.25f), shade(col, -0.18f), c.y + half.y, c.y - half.y));
    for (int i = -4; i <= 4; ++i) {
        // Nine bands spaced by 0.22 of the width, from -0.88 to 0.88. They start well beyond the
        // sides at 0.5 because the slant moves them sideways, and the corners would otherwise stay
        // bare.
        const float off = static_cast<float>(i) * s.x * 0.22f;
        pen.fill(
            [&](Vec2 q) {
                const Vec2 d = q - c;
                // Points with equal d.x - 0.6 d.y lie on one slanted line, so this measures how
                // far sideways the sample is from the band's centre line.
                const float band = std::abs((d.x - d.y * 0.6f) - off) - u * 0.035f;
                // The intersection with the card's box trims the band to the rounded outline.
                return std::max(band, sdBox(q, c, half, r));
            },
            solid(Color{1, 1, 1, 0.22f}), u * 0.02f);
    }
    // Fixed positions, as fractions of width and height, make the foil look the same each time it
    // is drawn.
    static const float kGlints[5][2] = {
        {-0.32f, 0.28f}, {0.18f, 0.34f}, {0.36f, -0.22f}, {-0.1f, -0.3f}, {0.02f, 0.05f}};
    for (const auto& g : kGlints) {
        const auto st = starPoints(c + Vec2{g[0] * s.x, g[1] * s.y}, u * 0.05f, u * 0.012f, 4);
        pen.fill([&](Vec2 q) { return sdPoly(q, st); }, solid(Color{1, 1, 1, 0.85f}));
    }
}

void wheel(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const float r = std::min(s.x, s.y) * 0.5f - pen.px();
    std::vector<Color> seg;
    // Entries that are not strings are skipped, and each string is wrapped in a small object so
    // that colorOf can parse it.
    if (p.is_object() && p.contains("colors") && p["colors"].is_array())
        for (const auto& v : p["colors"])
            if (v.is_string()) seg.push_back(colorOf(json{{"c", v}}, "c", Color::white()));
    // With no usable colours the eight standard ones are used, so the list is not empty and the
    // division below is by at least one.
    if (seg.empty())
        for (unsigned v :
             {0xff5e57u, 0xfeca57u, 0x1dd1a1u, 0x54a0ffu, 0xff9f43u, 0xa55eeau, 0x48dbfbu, 0xff6b9au})
            seg.push_back(Color::rgb(v));
    const int n = static_cast<int>(seg.size());
    // In degrees: eight segments give 45 each. Fewer or more colours change the number of slots,
    // so the list has to match the number of prizes shown.
    const float step = 360.f / static_cast<float>(n);
    // "offset": segment edges turned so that slot 0 sits centred at the top.
    const float offset = num(p, "offset", 0.f);
    pen.fill([&](Vec2 q) { return sdCircle(q, c, r); }, solid(colorOf(p, "rim", Color::rgb(0x8e3b46))));
    for (int i = 0; i < n; ++i) {
        // The segment's starting edge. Angles grow counter-clockwise from the right, as atan2
        // measures them, so the colour list runs in that direction.
        const float a0 = static_cast<float>(i) * step + offset;
        pen.fill(
            [&](Vec2 q) {
                const Vec2 d = q - c;
                float a = std::atan2(d.y, d.x) * kRad2Deg - a0;
                // Adding two full turns first makes the value positive, since fmod keeps the sign
                // of its input. An angle of -100 becomes 620 and then 260, which lies in the range
                // 0 to 360.
                a = std::fmod(a + 720.f, 360.f);
                // Within the segment this is the angle to the nearer edge, negative, converted to
                // arc length: with step 45, an angle of 10 at radius 50 gives -10 degrees, or
                // about -8.7 units. Elsewhere a constant 1 stands for outside.
                const float ang = a < step ? std::max(-a, a - step) * kDeg2Rad * len(d) : 1.f;
                // Segments stop at 0.86 r, leaving the outer ring of the disc painted earlier as
                // the rim.
                return std::max(ang, len(d) - r * 0.86f);
            },
            solid(seg[static_cast<std::size_t>(i)]));
    }
    if (flag(p, "hub", true))
        pen.fill([&](Vec2 q) { return sdCircle(q, c, r * 0.16f); },
                 solid(colorOf(p, "hubColor", Color::rgb(0xffc83d))));
    const Color bulb = colorOf(p, "bulbs", Color::rgb(0xfff3b0));
    for (int i = 0; i < 16; ++i) {
        // Sixteen lamps at 22.5 degrees make one full turn, and 0.93 r is the middle of the rim
        // between 0.86 r and r.
        const Vec2 b = c + rot({r * 0.93f, 0}, static_cast<float>(i) * 22.5f);
        pen.fill([&](Vec2 q) { return sdCircle(q, b, r * 0.035f); }, solid(bulb));
    }
}

// The wheel's pointer: a round cap with an arrow pointing up.
void pointerArrow(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0xff4f5e));
    const float w = s.x * 0.5f, h = s.y * 0.5f;
    const float capR = std::min(w, h) * 0.62f;
    // Placed by its lower edge: the cap's bottom ends two pixels above the bottom of the box, as
    // the arrow's tip ends two pixels below the top.
    const Vec2 cap = c + Vec2{0, -h + capR + pen.px() * 2};
    const std::vector<Vec2> arrow{c + Vec2{0, h - pen.px() * 2}, cap + Vec2{capR * 0.8f, capR * 0.35f},
                                  cap + Vec2{-capR * 0.8f, capR * 0.35f}};
    pen.fill([&](Vec2 q) { return std::min(sdPoly(q, arrow), sdCircle(q, cap, capR)); },
             solid(shade(col, -0.35f)));
    // Adding to the distance shrinks the same outline by four pixels, which leaves the darker fill
    // visible as a border of that width.
    pen.fill([&](Vec2 q) { return std::min(sdPoly(q, arrow), sdCircle(q, cap, capR)) + pen.px() * 4; },
             vgrad(shade(col, 0.25f), col, c.y + h, c.y - h));
    pen.fill([&](Vec2 q) { return sdCircle(q, cap, capR * 0.45f); },
             solid(colorOf(p, "hub", Color::rgb(0xfff3b0))));
}

void ribbon(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::rgb(0xff5a6e));
    const float w = s.x * 0.5f, h = s.y * 0.5f;
    for (float side : {-1.f, 1.f}) {
        // The third corner is pulled in to 0.88 w between two at the full width, cutting the notch
        // in the ribbon's end.
        const std::vector<Vec2> tail{c + Vec2{side * w * 0.7f, h * 0.2f}, c + Vec2{side * w, h * 0.2f},
                                     c + Vec2{side * w * 0.88f, -h * 0.35f}, c + Vec2{side * w, -h * 0.9f},
                                     c + Vec2{side * w * 0.7f, -h * 0.9f}};
        pen.fill([&](Vec2 q) { return sdPoly(q, tail); }, solid(shade(col, -0.35f)));
    }
    // The band reaches 0.82 w and the tails begin at 0.7 w. Painted after them, it covers their
    // inner ends so they seem to come from behind.
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, h * 0.1f}, {w * 0.82f, h * 0.72f}, h * 0.15f);
        },
        solid(shade(col, -0.5f)));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, h * 0.12f}, {w * 0.8f, h * 0.64f}, h * 0.12f);
        },
        vgrad(shade(col, 0.25f), shade(col, -0.1f), c.y + h * 0.8f, c.y - h * 0.6f));
    pen.fill(
        [&](Vec2 q) {
            return sdBox(q, c + Vec2{0, h * 0.45f}, {w * 0.75f, h * 0.18f}, h * 0.1f);
        },
        solid(Color{1, 1, 1, 0.25f}));
}

void logo(Pen& pen, const json&, Vec2 c, Vec2 s) {
    // A little stack of tiles under a crown-like sparkle.
    const float u = std::min(s.x, s.y) / 4.f;
    // Centre of a block in units of u, a quarter of the logo's shorter side, and its colour as a
    // hex number.
    struct T {
        float x, y;
        unsigned col;
    };
    // Rows of four, three and two, each shifted by half a block against the row below. In a
    // 400-unit logo u is 100, so the top row is centred 80 above the middle.
    const T tiles[] = {{-1.5f, -1.2f, 0xff5e57}, {-0.5f, -1.2f, 0xfeca57}, {0.5f, -1.2f, 0x1dd1a1},
                       {1.5f, -1.2f, 0x54a0ff},  {-1.0f, -0.2f, 0xa55eea}, {0.0f, -0.2f, 0xff9f43},
                       {1.0f, -0.2f, 0x48dbfb},  {-0.5f, 0.8f, 0xff6b9a},  {0.5f, 0.8f, 0xfeca57}};
    // The blocks are drawn by the ordinary tile recipe, so changes to its look also change the
    // logo.
    for (const T& t : tiles)
        tile(pen,
             json{{"color", "#" +
                                [&] {
                                    // Six hex digits and the terminating zero fit in eight
                                    // characters as long as the colours stay within 24 bits. The
                                    // padding keeps leading zeros that the colour text needs.
                                    char b[8];
                                    std::snprintf(b, sizeof b, "%06x", t.col);
                                    return std::string(b);
                                }()}},
             c + Vec2{t.x * u, t.y * u}, {u * 1.02f, u * 1.02f});
    const auto st = starPoints(c + Vec2{0, u * 1.75f}, u * 0.6f, u * 0.26f, 5);
    pen.fill([&](Vec2 q) { return sdPoly(q, st) - u * 0.05f; }, solid(Color::rgb(0x8a5a00)));
    pen.fill([&](Vec2 q) { return sdPoly(q, st); },
             vgrad(Color::rgb(0xfff3a0), Color::rgb(0xffb300), c.y + u * 2.3f, c.y + u * 1.2f));
}

void hand(Pen& pen, const json&, Vec2 c, Vec2 s) {
    const float r = std::min(s.x, s.y) * 0.5f;
    // Fingers, palm and thumb are joined before filling, so the grown dark copy outlines the hand
    // as a whole and not each finger.
    auto shape = [&](Vec2 q) {
        return std::min(
            {sdSegment(q, c + Vec2{-r * 0.12f, r * 0.05f}, c + Vec2{-r * 0.12f, r * 0.78f}, r * 0.13f),
             sdBox(q, c + Vec2{r * 0.08f, -r * 0.32f}, {r * 0.36f, r * 0.4f}, r * 0.2f),
             sdSegment(q, c + Vec2{-r * 0.3f, -r * 0.2f}, c + Vec2{-r * 0.6f, r * 0.12f}, r * 0.12f),
             sdSegment(q, c + Vec2{r * 0.1f, 0}, c + Vec2{r * 0.1f, r * 0.25f}, r * 0.12f),
             sdSegment(q, c + Vec2{r * 0.32f, -r * 0.05f}, c + Vec2{r * 0.32f, r * 0.18f}, r * 0.11f)});
    };
    pen.fill([&](Vec2 q) { return shape(q) - r * 0.06f; }, solid(Color::rgb(0x4a2f24)));
    pen.fill(shape, vgrad(Color::rgb(0xfff1e6), Color::rgb(0xf4c7a8), c.y + r, c.y - r));
}

void solidRect(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color col = colorOf(p, "color", Color::white());
    const float r = num(p, "radius", 0);
    pen.fill([&](Vec2 q) { return sdBox(q, c, s * 0.5f, r); }, solid(col));
}

void background(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    const Color top = colorOf(p, "color", Color::rgb(0x40307f));
    const Color bottom = colorOf(p, "color2", Color::rgb(0x1a2050));
    pen.fill(
        [&](Vec2 q) {
            // The box extends two units past the sprite on each side, which puts its smoothed edge
            // outside the picture and keeps the borders fully opaque.
            return sdBox(q, c, s * 0.5f + Vec2{2, 2}, 0);
        },
        vgrad(top, bottom, c.y + s.y * 0.5f, c.y - s.y * 0.5f));
    // Soft light blobs and a faint diamond pattern.
    pen.fill(
        [&](Vec2 q) {
            // The circle and its radial paint share centre and radius, so the light has faded to
            // nothing at the circle's edge. Changing one without the other would show a rim.
            return sdCircle(q, c + Vec2{-s.x * 0.3f, s.y * 0.32f}, s.x * 0.5f);
        },
        radial(Color{1, 1, 1, 0.1f}, Color{1, 1, 1, 0}, c + Vec2{-s.x * 0.3f, s.y * 0.32f}, s.x * 0.5f));
    pen.fill(
        [&](Vec2 q) {
            return sdCircle(q, c + Vec2{s.x * 0.35f, -s.y * 0.25f}, s.x * 0.6f);
        },
        radial(Color::rgb(0xff7ab6, 0.08f), Color{1, 1, 1, 0}, c + Vec2{s.x * 0.35f, -s.y * 0.25f},
               s.x * 0.6f));
    // The spacing of the diagonal lines in drawing units; zero or less draws no pattern.
    const float cellSz = num(p, "pattern", 0);
    if (cellSz > 0)
        pen.fill(
            [&](Vec2 q) {
                // The sum of x and y is constant along one set of diagonals and the difference
                // along the other. With a spacing of 40 the first set has lines where the sum is
                // 20, 60 or 100 in size, and the width factor makes them 1.6 thick.
                const float gx = std::fmod(std::abs(q.x - c.x + q.y), cellSz) - cellSz * 0.5f;
                const float gy = std::fmod(std::abs(q.x - c.x - q.y + 10000.f), cellSz) - cellSz * 0.5f;
                return std::min(std::abs(gx), std::abs(gy)) - cellSz * 0.02f;
            },
            solid(Color{1, 1, 1, 0.035f}));
}

void confetti(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    static const unsigned kCols[6] = {0xff5e57, 0xfeca57, 0x1dd1a1, 0x54a0ff, 0xa55eea, 0xff6b9a};
    const int n = static_cast<int>(num(p, "count", 24));
    // A fixed starting value makes the scatter identical on each call, so the sprite can be
    // repainted without its pieces moving.
    std::uint32_t seed = 1234567;
    auto rnd = [&] {
        // The unsigned multiplication is meant to wrap at 32 bits. Dropping the low 8 bits leaves
        // 24, which a float holds exactly, and dividing by 2 to the 24th gives a value from 0 up
        // to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / 16777216.f;
    };
    for (int i = 0; i < n; ++i) {
        // A piece uses four draws in a set order: x, y, angle, size. Braces evaluate their items
        // from left to right, so x is drawn before y. Adding or moving a draw rearranges the whole
        // picture. The factor 0.9 keeps centres away from the edges.
        const Vec2 at = c + Vec2{(rnd() - 0.5f) * s.x * 0.9f, (rnd() - 0.5f) * s.y * 0.9f};
        const float a = rnd() * 180;
        const float w = std::min(s.x, s.y) * (0.03f + 0.03f * rnd());
        const Color col = Color::rgb(kCols[i % 6]);
        // The sample is moved to the piece's centre before turning, which is why the box itself
        // sits at the origin.
        pen.fill([&](Vec2 q) { return sdBox(rot(q - at, a), {}, {w, w * 0.45f}, w * 0.1f); }, solid(col));
    }
}

void goldBar(Pen& pen, const json& p, Vec2 c, Vec2 s) {  // an ingot seen from the front, top face lit
    const Color gold = colorOf(p, "color", Color::rgb(0xffc83d));
    const float w = s.x * 0.5f - pen.px(), h = s.y * 0.5f - pen.px();
    // The front face narrows upwards, and its two upper corners are the lower corners of the top
    // face below. Both lists must change together or the ingot splits at the edge.
    const std::vector<Vec2> body{c + Vec2{-w, -h * 0.55f}, c + Vec2{w, -h * 0.55f},
                                 c + Vec2{w * 0.72f, h * 0.35f}, c + Vec2{-w * 0.72f, h * 0.35f}};
    const std::vector<Vec2> top{c + Vec2{-w * 0.72f, h * 0.35f}, c + Vec2{w * 0.72f, h * 0.35f},
                                c + Vec2{w * 0.5f, h * 0.85f}, c + Vec2{-w * 0.5f, h * 0.85f}};
    pen.fill(
        [&](Vec2 q) {
            return sdPoly(q + Vec2{0, h * 0.1f}, body);
        },
        solid(Color{0, 0, 0, 0.25f}), h * 0.08f);
    pen.fill([&](Vec2 q) { return sdPoly(q, body) - h * 0.03f; }, solid(shade(gold, -0.55f)));
    // Shrinking the face by the amount the outline was grown leaves a dark edge 0.06 h wide in
    // total.
    pen.fill([&](Vec2 q) { return sdPoly(q, body) + h * 0.03f; },
             vgrad(shade(gold, 0.05f), shade(gold, -0.3f), c.y + h * 0.35f, c.y - h * 0.55f));
    pen.fill([&](Vec2 q) { return sdPoly(q, top) + h * 0.02f; },
             vgrad(shade(gold, 0.6f), shade(gold, 0.2f), c.y + h * 0.85f, c.y + h * 0.35f));
    // A stamped mark and a glint.
    pen.fill(
        [&](Vec2 q) {
            // The absolute distance leaves just a rounded frame, so the front face shows through
            // the middle of the stamp.
            return std::abs(sdBox(q, c + Vec2{0, -h * 0.12f}, {w * 0.35f, h * 0.18f}, h * 0.05f)) - h * 0.03f;
        },
        solid(shade(gold, -0.35f)));
    pen.fill(
        [&](Vec2 q) {
            return sdEllipse(q, c + Vec2{-w * 0.3f, h * 0.62f}, {w * 0.16f, h * 0.07f});
        },
        solid(Color{1, 1, 1, 0.75f}), h * 0.04f);
}

// Declared ahead because the table below refers to layers, while layers itself looks names up in
// that table.
void layers(Pen& pen, const json& p, Vec2 c, Vec2 s);

// The table is built on first use and then shared. Its keys are the names that art data writes in
// "draw", so renaming one breaks the data that uses it. Having "layers" in the table allows a
// stack inside a stack.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> table = {
        {"solid", solidRect},
        {"panel", roundedPanel},
        {"button", button},
        {"cell", cell},
        {"tile", tile},
        {"glow", glow},
        {"line_glow", outlineGlow},
        {"frame", frame},
        {"disc", disc},
        {"coin", coin},
        {"special_coin", specialCoin},
        {"cash", banknote},
        {"gold_bar", goldBar},
        {"gift_box", giftBox},
        {"star", star},
        {"sparkle", sparkle},
        {"rays", rays},
        {"puff", puff},
        {"butterfly_wing", butterflyWing},
        {"butterfly_body", butterflyBody},
        {"chest_base", chestBase},
        {"chest_lid", chestLid},
        {"trophy", trophy},
        {"fox_body", foxBody},
        {"fox_head", foxHead},
        {"fox_tail", foxTail},
        {"fox_leg", foxLeg},
        {"icon", icon},
        {"badge", badge},
        {"toggle", toggle},
        {"pig", pig},
        {"scratch_card", scratchCard},
        {"foil", foil},
        {"pointer", pointerArrow},
        {"wheel", wheel},
        {"ribbon", ribbon},
        {"logo", logo},
        {"hand", hand},
        {"background", background},
        {"confetti", confetti},
        {"layers", layers},
    };
    return table;
}

void layers(Pen& pen, const json& p, Vec2 c, Vec2 s) {
    // Without a list of layers the recipe draws nothing.
    if (!p.contains("layers") || !p["layers"].is_array()) return;
    for (const auto& l : p["layers"]) {
        const std::string draw = l.value("draw", std::string());
        auto it = recipes().find(draw);
        // An unknown or missing name skips that layer, and the remaining ones are still drawn.
        if (it == recipes().end()) continue;
        Vec2 at = c, size = s;
        // Layer boxes are fractions of the sprite: "at" from the centre, "size" of the whole.
        if (l.contains("at") && l["at"].is_array() && l["at"].size() == 2)
            at = c + Vec2{l["at"][0].get<float>() * s.x, l["at"][1].get<float>() * s.y};
        if (l.contains("box") && l["box"].is_array() && l["box"].size() == 2)
            size = {l["box"][0].get<float>() * s.x, l["box"][1].get<float>() * s.y};
        // "mirror": drawn flipped about the sprite's centre line (the other wing, the other ear).
        const bool mirror = l.value("mirror", false);
        // The axis is the centre of the whole sprite, not of the layer, so a wing placed at 0.2
        // appears at -0.2 when mirrored.
        pen.setMirror(mirror, c.x);
        // The layer's own object serves as the recipe's parameters, so its colours and options
        // stand beside "draw", "at" and "box".
        it->second(pen, l, at, size);
        // Mirroring is state on the pen. Clearing it here stops whatever is painted next with this
        // pen from being flipped.
        pen.setMirror(false);
    }
}

}  // namespace

// Hands the table to the art engine under the same names. Nothing else here registers recipes, so
// this has to run before art that names them is painted.
void installArtRecipes() {
    for (const auto& [name, recipe] : recipes()) art::RegisterRecipe(name, recipe);
}

}  // namespace corvel
