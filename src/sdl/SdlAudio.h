#pragma once
// The SDL_mixer sound driver. Clips are synthesised on first use and kept.
namespace corvel {
// Opens the sound device and installs the driver; false (logged) leaves the null driver and
// the game runs silently.
bool InstallSdlAudio();
void ShutdownSdlAudio();
}  // namespace corvel
