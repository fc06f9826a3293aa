/*
 * Copies deviceVibrator once at construction, so a platform must set it earlier; every request is
 * counted, even a skipped one.
 */
#include "shell/M_VibrationManager.h"

#include "engine/Log.h"

namespace corvel {

M_VibrationManager::M_VibrationManager() : vibrator_(deviceVibrator) {
    if (!vibrator_) Debug::Log("M_VibrationManager: this device has no vibrator; vibrations are skipped");
}

void M_VibrationManager::Vibrate(long milliseconds) {
    ++count_;
    if (vibrator_ && milliseconds > 0) vibrator_(milliseconds);
}

}  // namespace corvel
