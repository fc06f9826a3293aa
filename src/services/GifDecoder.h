#pragma once
// GIF87a/89a decoding on giflib into full composed canvases, one per image, with each image's
// delay. GIF files are outside input: every frame rectangle and colour index is checked here,
// the canvas and the frame count are capped, and a file that breaks any rule yields an error
// and no frames (a picture that shows nothing is better than a half-drawn or a crash).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvel {

struct GifLimits {
    int maxSide = 4096;                     // canvas and frame width and height
    int maxFrames = 600;                    // images in one file
    std::int64_t maxTotalPixels = 1 << 25;  // canvas pixels summed over all frames (128 MB)
};

struct GifFrame {
    // The whole canvas after this image, row by row from the top, bytes R, G, B, A.
    std::vector<std::uint8_t> rgba;
    int delay = 0;  // hundredths of a second, as stored
};

struct GifImage {
    int width = 0, height = 0;
    std::vector<GifFrame> frames;
    int loopCount = -1;  // NETSCAPE2.0 repeat count (0: for ever); -1 when the file has none
    std::vector<std::string> comments;
};

struct GifResult {
    GifImage image;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

GifResult DecodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits = {});

// Seconds a frame stays: a delay of 0 or 1 hundredth is played as 0.1 s, as browsers do.
float GifFrameSeconds(int delayHundredths);

}  // namespace corvel
