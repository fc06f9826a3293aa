#pragma once
// Short vibrations (the lucky wheel's ticks). A desktop has no vibrator: the manager says so
// once when it is made and its calls do nothing.
#include <functional>

#include "util/M_Singleton.h"

namespace corvel {

class M_VibrationManager : public M_Singleton<M_VibrationManager> {
  public:
    M_VibrationManager();
    void Vibrate(long milliseconds);
    bool hasVibrator() const { return static_cast<bool>(vibrator_); }
    int vibrations() const { return count_; }
    // A device vibrator, for platforms that have one (and tests).
    static inline std::function<void(long)> deviceVibrator;

  private:
    std::function<void(long)> vibrator_;
    int count_ = 0;
};

}  // namespace corvel
