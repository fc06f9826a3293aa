// GIF decoding: composed canvases, delays and loop counts, and files that break the rules
// (truncated, wrong sizes, indices past the colour table, huge canvases) yielding nothing.
#include <gtest/gtest.h>

#include <random>

#include "services/GifDecoder.h"
#include "support/GifWriter.h"

namespace corvel::test {
namespace {

using namespace corvel::testing;

// Reads one pixel as red, green, blue and alpha from row-major data, four bytes each: (2,1) on a
// canvas 4 wide starts at byte (1 * 4 + 2) * 4 = 24. A missing frame throws through at(), but x
// and y are not checked against the canvas, so callers keep them inside it.
std::array<int, 4> Pixel(const GifImage& img, int frame, int x, int y) {
    const auto& px = img.frames.at(static_cast<std::size_t>(frame)).rgba;
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {px[i], px[i + 1], px[i + 2], px[i + 3]};
}

constexpr std::array<int, 4> kClear{0, 0, 0, 0}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255},
    kGreen{0, 255, 0, 255};

// The valid file that many tests start from: a white 4x3 image, then a red 2x1 image at (1,1) with
// a delay of 25. Tests change its frames by position, so the order and the sizes matter to them.
GifPlan TwoFrames() {
    GifPlan s;
    s.w = 4;
    s.h = 3;
    s.palette = FourColours();
    s.frames.push_back(SolidFrame(4, 3, 1, 0));
    GifFramePlan second = SolidFrame(2, 1, 2, 25);
    second.x = 1;
    second.y = 1;
    s.frames.push_back(second);
    return s;
}

TEST(GifDecoderTest, FramesAreWholeCanvasesWithTheirDelays) {
    GifPlan s = TwoFrames();
    s.loop = 2;
    s.comments = {"made by hand"};
    const GifResult r = DecodeGif(WriteGif(s));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.image.width, 4);
    EXPECT_EQ(r.image.height, 3);
    ASSERT_EQ(r.image.frames.size(), 2u);
    EXPECT_EQ(r.image.frames[0].delay, 0);
    EXPECT_EQ(r.image.frames[1].delay, 25);
    EXPECT_EQ(r.image.loopCount, 2);
    EXPECT_EQ(r.image.comments, std::vector<std::string>{"made by hand"});
    // 4 * 3 pixels of 4 bytes is 48. A frame holds the composed canvas, not just the rectangle its
    // image covers.
    EXPECT_EQ(r.image.frames[0].rgba.size(), 4u * 3 * 4);
    EXPECT_EQ(Pixel(r.image, 0, 1, 1), kWhite);
    // The second image only covers (1,1)-(2,1); the rest of the first stays.
    EXPECT_EQ(Pixel(r.image, 1, 0, 0), kWhite);
    EXPECT_EQ(Pixel(r.image, 1, 1, 1), kRed);
    EXPECT_EQ(Pixel(r.image, 1, 2, 1), kRed);
    EXPECT_EQ(Pixel(r.image, 1, 3, 1), kWhite);
}

TEST(GifDecoderTest, DisposalAndTransparencyCompose) {
    struct Case {
        int disposal;
        std::array<int, 4> thirdAt11;  // what is under the third image's transparent pixel
    };
    // 0/1 keep the second image, 2 clears its rectangle, 3 restores the first image.
    for (const Case c : {Case{1, kRed}, Case{2, kClear}, Case{3, kWhite}}) {
        GifPlan s = TwoFrames();
        // Disposal belongs to the second image but takes effect after it has been shown, so the
        // difference is first visible in the third frame.
        s.frames[1].disposal = c.disposal;
        GifFramePlan third = SolidFrame(2, 2, 3);
        third.x = 1;
        third.y = 0;
        // The image is 2 wide and starts at (1,0), so its entry 2 is column 0 of row 1, which is
        // (1,1) on the canvas. That pixel was white in the first image and red in the second.
        third.indices = {3, 3, 0, 3};  // index 0 is transparent: (1,1) shows what lies below
        third.transparent = 0;
        s.frames.push_back(third);
        const GifResult r = DecodeGif(WriteGif(s));
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.image.frames.size(), 3u);
        EXPECT_EQ(Pixel(r.image, 2, 1, 1), c.thirdAt11) << "disposal " << c.disposal;
        EXPECT_EQ(Pixel(r.image, 2, 2, 1), kGreen);
        EXPECT_EQ(Pixel(r.image, 2, 1, 0), kGreen);
    }
}

TEST(GifDecoderTest, InterlacedRowsLandInPlace) {
    GifPlan s;
    s.w = 1;
    s.h = 8;
    // Eight greys where colour i is (i, i, i), so the red channel of a decoded pixel gives back
    // its index.
    s.palette = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7};
    GifFramePlan f = SolidFrame(1, 8, 0);
    f.interlace = true;
    // File order of an 8-row interlaced image: rows 0, 4, 2, 6, 1, 3, 5, 7.
    f.indices = {0, 4, 2, 6, 1, 3, 5, 7};
    s.frames.push_back(f);
    const GifResult r = DecodeGif(WriteGif(s));
    ASSERT_TRUE(r.ok()) << r.error;
    // Each index was written with the number of the row it belongs to, so row y must read y. Rows
    // taken in plain file order would put 4 in row 1.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Pixel(r.image, 0, 0, y)[0], y);
}

TEST(GifDecoderTest, FrameSecondsFollowTheStoredDelay) {
    // Stored delays are hundredths of a second: 150 gives 1.5 s and 2 gives 0.02 s. Delays of 0
    // and 1 are replaced by 0.1 s, so 1 plays slower than 2.
    const std::pair<int, float> cases[] = {{0, 0.1f}, {1, 0.1f}, {2, 0.02f}, {10, 0.1f}, {150, 1.5f}};
    for (auto [delay, seconds] : cases) EXPECT_FLOAT_EQ(GifFrameSeconds(delay), seconds) << delay;
}

TEST(GifDecoderTest, IndicesPastTheTableDrawNothing) {
    GifPlan s;
    s.w = 2;
    s.h = 1;
    s.palette = {255, 255, 255, 255, 0, 0};  // two colours; the 2-bit code reaches index 3
    GifFramePlan f = SolidFrame(2, 1, 0);
    f.indices = {1, 3};
    s.frames.push_back(f);
    const GifResult r = DecodeGif(WriteGif(s));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(Pixel(r.image, 0, 0, 0), kRed);
    // The bad index costs one pixel, not the file: decoding succeeds and the spot keeps the clear
    // canvas.
    EXPECT_EQ(Pixel(r.image, 0, 1, 0), kClear);
}

TEST(GifDecoderTest, FramesReachingPastTheCanvasAreClipped) {
    GifPlan s;
    s.w = 3;
    s.h = 2;
    s.palette = FourColours();
    GifFramePlan f = SolidFrame(5, 4, 2);  // from (1,1): only (1,1) and (2,1) are on the canvas
    f.x = 1;
    f.y = 1;
    s.frames.push_back(f);
    const GifResult r = DecodeGif(WriteGif(s));
    ASSERT_TRUE(r.ok()) << r.error;
    // Left of the image's offset nothing is drawn. The frame would run to (5,4) on a 3x2 canvas,
    // and the overhang is dropped without an error.
    EXPECT_EQ(Pixel(r.image, 0, 0, 1), kClear);
    EXPECT_EQ(Pixel(r.image, 0, 1, 1), kRed);
    EXPECT_EQ(Pixel(r.image, 0, 2, 1), kRed);
    EXPECT_EQ(Pixel(r.image, 0, 2, 0), kClear);
}

// Each case breaks one rule; every one must come back as an error with no frames.
TEST(GifDecoderTest, BrokenFilesGiveAnErrorAndNoFrames) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Builds the valid plan, applies one change and encodes it, so a refusal comes from that
    // change alone.
    auto with = [](auto change) {
        GifPlan s = TwoFrames();
        change(s);
        return WriteGif(s);
    };
    cases.push_back({"empty", {}});
    cases.push_back({"not a gif", {'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}});
    cases.push_back({"zero canvas", with([](GifPlan& s) { s.w = 0; })});
    // At four bytes a pixel this canvas would need about 17 GB, so it has to be refused from its
    // header sizes, before any such allocation.
    cases.push_back({"huge canvas", with([](GifPlan& s) {
                         s.w = 65535;
                         s.h = 65535;
                     })});
    // 4097 by 3 is only 12,291 pixels, so this case is about the width and not about the area.
    cases.push_back({"canvas over the side limit", with([](GifPlan& s) { s.w = 4097; })});
    cases.push_back({"zero-width frame", with([](GifPlan& s) {
                         // The indices go too, so that the pixel data agrees with a width of 0 and
                         // the width itself is what is wrong.
                         s.frames[1].w = 0;
                         s.frames[1].indices.clear();
                     })});
    cases.push_back({"frame over the side limit", with([](GifPlan& s) { s.frames[1].w = 5000; })});
    // A height of 30 asks for 4 * 30 = 120 pixels where 12 are supplied. Reaching below the canvas
    // is not the error, since such frames are clipped.
    cases.push_back({"fewer pixels than the frame says", with([](GifPlan& s) { s.frames[0].h = 30; })});
    cases.push_back({"no colour table", with([](GifPlan& s) { s.palette.clear(); })});
    cases.push_back({"no terminator, no more data", with([](GifPlan& s) { s.terminate = false; })});
    cases.push_back({"code size 12", with([](GifPlan& s) { s.minCodeSize = 12; })});
    cases.push_back({"no images", with([](GifPlan& s) { s.frames.clear(); })});
    const std::vector<std::uint8_t> good = WriteGif(TwoFrames());
    // Lengths run from 0 to two bytes short of the whole file; the prefix lacking just the last
    // byte is not in this loop.
    for (std::size_t cut = 0; cut + 1 < good.size(); ++cut)
        cases.push_back(
            {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(cut))});
    for (const Case& c : cases) {
        const GifResult r = DecodeGif(c.bytes);
        EXPECT_FALSE(r.ok()) << c.name << " (" << c.bytes.size() << " bytes)";
        // A file cut inside the second image still carries a complete first one. That image must
        // not come back either: an error leaves the frames empty and the width 0.
        EXPECT_TRUE(r.image.frames.empty()) << c.name;
        EXPECT_EQ(r.image.width, 0) << c.name;
    }
}

TEST(GifDecoderTest, FrameCountAndPixelBudgetAreCapped) {
    GifPlan many;
    many.w = 2;
    many.h = 2;
    many.palette = FourColours();
    for (int i = 0; i < 11; ++i) many.frames.push_back(SolidFrame(2, 2, static_cast<std::uint8_t>(i % 4), 0));
    const auto bytes = WriteGif(many);
    // The limits are side, frame count and total pixels. The limits not under test are set well
    // above what the file needs, so 11 against 10 frames decides here, and the pixel budget
    // decides below.
    EXPECT_TRUE(DecodeGif(bytes, GifLimits{4096, 11, 1 << 20}).ok());
    EXPECT_FALSE(DecodeGif(bytes, GifLimits{4096, 10, 1 << 20}).ok());
    // 11 frames of 4 pixels: 44 fit, 43 do not.
    EXPECT_TRUE(DecodeGif(bytes, GifLimits{4096, 600, 44}).ok());
    EXPECT_FALSE(DecodeGif(bytes, GifLimits{4096, 600, 43}).ok());
}

// Flipped bytes of valid files: whatever comes back, the decoder stays in bounds (the
// sanitizer build checks) and a success has whole canvases.
TEST(GifDecoderTest, MangledFilesStayInBounds) {
    GifPlan s = TwoFrames();
    s.frames[1].interlace = true;
    // The second image uses index 2, which a local table of two colours does not have, so even the
    // unchanged file takes the path for indices past the table.
    s.frames[1].localPalette = {9, 9, 9, 8, 8, 8};
    s.loop = 0;
    const std::vector<std::uint8_t> good = WriteGif(s);
    // The fixed seed gives the same 3000 files on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::uint8_t> b = good;
        // One to four bytes are overwritten. A position can be drawn twice, or get the value it
        // already had, so a file may come out unchanged.
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        const GifResult r = DecodeGif(b);
        // Either outcome is accepted for a mangled file; a size check applies when it decodes.
        if (!r.ok()) continue;
        for (const GifFrame& f : r.image.frames)
            ASSERT_EQ(f.rgba.size(), static_cast<std::size_t>(r.image.width) * r.image.height * 4);
    }
}

}  // namespace
}  // namespace corvel::test
