#pragma once
// The frame clock, sampled once per frame; every timed awaiter and tween reads it.
#include <cstdint>

namespace corvel {

class Time {
  public:
    // Longest step a frame may take; a resume after minutes in the background must not
    // end every animation at once.
    static constexpr double kMaxDelta = 1.0 / 3.0;

    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    float deltaTime() const { return static_cast<float>(delta_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double realtimeSinceStartup() const { return realtime_; }
    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }

    // Called by the engine at the start of a frame.
    void beginFrame(double realDelta) {
        if (realDelta < 0) realDelta = 0;
        realtime_ += realDelta;
        unscaledDelta_ = realDelta > kMaxDelta ? kMaxDelta : realDelta;
        delta_ = unscaledDelta_ * timeScale_;
        unscaledTime_ += unscaledDelta_;
        time_ += delta_;
        ++frameCount_;
    }

  private:
    double time_ = 0, unscaledTime_ = 0, delta_ = 0, unscaledDelta_ = 0, realtime_ = 0;
    float timeScale_ = 1.f;
    std::int64_t frameCount_ = 0;
};

}  // namespace corvel
