/*
 * Compares the easing functions and the key-based curve with values worked out beforehand. A table
 * holds two reference points per ease, and one loop checks these along with the end points and
 * inputs outside the range. Separate cases then cover the optional overshoot, amplitude and period
 * arguments. The curve tests cover linear and smooth interpolation between keys and a curve
 * without keys.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/TweenEase.h"

using corvel::Ease;
using corvel::EaseCurve;
using corvel::evaluateEase;

namespace {

// For the in-out eases, 0.3 falls in the first half and 0.5 on the seam between the halves, where
// each of them gives 0.5.
struct EaseCase {
    Ease ease;
    float at03;  // reference value at t = 0.3
    float at05;  // and at t = 0.5 (default parameters)
};

// Penner's formulas, evaluated independently in double precision.
constexpr EaseCase kEases[] = {
    {Ease::Linear, 0.300000f, 0.500000f},      {Ease::InSine, 0.108993f, 0.292893f},
    {Ease::OutSine, 0.453990f, 0.707107f},     {Ease::InOutSine, 0.206107f, 0.500000f},
    {Ease::InQuad, 0.090000f, 0.250000f},      {Ease::OutQuad, 0.510000f, 0.750000f},
    {Ease::InOutQuad, 0.180000f, 0.500000f},   {Ease::InCubic, 0.027000f, 0.125000f},
    {Ease::OutCubic, 0.657000f, 0.875000f},    {Ease::InOutCubic, 0.108000f, 0.500000f},
    {Ease::InQuart, 0.008100f, 0.062500f},     {Ease::OutQuart, 0.759900f, 0.937500f},
    {Ease::InOutQuart, 0.064800f, 0.500000f},  {Ease::InQuint, 0.002430f, 0.031250f},
    {Ease::OutQuint, 0.831930f, 0.968750f},    {Ease::InOutQuint, 0.038880f, 0.500000f},
    {Ease::InExpo, 0.007812f, 0.031250f},      {Ease::OutExpo, 0.875000f, 0.968750f},
    {Ease::InOutExpo, 0.031250f, 0.500000f},   {Ease::InCirc, 0.046061f, 0.133975f},
    {Ease::OutCirc, 0.714143f, 0.866025f},     {Ease::InOutCirc, 0.100000f, 0.500000f},
    {Ease::InBack, -0.080200f, -0.087698f},    {Ease::OutBack, 0.907132f, 1.087697f},
    {Ease::InOutBack, -0.078833f, 0.500000f},  {Ease::InElastic, 0.005408f, -0.052884f},
    {Ease::OutElastic, 0.875000f, 0.978366f},  {Ease::InOutElastic, -0.003716f, 0.500000f},
    {Ease::InBounce, 0.069375f, 0.234375f},    {Ease::OutBounce, 0.680625f, 0.765625f},
    {Ease::InOutBounce, 0.045000f, 0.500000f},
};

}  // namespace

TEST(TweenEase, EndPointsExactAndMidpointsMatchReference) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(corvel::easeName(c.ease));
        // Compared without tolerance, because a bare formula can miss its ends: 2^(10(t - 1))
        // gives about 0.001 at t = 0, not 0.
        EXPECT_EQ(evaluateEase(c.ease, 0.f), 0.f);
        EXPECT_EQ(evaluateEase(c.ease, 1.f), 1.f);
        // For example, InQuad gives 0.3 * 0.3 = 0.09 and InExpo gives 2^-7 = 0.0078125.
        EXPECT_NEAR(evaluateEase(c.ease, 0.3f), c.at03, 2e-5f);
        EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.at05, 2e-5f);
        // Outside [0, 1] the ends hold (a big step must not fling a value).
        EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.f);
        EXPECT_EQ(evaluateEase(c.ease, 7.f), 1.f);
    }
}

TEST(TweenEase, Parameters) {
    // Overshoot 0 turns back into a plain cubic.
    EXPECT_NEAR(evaluateEase(Ease::InBack, 0.4f, 0.f), 0.064f, 1e-6f);
    // Here t - 1 = -0.7, with cube -0.343 and square 0.49. Overshoot 3 weights them by 4 and 3,
    // which gives 1.098.
    EXPECT_NEAR(evaluateEase(Ease::OutBack, 0.3f, 3.f), 1.f + 4.f * -0.343f + 3.f * 0.49f, 1e-5f);
    // The tip's elastic: amplitude 0 (taken as 1, quarter-period phase), period 0.6.
    EXPECT_NEAR(evaluateEase(Ease::OutElastic, 0.1f, 0.f, 0.6f), 0.75f, 1e-5f);
    // The decay is 2^-3 = 0.125 and the sine is at its peak of 1, so the value overshoots to 1 +
    // 0.125.
    EXPECT_NEAR(evaluateEase(Ease::OutElastic, 0.3f, 0.f, 0.6f), 1.125f, 1e-5f);
    // The decay is 2^-5 = 0.03125 and the sine is -0.5, so the value dips to 1 - 0.015625.
    EXPECT_NEAR(evaluateEase(Ease::OutElastic, 0.5f, 0.f, 0.6f), 0.984375f, 1e-5f);
    EXPECT_EQ(evaluateEase(Ease::OutElastic, 1.f, 0.f, 0.6f), 1.f);
    // Period 0 means the default period.
    for (Ease e : {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic}) {
        // The in-out form has a default period 1.5 times as long: 0.3 * 1.5 = 0.45.
        const float def = e == Ease::InOutElastic ? 0.45f : 0.3f;
        EXPECT_FLOAT_EQ(evaluateEase(e, 0.37f, 2.f, 0.f), evaluateEase(e, 0.37f, 2.f, def))
            << corvel::easeName(e);
    }
}

TEST(TweenEase, CurveThroughKeys) {
    const EaseCurve linear({{1.f, 1.f}, {0.f, 0.f}, {0.5f, 0.8f}},
                           EaseCurve::Mode::Linear);  // unsorted on purpose
    // Once the keys are in time order, 0.25 is half way from (0, 0) to (0.5, 0.8), which gives
    // 0.4. Likewise 0.75 is half way from 0.8 to 1.
    EXPECT_FLOAT_EQ(linear.evaluate(0.25f), 0.4f);
    EXPECT_FLOAT_EQ(linear.evaluate(0.75f), 0.9f);
    // Before the first key and after the last one, the curve holds that key's value.
    EXPECT_FLOAT_EQ(linear.evaluate(-1.f), 0.f);
    EXPECT_FLOAT_EQ(linear.evaluate(2.f), 1.f);

    // A punch curve: out and back to zero, smooth between keys, exact on them.
    const EaseCurve punch({{0.f, 0.f}, {0.3f, 1.f}, {1.f, 0.f}});
    EXPECT_FLOAT_EQ(punch.evaluate(0.3f), 1.f);
    EXPECT_FLOAT_EQ(punch.evaluate(1.f), 0.f);
    // Half way to the key at 0.3, where a straight line would give exactly 0.5.
    const float a = punch.evaluate(0.15f);
    EXPECT_GT(a, 0.f);
    EXPECT_LT(a, 1.f);
    EXPECT_NE(a, 0.5f);  // not the straight line

    const EaseCurve empty;
    // Without keys the curve returns its input unchanged.
    EXPECT_FLOAT_EQ(empty.evaluate(0.4f), 0.4f);
}
