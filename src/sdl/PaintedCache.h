#pragma once
// Pictures painted once, kept on disk for the next start: painting the art is most of what a
// window's first frame costs. One file per picture and pixel size, in a folder named for the
// running program, so a new build (which may paint differently) starts its own and the old
// ones go. A file that does not read back exactly is painted again.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvel {

struct ArtEntry;

class PaintedCache {
  public:
    // Pictures under this many pixels paint about as fast as their file reads.
    static constexpr int kSmallest = 32 * 32;

    PaintedCache() = default;
    // Keeps the pictures under `folder` for a program build called `build` (the executable's
    // size and time, say); other builds' folders there are removed.
    PaintedCache(std::filesystem::path folder, std::string build);

    bool enabled() const { return !dir_.empty(); }
    // The picture's ARGB words as kept, or false when there is none (or it does not read back).
    bool load(const ArtEntry& entry, int w, int h, bool grey, std::vector<std::uint32_t>& words,
              bool& opaque) const;
    // Writes the picture (beside its place, then renamed over it); failures only cost the next
    // start a repaint, so they are logged once.
    void keep(const ArtEntry& entry, int w, int h, bool grey, const std::vector<std::uint32_t>& words,
              bool opaque);
    // The build name of the running program: its size and modification time.
    static std::string ProgramBuild();

  private:
    std::filesystem::path fileFor(const ArtEntry& entry, int w, int h, bool grey, std::uint64_t* check) const;
    std::filesystem::path dir_;
    bool failed_ = false;
};

}  // namespace corvel
