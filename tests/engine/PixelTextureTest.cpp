// Run-time pictures: sizes, rectangle updates and the change history renderers upload from.
#include <gtest/gtest.h>

#include <vector>

#include "engine/PixelTexture.h"

using namespace corvel;

namespace {

TEST(PixelTextureTest, RefusesSizesOutsideTheLimits) {
    struct Case {
        int w, h;
        bool made;
    };
    const Case cases[] = {{0, 10, false}, {10, 0, false},  {-4, 4, false},  {4097, 1, false},
                          {1, 1, true},   {4096, 1, true}, {512, 512, true}};
    for (const Case& c : cases) {
        auto t = PixelTexture::Create(c.w, c.h);
        EXPECT_EQ(t != nullptr, c.made) << c.w << "x" << c.h;
        if (t) {
            EXPECT_EQ(t->width(), c.w);
            EXPECT_EQ(t->height(), c.h);
        }
    }
}

TEST(PixelTextureTest, StartsClearedOrFromTheBufferWithItsStride) {
    auto blank = PixelTexture::Create(3, 2, PixelFormat::Alpha8);
    for (std::uint8_t v : blank->pixels()) EXPECT_EQ(v, 0);
    // Rows of 4 bytes for a 3-pixel-wide mask: the padding byte is not copied.
    const std::vector<std::uint8_t> src = {1, 2, 3, 99, 4, 5, 6, 99};
    auto t = PixelTexture::Create(3, 2, PixelFormat::Alpha8, src.data(), 4);
    EXPECT_EQ(std::vector<std::uint8_t>(t->pixels().begin(), t->pixels().end()),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

TEST(PixelTextureTest, RectangleUpdatesSkipWhatLiesOutside) {
    auto t = PixelTexture::Create(4, 4, PixelFormat::Alpha8);
    // A 3x3 block at (-1,-1): only its lower-right 2x2 lands, and from the right source bytes.
    const std::vector<std::uint8_t> block = {10, 11, 12, 20, 21, 22, 30, 31, 32};
    ASSERT_TRUE(t->update({-1, -1, 3, 3}, block.data()));
    EXPECT_EQ(t->row(0)[0], 21);
    EXPECT_EQ(t->row(0)[1], 22);
    EXPECT_EQ(t->row(1)[0], 31);
    EXPECT_EQ(t->row(1)[1], 32);
    EXPECT_EQ(t->row(0)[2], 0);
    EXPECT_EQ(t->row(2)[0], 0);
    EXPECT_EQ(*t->changedSince(1), (PixelRect{0, 0, 2, 2}));

    const auto before = t->version();
    EXPECT_FALSE(t->update({4, 0, 2, 2}, block.data()));
    EXPECT_FALSE(t->update({0, 0, 2, 2}, nullptr));
    EXPECT_EQ(t->version(), before);
}

TEST(PixelTextureTest, RgbaRowsKeepTheirByteOrder) {
    auto t = PixelTexture::Create(2, 1);
    const std::uint8_t px[4] = {0x11, 0x22, 0x33, 0x44};
    t->update({1, 0, 1, 1}, px);
    EXPECT_EQ(t->row(0)[4], 0x11);
    EXPECT_EQ(t->row(0)[7], 0x44);
    EXPECT_EQ(t->row(0)[3], 0);
}

TEST(PixelTextureTest, ChangesSinceAVersionAreMergedUntilRead) {
    auto t = PixelTexture::Create(100, 100, PixelFormat::Alpha8);
    const std::uint64_t v0 = t->version();
    EXPECT_TRUE(t->changedSince(v0)->empty());

    // Many stamps before anyone looks: one rectangle around them all.
    t->markChanged({10, 10, 5, 5});
    t->markChanged({50, 60, 5, 5});
    t->markChanged({-20, -20, 10, 10});  // wholly outside: no change
    EXPECT_EQ(*t->changedSince(v0), (PixelRect{10, 10, 45, 55}));
    const std::uint64_t v1 = t->version();

    // A second reader that saw v1 gets only what came after; the first still gets everything.
    t->markChanged({90, 90, 20, 20});
    EXPECT_EQ(*t->changedSince(v1), (PixelRect{90, 90, 10, 10}));
    EXPECT_EQ(*t->changedSince(v0), (PixelRect{10, 10, 90, 90}));
    EXPECT_TRUE(t->changedSince(t->version())->empty());
}

TEST(PixelTextureTest, AReaderTooFarBehindUploadsEverything) {
    auto t = PixelTexture::Create(16, 16, PixelFormat::Alpha8);
    const std::uint64_t old = t->version();
    for (int i = 0; i < 12; ++i) {
        t->markChanged({i, 0, 1, 1});
        t->changedSince(t->version());  // another reader keeps up, sealing each change
    }
    EXPECT_FALSE(t->changedSince(old).has_value());
    // A reader a few changes behind is still served from the history.
    const std::uint64_t recent = t->version() - 2;
    EXPECT_EQ(*t->changedSince(recent), (PixelRect{10, 0, 2, 1}));
}

TEST(PixelTextureTest, IdsAreNeverReused) {
    std::uint64_t last = 0;
    for (int i = 0; i < 5; ++i) {
        auto t = PixelTexture::Create(2, 2);
        EXPECT_GT(t->id(), last);
        last = t->id();
    }
}

}  // namespace
