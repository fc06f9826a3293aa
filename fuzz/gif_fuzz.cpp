// The GIF loader on arbitrary bytes: no crash, no out-of-bounds access, and a success always
// has whole canvases. Seeds: fuzz/seeds/gif (see README).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "services/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Smaller caps than the game's keep each input fast; the checks are the same code.
    const corvel::GifLimits limits{512, 64, 1 << 20};
    const corvel::GifResult r = corvel::DecodeGif(std::span<const std::uint8_t>(data, size), limits);
    if (r.ok()) {
        const std::size_t want = static_cast<std::size_t>(r.image.width) * r.image.height * 4;
        if (r.image.frames.empty() || r.image.frames.size() > 64) std::abort();
        for (const auto& f : r.image.frames)
            if (f.rgba.size() != want) std::abort();
    }
    return 0;
}
