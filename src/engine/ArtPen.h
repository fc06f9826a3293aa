#pragma once
// The pen the game's pictures are drawn with: pixmaps in premultiplied RGBA, paints, signed
// distance shapes with one pixel of anti-aliasing, and the registry of named drawing recipes
// (the game's art installs its recipes; the renderers paint by name).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Graphic.h"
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

namespace art {

inline constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
inline float len(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline Vec2 rot(Vec2 v, float deg) {
    const float r = deg * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
inline Color mix(Color a, Color b, float t) {
    return a + (b - a) * t;
}
inline Color shade(Color c, float k) {  // k < 0 darkens, k > 0 lightens
    return k < 0 ? Color{c.r * (1 + k), c.g * (1 + k), c.b * (1 + k), c.a} : mix(c, Color{1, 1, 1, c.a}, k);
}

// ---- Signed distances (layout units; negative inside) ----
inline float sdCircle(Vec2 p, Vec2 c, float r) {
    return len(p - c) - r;
}
inline float sdBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    r = std::min({r, half.x, half.y});
    const Vec2 q{std::abs(p.x - c.x) - half.x + r, std::abs(p.y - c.y) - half.y + r};
    const Vec2 m{std::max(q.x, 0.f), std::max(q.y, 0.f)};
    return len(m) + std::min(std::max(q.x, q.y), 0.f) - r;
}
inline float sdEllipse(Vec2 p, Vec2 c, Vec2 r) {
    const Vec2 d = p - c;
    const float k0 = len({d.x / r.x, d.y / r.y});
    const float k1 = len({d.x / (r.x * r.x), d.y / (r.y * r.y)});
    return k1 > 1e-6f ? k0 * (k0 - 1) / k1 : -std::min(r.x, r.y);
}
inline float sdSegment(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = clamp01(pa.dot(ba) / std::max(ba.dot(ba), 1e-6f));
    return len(pa - ba * h) - r;
}
inline float sdPoly(Vec2 p, const std::vector<Vec2>& v) {
    float d = (p - v[0]).dot(p - v[0]);
    float s = 1;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * clamp01(w.dot(e) / std::max(e.dot(e), 1e-9f));
        d = std::min(d, b.dot(b));
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
// Arc of a ring from angle a0 to a1 (degrees, counter-clockwise), thickness w, round ends.
inline float sdArc(Vec2 p, Vec2 c, float r, float w, float a0, float a1) {
    const Vec2 d = p - c;
    float ang = std::atan2(d.y, d.x) * kRad2Deg;
    auto inRange = [&](float a) {
        float x = std::fmod(a - a0, 360.f);
        if (x < 0) x += 360;
        return x <= std::fmod(a1 - a0 + 720.f, 360.f);
    };
    if (inRange(ang)) return std::abs(len(d) - r) - w * 0.5f;
    const Vec2 e0 = c + rot({r, 0}, a0), e1 = c + rot({r, 0}, a1);
    return std::min(len(p - e0), len(p - e1)) - w * 0.5f;
}
inline std::vector<Vec2> starPoints(Vec2 c, float ro, float ri, int n, float deg = 90) {
    std::vector<Vec2> pts;
    for (int i = 0; i < n * 2; ++i) {
        const float a = (deg + 180.f * static_cast<float>(i) / static_cast<float>(n)) * kDeg2Rad;
        const float r = (i % 2 == 0) ? ro : ri;
        pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
    }
    return pts;
}

// ---- Paints ----
struct Paint {
    enum Kind { Solid, Linear, Radial } kind = Solid;
    Color c0, c1;
    Vec2 p0, p1;  // linear: from p0 (c0) to p1 (c1); radial: centre p0, radius p1.x
    Color at(Vec2 p) const {
        if (kind == Solid) return c0;
        if (kind == Linear) {
            const Vec2 d = p1 - p0;
            return mix(c0, c1, clamp01((p - p0).dot(d) / std::max(d.dot(d), 1e-6f)));
        }
        return mix(c0, c1, clamp01(len(p - p0) / std::max(p1.x, 1e-6f)));
    }
};
inline Paint solid(Color c) {
    return {Paint::Solid, c, c, {}, {}};
}
inline Paint vgrad(Color top, Color bottom, float yTop, float yBottom) {
    return {Paint::Linear, top, bottom, {0, yTop}, {0, yBottom}};
}
inline Paint radial(Color inner, Color outer, Vec2 c, float r) {
    return {Paint::Radial, inner, outer, c, {r, 0}};
}

// The pen: draws into a pixmap in layout units, origin at the pixmap centre, y up.
class Pen {
  public:
    Pen(Pixmap& pm, float scale) : pm_(pm), s_(scale) {}
    // Mirrors everything drawn about the vertical line x = axis (for left/right pairs).
    void setMirror(bool on, float axis = 0) {
        mirror_ = on;
        axis_ = axis;
    }
    float scale() const { return s_; }
    float px() const { return 1.f / s_; }  // one pixel in units

    // Covers where sdf < 0; soft widens the edge (units) for glows and shadows.
    template <typename F>
    void fill(F&& sdf, const Paint& paint, float soft = 0, float opacity = 1, Vec2 lo = {-1e9f, -1e9f},
              Vec2 hi = {1e9f, 1e9f}) {
        const float edge = std::max(soft, px());
        const float halfW = pm_.w * 0.5f, halfH = pm_.h * 0.5f;
        int x0 = 0, x1 = pm_.w, y0 = 0, y1 = pm_.h;
        if (lo.x > -1e8f) {
            x0 = std::max(0, static_cast<int>(std::floor(halfW + (lo.x - edge) * s_)));
            x1 = std::min(pm_.w, static_cast<int>(std::ceil(halfW + (hi.x + edge) * s_)) + 1);
            y0 = std::max(0, static_cast<int>(std::floor(halfH - (hi.y + edge) * s_)));
            y1 = std::min(pm_.h, static_cast<int>(std::ceil(halfH - (lo.y - edge) * s_)) + 1);
        }
        for (int y = y0; y < y1; ++y) {
            const float uy = (halfH - (static_cast<float>(y) + 0.5f)) / s_;
            float* row = &pm_.px[static_cast<std::size_t>(y * pm_.w * 4)];
            for (int x = x0; x < x1; ++x) {
                Vec2 p{(static_cast<float>(x) + 0.5f - halfW) / s_, uy};
                if (mirror_) p.x = 2 * axis_ - p.x;
                const float d = sdf(p);
                const float cov = clamp01(0.5f - d / edge) * opacity;
                if (cov <= 0) continue;
                const Color c = paint.at(p);
                const float a = c.a * cov;
                float* q = row + x * 4;
                const float k = 1 - a;
                q[0] = c.r * a + q[0] * k;
                q[1] = c.g * a + q[1] * k;
                q[2] = c.b * a + q[2] * k;
                q[3] = a + q[3] * k;
            }
        }
    }

  private:
    Pixmap& pm_;
    float s_;
    bool mirror_ = false;
    float axis_ = 0;
};

inline Color colorOf(const nlohmann::json& p, const char* key, Color fallback) {
    if (!p.is_object() || !p.contains(key) || !p[key].is_string()) return fallback;
    std::string s = p[key].get<std::string>();
    if (!s.empty() && s[0] == '#') s = s.substr(1);
    if (s.size() != 6 && s.size() != 8) return fallback;
    char* end = nullptr;
    const unsigned long n = std::strtoul(s.c_str(), &end, 16);
    if (!end || *end) return fallback;
    return s.size() == 6 ? Color::rgb(static_cast<unsigned>(n))
                         : Color::rgb(static_cast<unsigned>(n >> 8), (n & 0xff) / 255.f);
}
inline float num(const nlohmann::json& p, const char* key, float fallback) {
    return p.is_object() && p.contains(key) && p[key].is_number() ? p[key].get<float>() : fallback;
}
inline bool flag(const nlohmann::json& p, const char* key, bool fallback) {
    return p.is_object() && p.contains(key) && p[key].is_boolean() ? p[key].get<bool>() : fallback;
}

// A recipe paints into the box centred at c with size s (units).
using Recipe = std::function<void(Pen&, const nlohmann::json&, Vec2 c, Vec2 s)>;

// The recipes of this thread by name; the game's art installs them at start.
void RegisterRecipe(const std::string& name, Recipe recipe);
const Recipe* FindRecipe(const std::string& name);

}  // namespace art
}  // namespace corvel
