#pragma once
// Easing functions for tweens: the classic Penner set, curves given by keys, and free
// functions. Every built-in ease maps 0 to 0 and 1 to 1 exactly.
#include <vector>

namespace corvel {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Back: param1 is the overshoot. Elastic: param1 is the amplitude (below 1 means 1) and
// param2 the period (0 or less means 0.3, or 0.45 for InOut). Other eases ignore both.
constexpr float kEaseOvershoot = 1.70158f;

// Eased value of t in [0, 1] (t is clamped).
float evaluateEase(Ease ease, float t, float param1 = kEaseOvershoot, float param2 = 0.f);

// Name as written in the enum ("OutBack"); for logs and tests.
const char* easeName(Ease ease);

struct EaseKey {
    float t = 0;
    float v = 0;
};

// An ease drawn through keys (t, v), like an animation curve. Keys are sorted by t; outside
// the first and last key the end values hold. Smooth uses cubic Hermite segments with
// tangents from the neighbouring keys; Linear joins the keys with straight lines.
class EaseCurve {
  public:
    enum class Mode { Linear, Smooth };

    EaseCurve() = default;
    explicit EaseCurve(std::vector<EaseKey> keys, Mode mode = Mode::Smooth);

    float evaluate(float t) const;
    const std::vector<EaseKey>& keys() const { return keys_; }
    Mode mode() const { return mode_; }

  private:
    std::vector<EaseKey> keys_;
    std::vector<float> tangents_;
    Mode mode_ = Mode::Smooth;
};

}  // namespace corvel
