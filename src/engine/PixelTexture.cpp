/*
 * Stores pixels and records which rectangles changed, so that a reader can fetch only the
 * difference. Writes end in markChanged, which raises the version and either extends the newest
 * history entry or opens another in a ring of 8. A reader keeps the version it last saw and passes
 * it to changedSince, which joins the rectangles of the later entries.
 */
#include "engine/PixelTexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace corvel {
namespace {

// Atomic, so textures created on different threads still get distinct ids.
std::atomic<std::uint64_t> nextId{1};

}  // namespace

PixelRect PixelRect::united(const PixelRect& o) const {
    // An empty rectangle adds nothing, whatever its x and y; otherwise its origin would stretch
    // the result.
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    // Rectangles that only touch share no pixels and give the empty rectangle at 0, 0.
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelTexture::PixelTexture(int w, int h, PixelFormat format)
    : w_(w),
      h_(h),
      format_(format),
      data_(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
            (format == PixelFormat::Rgba8 ? 4 : 1)),
      id_(nextId.fetch_add(1)) {}

std::shared_ptr<PixelTexture> PixelTexture::Create(int w, int h, PixelFormat format,
                                                   const std::uint8_t* pixels, int stride) {
    // Checked before the buffer is allocated, which bounds it at 4096 x 4096 x 4 bytes, or 64 MiB.
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) return nullptr;
    std::shared_ptr<PixelTexture> t(new PixelTexture(w, h, format));
    if (pixels) t->update(pixels, stride);
    return t;
}

void PixelTexture::update(const std::uint8_t* src, int srcStride) {
    update(bounds(), src, srcStride);
}

bool PixelTexture::update(const PixelRect& r, const std::uint8_t* src, int srcStride) {
    if (!src) return false;
    const PixelRect in = r.intersected(bounds());
    if (in.empty()) return false;
    const int bpp = bytesPerPixel();
    const std::size_t rowBytes = static_cast<std::size_t>(in.w) * static_cast<std::size_t>(bpp);
    // Tight packing is measured by the width asked for, not the clipped one, since the source
    // holds the full rectangle. For an Rgba8 rectangle at x = -2 and 10 wide, rows are 40 bytes
    // apart and copying starts 8 bytes in.
    const std::ptrdiff_t step = srcStride > 0 ? srcStride : static_cast<std::ptrdiff_t>(r.w) * bpp;
    // The source holds all of r: skip the rows and columns that fell outside.
    const std::uint8_t* from =
        src + static_cast<std::ptrdiff_t>(in.y - r.y) * step + static_cast<std::ptrdiff_t>(in.x - r.x) * bpp;
    for (int y = 0; y < in.h; ++y)
        std::memcpy(mutableRow(in.y + y) + static_cast<std::size_t>(in.x) * static_cast<std::size_t>(bpp),
                    from + static_cast<std::ptrdiff_t>(y) * step, rowBytes);
    markChanged(in);
    return true;
}

// Sets every byte alike, so on Rgba8 the value goes to alpha too: 255 gives opaque white, 0 full
// transparency.
void PixelTexture::fill(std::uint8_t value) {
    std::fill(data_.begin(), data_.end(), value);
    markChanged(bounds());
}

void PixelTexture::markChanged(const PixelRect& r) {
    const PixelRect in = r.intersected(bounds());
    if (in.empty()) return;
    const std::uint64_t from = version_++;
    // With no read since the last change, the newest entry grows instead. From version 1, two
    // stamps give one entry covering (1, 3] with both areas joined.
    if (!lastRead_ && historyCount_ > 0) {
        Change& last = history_[(historyHead_ + historyCount_ - 1) % kHistory];
        last.rect = last.rect.united(in);
        last.to = version_;
        return;
    }
    // When the ring is full the oldest entry is given up, and readers that far behind must take
    // the whole picture.
    if (historyCount_ == kHistory) {
        historyHead_ = (historyHead_ + 1) % kHistory;
        --historyCount_;
    }
    history_[(historyHead_ + historyCount_) % kHistory] = Change{from, version_, in};
    ++historyCount_;
    lastRead_ = false;
}

std::optional<PixelRect> PixelTexture::changedSince(std::uint64_t seenVersion) const {
    // Set even though the method is const: the next change must open a new entry, or this reader
    // would be sent areas it already has. The flag is shared by all readers.
    lastRead_ = true;
    if (seenVersion >= version_) return PixelRect{};
    // If the oldest entry starts at version 2, a reader at 1 has missed a dropped change and gets
    // nullopt, while one at 2 can catch up. Versions start at 1, so passing 0 always asks for
    // everything.
    if (historyCount_ == 0 || history_[historyHead_].from > seenVersion) return std::nullopt;
    PixelRect all;
    for (std::size_t i = 0; i < historyCount_; ++i) {
        const Change& c = history_[(historyHead_ + i) % kHistory];
        // An entry the reader has seen only in part is included whole, which may send too much but
        // never too little.
        if (c.to > seenVersion) all = all.united(c.rect);
    }
    return all;
}

}  // namespace corvel
