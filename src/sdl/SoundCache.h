#pragma once
// Sounds synthesised once, kept on disk for the next start: the music a window starts with
// takes longer to synthesise than the rest of its first frame. One file per clip, keyed by its
// name and recipe, in a folder named for the running program (as the painted pictures are);
// a file that does not read back exactly is synthesised again.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "sdl/SoundSynth.h"

namespace corvel {

class SoundCache {
  public:
    SoundCache() = default;
    // Keeps the clips under `folder` for a program build called `build`; other builds'
    // folders there are removed.
    SoundCache(std::filesystem::path folder, const std::string& build);

    bool enabled() const { return !dir_.empty(); }
    // The clip as kept, or false when there is none (or it does not read back).
    bool load(const std::string& name, const nlohmann::json& recipe, PcmClip& clip) const;
    // Writes the clip (beside its place, then renamed over it); a failure is logged once and
    // only costs the next start the synthesis.
    void keep(const std::string& name, const nlohmann::json& recipe, const PcmClip& clip);

  private:
    std::filesystem::path fileFor(const std::string& name, const nlohmann::json& recipe,
                                  std::uint64_t* check) const;
    std::filesystem::path dir_;
    bool failed_ = false;
};

}  // namespace corvel
