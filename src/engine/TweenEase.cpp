/*
 * Turns the linear progress of a tween into eased progress, either by a closed formula chosen by
 * an Ease value or by interpolating a list of keys. The formulas are stateless: evaluateEase
 * settles the ends first, then computes the one curve asked for, with small helpers for bounce and
 * elastic. EaseCurve does its preparation once, sorting keys and deriving a slope per key in the
 * constructor, so that evaluate only searches and blends. Results may leave the range 0 to 1 in
 * both ways, so a setter fed from them must cope with overshoot.
 */
#include "engine/TweenEase.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace corvel {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.f * kPi;

// Four parabolas joined where they touch 1. Since n equals d * d, the first reaches 1 at t = 1 /
// d; the later ones dip to 0.75, 0.9375 and 0.984375. Changing one constant alone opens a jump at
// a joint.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitude below 1 is raised to 1, which also moves the phase to a quarter period.
void elasticShape(float amplitude, float& a, float period, float& s) {
    if (amplitude < 1.f) {
        a = 1.f;
        s = period / 4.f;
    } else {
        a = amplitude;
        // The phase makes a * sin(s * 2 pi / period) equal 1, so the wave meets the curve's end
        // value without a jump. The arcsine needs a >= 1; for a = 2 it gives s = period / 12.
        s = period / kTwoPi * std::asin(1.f / a);
    }
}

}  // namespace

// p1 is the overshoot of the Back eases and the amplitude of the Elastic ones, p2 the Elastic
// period; the other eases ignore both.
float evaluateEase(Ease ease, float t, float p1, float p2) {
    if (!(t > 0.f)) return 0.f;  // also catches NaN
    // Both ends are returned exactly because some formulas miss them: InExpo would give about
    // 0.001 at t = 0. The checks also keep the square roots of the Circ eases from going negative.
    if (t >= 1.f) return 1.f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.f);
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.f);
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.f * t * t;
            // The second half mirrors the first: t = 0.25 gives 0.125, and t = 0.75 gives u = 0.5
            // and 0.875.
            const float u = -2.f * t + 2.f;
            return 1.f - u * u / 2.f;
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.f;
            return u * u * u + 1.f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.f * t * t * t;
            const float u = -2.f * t + 2.f;
            return 1.f - u * u * u / 2.f;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.f;
            // u is negative here, so an even power is subtracted from 1, while the odd powers of
            // OutCubic and OutQuint are added.
            return 1.f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.f * t * t * t * t;
            const float u = t - 1.f;
            return 1.f - 8.f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.f;
            return u * u * u * u * u + 1.f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.f * t * t * t * t * t;
            const float u = t - 1.f;
            return 1.f + 16.f * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::pow(2.f, 10.f * (t - 1.f));
        case Ease::OutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * std::pow(2.f, 20.f * t - 10.f);
            return 1.f - 0.5f * std::pow(2.f, -20.f * t + 10.f);
        case Ease::InCirc:
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.f;
            return std::sqrt(1.f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f;
            const float u = -2.f * t + 2.f;
            return (std::sqrt(1.f - u * u) + 1.f) / 2.f;
        }
        case Ease::InBack:
            // With a positive p1 the value is negative until t = p1 / (p1 + 1); p1 = 1 gives
            // -0.03125 at t = 0.25.
            return t * t * ((p1 + 1.f) * t - p1);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return u * u * ((p1 + 1.f) * u + p1) + 1.f;
        }
        case Ease::InOutBack: {
            const float s = p1 * 1.525f;
            float u = t * 2.f;
            if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
            u -= 2.f;
            return 0.5f * (u * u * ((s + 1.f) * u + s) + 2.f);
        }
        case Ease::InElastic: {
            // A period of zero or less selects the default, which also avoids dividing by zero.
            const float period = p2 > 0.f ? p2 : 0.3f;
            float a = 0, s = 0;
            elasticShape(p1, a, period, s);
            const float u = t - 1.f;
            return -(a * std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / period));
        }
        case Ease::OutElastic: {
            const float period = p2 > 0.f ? p2 : 0.3f;
            float a = 0, s = 0;
            elasticShape(p1, a, period, s);
            return a * std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / period) + 1.f;
        }
        case Ease::InOutElastic: {
            const float period = p2 > 0.f ? p2 : 0.45f;
            float a = 0, s = 0;
            elasticShape(p1, a, period, s);
            // u runs from -1 to 1, and both branches give 0.5 at u = 0.
            const float u = t * 2.f - 1.f;
            if (u < 0.f) return -0.5f * (a * std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / period));
            return a * std::pow(2.f, -10.f * u) * std::sin((u - s) * kTwoPi / period) * 0.5f + 1.f;
        }
        case Ease::InBounce:
            return 1.f - outBounce(1.f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return (1.f - outBounce(1.f - 2.f * t)) * 0.5f;
            return outBounce(2.f * t - 1.f) * 0.5f + 0.5f;
    }
    // Reached for a value that matches no case; it plays linear.
    return t;
}

const char* easeName(Ease ease) {
    static constexpr const char* kNames[] = {
        "Linear",    "InSine",     "OutSine",     "InOutSine", "InQuad",    "OutQuad",    "InOutQuad",
        "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",   "OutQuart",  "InOutQuart", "InQuint",
        "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce",  "InOutBounce",
    };
    // The enum value is the index, so the names must stay in enum order. A negative value wraps to
    // a huge index and yields "?".
    const auto i = static_cast<std::size_t>(ease);
    return i < std::size(kNames) ? kNames[i] : "?";
}

EaseCurve::EaseCurve(std::vector<EaseKey> keys, Mode mode) : keys_(std::move(keys)), mode_(mode) {
    // Must precede the slopes, which read neighbours by index. Being stable, it keeps keys of
    // equal time in the given order, so two of them form a step.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const EaseKey& a, const EaseKey& b) { return a.t < b.t; });
    if (keys_.empty()) Debug::LogWarning("ease curve without keys; it plays linear");
    // Slopes from the neighbours (one-sided at the ends), as an auto-smoothed animation curve.
    const std::size_t n = keys_.size();
    tangents_.assign(n, 0.f);
    auto slope = [this](std::size_t i, std::size_t j) {
        const float dt = keys_[j].t - keys_[i].t;
        // Keys at the same time get slope 0 instead of a division by zero.
        return dt > 0.f ? (keys_[j].v - keys_[i].v) / dt : 0.f;
    };
    // A single key has no neighbour, so n > 1 keeps slope(0, 1) from reading past the end; its
    // tangent stays 0.
    for (std::size_t i = 0; i < n && n > 1; ++i) {
        if (i == 0) {
            tangents_[i] = slope(0, 1);
        } else if (i + 1 == n) {
            tangents_[i] = slope(n - 2, n - 1);
        } else {
            // A plain mean, not weighted by spacing: keys (0, 0), (0.5, 1), (1, 1) get tangents 2,
            // 1 and 0.
            tangents_[i] = 0.5f * (slope(i - 1, i) + slope(i, i + 1));
        }
    }
}

float EaseCurve::evaluate(float t) const {
    if (keys_.empty()) return t;
    // Outside the keys the end values hold, so a curve need not start at 0 or end at 1.
    if (t <= keys_.front().t) return keys_.front().v;
    if (t >= keys_.back().t) return keys_.back().v;
    // First key strictly after t; the segment is [i - 1, i].
    const auto it =
        std::upper_bound(keys_.begin(), keys_.end(), t, [](float x, const EaseKey& k) { return x < k.t; });
    const std::size_t i = static_cast<std::size_t>(it - keys_.begin());
    const EaseKey& a = keys_[i - 1];
    const EaseKey& b = keys_[i];
    const float dt = b.t - a.t;
    if (dt <= 0.f) return b.v;
    const float u = (t - a.t) / dt;
    if (mode_ == Mode::Linear) return a.v + (b.v - a.v) * u;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    // Cubic Hermite blend. Tangents are per unit of t but u spans one segment, hence the factor
    // dt. With the keys (0, 0), (0.5, 1), (1, 1), t = 0.25 gives 0.5625 and t = 0.75 gives 1.0625,
    // above both neighbouring keys.
    return h00 * a.v + h10 * dt * tangents_[i - 1] + h01 * b.v + h11 * dt * tangents_[i];
}

}  // namespace corvel
