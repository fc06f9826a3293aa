/*
 * Checks the vector and colour arithmetic that tweens build on, mostly with numbers that are easy
 * to verify by hand, such as the 3-4-5 triangle.
 */
#include <gtest/gtest.h>

#include "engine/Math2D.h"

using corvel::Color;
using corvel::Vec2;
using corvel::Vec3;

TEST(TweenMath, ValueTypes) {
    EXPECT_EQ(Vec2(3, 4).length(), 5.f);
    EXPECT_EQ(Vec2(3, 4).normalised(), Vec2(0.6f, 0.8f));
    // A zero vector has no direction, so it stays zero instead of dividing by its length.
    EXPECT_EQ(Vec2().normalised(), Vec2());
    EXPECT_EQ(Vec3(0, 0, 2).normalised(), Vec3(0, 0, 1));
    EXPECT_EQ(corvel::lerp(Vec3(0, 10, 20), Vec3(10, 20, 30), 0.5f), Vec3(5, 15, 25));
    EXPECT_EQ(corvel::lerp(Color(0, 0, 0, 0), Color(1, 1, 1, 1), 0.25f), Color(0.25f, 0.25f, 0.25f, 0.25f));
    EXPECT_EQ(corvel::lerp(0.f, 10.f, 1.5f), 15.f);  // unclamped, for overshooting eases
    EXPECT_EQ(Vec3(1, 2, 3) - Vec3(1, 1, 1), Vec3(0, 1, 2));
    EXPECT_EQ(Vec3(2, 4, 6) / 2.f, Vec3(1, 2, 3));
    EXPECT_EQ(corvel::distance(Vec2(1, 1), Vec2(4, 5)), 5.f);
}
