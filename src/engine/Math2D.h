/*
 * Value types for positions, colours and rectangles, with the arithmetic that the templated lerp
 * relies on: a type works there if it has +, - and multiplication by a float. Everything is passed
 * by value and nothing is clamped or checked, so colour channels can leave 0 to 1 and dividing by
 * zero follows floating-point rules. Only normalisation guards against a tiny divisor.
 */
#pragma once
// Small value types shared by the scene tree, tweens and the renderer.
#include <cmath>

namespace corvel {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    // Multiplies component by component, as for a per-axis scale; dot gives the scalar product.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    Vec2& operator/=(float s) { return *this = *this / s; }
    // Exact comparison of both floats, so results that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when only comparing: test against the squared radius, for example 25
    // for a distance of 5.
    constexpr float lengthSquared() const { return x * x + y * y; }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const {
        const float l = length();
        // Lengths up to 1e-6 count as zero, which avoids dividing by zero or blowing up rounding
        // noise. For {3, 4} the length is 5 and the result {0.6, 0.8}.
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
    // Same result under the spelling that Vec3 uses, so either name works on a Vec2.
    Vec2 normalised() const { return normalized(); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Lets a Vec2 be passed wherever a Vec3 is expected, with z set to 0; going back takes an
    // explicit xy(), which drops z.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit widening is convenient
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float lengthSquared() const { return x * x + y * y + z * z; }
    constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 normalised() const {
        const float l = length();
        return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
};

struct Color {
    // The default is opaque white, which leaves a colour unchanged when multiplied with it.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB or 0xRRGGBBAA-style helpers for art code.
    static constexpr Color rgb(unsigned hex, float alpha = 1) {
        // Each channel is shifted down, masked to 8 bits and divided by 255: 0xFF8000 gives r = 1,
        // g = 128/255, about 0.502, and b = 0. Alpha comes from the second argument alone.
        return {((hex >> 16) & 0xff) / 255.f, ((hex >> 8) & 0xff) / 255.f, (hex & 0xff) / 255.f, alpha};
    }
    // The arithmetic operators treat alpha like the other channels, so adding two opaque colours
    // gives an alpha of 2, and halving a colour also halves its opacity. Use withAlpha to set
    // opacity alone.
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color& operator+=(Color o) { return *this = *this + o; }
    constexpr bool operator==(const Color&) const = default;
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

// Unclamped: eases that overshoot (back, elastic) pass t outside [0, 1].
template <typename T>
constexpr T lerp(T a, T b, float t) {
    // From 10 to 20, t = 0.5 gives 15 and an overshooting t = 1.1 gives 21.
    return a + (b - a) * t;
}

inline float distance(Vec2 a, Vec2 b) {
    return (b - a).length();
}
inline float distance(Vec3 a, Vec3 b) {
    return (b - a).length();
}

constexpr float kDeg2Rad = 3.14159265358979f / 180.f;
constexpr float kRad2Deg = 180.f / 3.14159265358979f;

// Axis-aligned rectangle: x, y of the lower-left corner (y up), width, height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    // All four edges count as inside, so a point on the border shared by two adjacent rectangles
    // is in both. A negative width or height contains nothing.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

}  // namespace corvel
