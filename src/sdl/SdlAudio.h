#pragma once
// The SDL_mixer sound driver. Clips are synthesised on first use and kept.
#include "sdl/SoundCache.h"

namespace corvel {
// Opens the sound device and installs the driver; false (logged) leaves the null driver and
// the game runs silently. Clips synthesised are kept in `kept` for the next start, when it is on.
bool InstallSdlAudio(SoundCache kept = {});
void ShutdownSdlAudio();
}  // namespace corvel
