#pragma once
// The SDL_mixer sound driver. Clips are synthesised on first use and kept.
#include "sdl/SoundCache.h"

namespace corvel {
// Opens the sound device and installs the driver; false (logged) leaves the null driver and
// the game runs silently. Clips synthesised are kept in `kept` for the next start, when it is on.
bool InstallSdlAudio(SoundCache kept = {});
// Synthesises and starts the clips played since the last call that were not made yet; the
// window calls it at the start of every frame, so a frame is not held up by a new clip.
void StartPendingSdlAudio();
void ShutdownSdlAudio();
}  // namespace corvel
