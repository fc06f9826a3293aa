#pragma once
// Writes small GIF files byte by byte, so tests can build exactly the file they need, broken
// ones included. The LZW stream sends every pixel as a literal and a clear code often enough
// that the code width never grows: valid for every decoder, easy to get wrong on purpose.
#include <cstdint>
#include <string>
#include <vector>

namespace corvel::testing {

struct GifFramePlan {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<std::uint8_t> indices;  // w * h, row by row (in the file's order when interlaced)
    int delay = 0;                      // hundredths
    int disposal = 0;                   // 0..3
    int transparent = -1;
    bool interlace = false;
    std::vector<std::uint8_t> localPalette;  // RGB triples; empty: the global one
    bool writeGce = true;
};

struct GifPlan {
    int w = 0, h = 0;
    std::vector<std::uint8_t> palette;  // RGB triples, 2, 4, ... 256 colours; empty: none
    std::vector<GifFramePlan> frames;
    int loop = -1;  // NETSCAPE2.0 loop count; -1: no block
    std::vector<std::string> comments;
    int minCodeSize = 0;  // 0: from the palette size (at least 2)
    bool terminate = true;
};

inline int PaletteBits(std::size_t colours) {
    int bits = 1;
    while ((1u << bits) < colours) ++bits;
    return bits;
}

inline void PutWord(std::vector<std::uint8_t>& out, int v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

inline void PutBlocks(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& data) {
    for (std::size_t i = 0; i < data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
}

inline std::vector<std::uint8_t> LzwLiterals(const std::vector<std::uint8_t>& pixels, int minCode) {
    const int clear = 1 << minCode, eoi = clear + 1, width = minCode + 1;
    const int perClear = clear - 2;
    std::vector<std::uint8_t> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            bytes.push_back(static_cast<std::uint8_t>(acc & 0xff));
            acc >>= 8;
            bits -= 8;
        }
    };
    int run = 0;
    put(clear);
    for (std::uint8_t p : pixels) {
        if (run == perClear) {
            put(clear);
            run = 0;
        }
        put(p & (clear - 1));
        ++run;
    }
    put(eoi);
    if (bits > 0) bytes.push_back(static_cast<std::uint8_t>(acc & 0xff));
    return bytes;
}

inline std::vector<std::uint8_t> WriteGif(const GifPlan& s) {
    std::vector<std::uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, s.w);
    PutWord(out, s.h);
    const std::size_t colours = s.palette.size() / 3;
    const int gbits = colours ? PaletteBits(colours) : 1;
    out.push_back(static_cast<std::uint8_t>(colours ? (0x80 | 0x70 | (gbits - 1)) : 0x70));
    out.push_back(0);  // background
    out.push_back(0);  // aspect
    if (colours) {
        out.insert(out.end(), s.palette.begin(), s.palette.end());
        out.resize(out.size() + ((std::size_t{1} << gbits) - colours) * 3, 0);
    }
    if (s.loop >= 0) {
        out.insert(out.end(), {0x21, 0xff, 11});
        for (char c : std::string("NETSCAPE2.0")) out.push_back(static_cast<std::uint8_t>(c));
        out.insert(out.end(), {3, 1});
        PutWord(out, s.loop);
        out.push_back(0);
    }
    for (const auto& c : s.comments) {
        out.insert(out.end(), {0x21, 0xfe});
        PutBlocks(out, std::vector<std::uint8_t>(c.begin(), c.end()));
    }
    for (const auto& f : s.frames) {
        if (f.writeGce) {
            out.insert(out.end(), {0x21, 0xf9, 4});
            out.push_back(static_cast<std::uint8_t>(((f.disposal & 7) << 2) | (f.transparent >= 0 ? 1 : 0)));
            PutWord(out, f.delay);
            out.push_back(static_cast<std::uint8_t>(f.transparent >= 0 ? f.transparent : 0));
            out.push_back(0);
        }
        out.push_back(0x2c);
        PutWord(out, f.x);
        PutWord(out, f.y);
        PutWord(out, f.w);
        PutWord(out, f.h);
        const std::size_t lc = f.localPalette.size() / 3;
        const int lbits = lc ? PaletteBits(lc) : 0;
        out.push_back(static_cast<std::uint8_t>((lc ? 0x80 | (lbits - 1) : 0) | (f.interlace ? 0x40 : 0)));
        if (lc) {
            out.insert(out.end(), f.localPalette.begin(), f.localPalette.end());
            out.resize(out.size() + ((std::size_t{1} << lbits) - lc) * 3, 0);
        }
        const int minCode = s.minCodeSize ? s.minCodeSize : std::max(2, lc ? lbits : gbits);
        out.push_back(static_cast<std::uint8_t>(minCode));
        PutBlocks(out, LzwLiterals(f.indices, minCode));
    }
    if (s.terminate) out.push_back(0x3b);
    return out;
}

// A w x h frame filled with one index.
inline GifFramePlan SolidFrame(int w, int h, std::uint8_t index, int delay = 10) {
    GifFramePlan f;
    f.w = w;
    f.h = h;
    f.indices.assign(static_cast<std::size_t>(w * h), index);
    f.delay = delay;
    return f;
}

// Black, white, red, green.
inline std::vector<std::uint8_t> FourColours() {
    return {0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255, 0};
}

}  // namespace corvel::testing
