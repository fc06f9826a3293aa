#pragma once
// Pictures made at run time from pixel buffers (a scratch layer's mask, decoded GIF frames).
// The pixels live in memory, where game code reads and writes them; renderers upload only the
// parts changed since they last looked. Shown by a RawImage, in the window and in headless
// screenshots alike.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace corvel {

enum class PixelFormat : std::uint8_t {
    Rgba8,   // straight alpha, R at the lowest address
    Alpha8,  // one byte a pixel; shown as white with that opacity
};

// Pixel rectangle, origin top-left, y down.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

class PixelTexture {
  public:
    static constexpr int kMaxSide = 4096;

    // A texture of w x h pixels from `pixels` (rows of `stride` bytes; 0: tightly packed) or
    // cleared to zero when pixels is null. Null for a size outside 1..kMaxSide.
    static std::shared_ptr<PixelTexture> Create(int w, int h, PixelFormat format = PixelFormat::Rgba8,
                                                const std::uint8_t* pixels = nullptr, int stride = 0);

    int width() const { return w_; }
    int height() const { return h_; }
    PixelFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == PixelFormat::Rgba8 ? 4 : 1; }
    int stride() const { return w_ * bytesPerPixel(); }
    PixelRect bounds() const { return {0, 0, w_, h_}; }

    std::span<const std::uint8_t> pixels() const { return data_; }
    const std::uint8_t* row(int y) const { return data_.data() + static_cast<std::size_t>(y) * stride(); }

    // Replaces the whole picture.
    void update(const std::uint8_t* src, int srcStride = 0);
    // Replaces a rectangle from a buffer holding exactly that rectangle; the part outside the
    // texture is skipped. False when nothing of it lies inside.
    bool update(const PixelRect& r, const std::uint8_t* src, int srcStride = 0);
    void fill(std::uint8_t value);

    // Direct writes: change pixels through mutableRow, then name the rectangle changed.
    std::uint8_t* mutableRow(int y) { return data_.data() + static_cast<std::size_t>(y) * stride(); }
    void markChanged(const PixelRect& r);

    // Identity for renderer caches: never reused within the process.
    std::uint64_t id() const { return id_; }
    // Grows with every change.
    std::uint64_t version() const { return version_; }
    // What changed after `seenVersion`: an empty rectangle when nothing, nullopt when the
    // history no longer reaches back that far (upload everything).
    std::optional<PixelRect> changedSince(std::uint64_t seenVersion) const;

  private:
    PixelTexture(int w, int h, PixelFormat format);
    struct Change {
        std::uint64_t from = 0, to = 0;  // covers versions (from, to]
        PixelRect rect;
    };
    static constexpr std::size_t kHistory = 8;

    int w_, h_;
    PixelFormat format_;
    std::vector<std::uint8_t> data_;
    std::uint64_t id_;
    std::uint64_t version_ = 1;
    // Changes since the last read are merged into one entry, so many stamps in a frame make
    // one upload.
    std::array<Change, kHistory> history_{};
    std::size_t historyCount_ = 0;
    std::size_t historyHead_ = 0;  // index of the oldest entry
    mutable bool lastRead_ = true;
};

}  // namespace corvel
