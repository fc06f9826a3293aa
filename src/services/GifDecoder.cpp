/*
 * Decodes a GIF held in memory into RGBA canvases, one for each image that touches the canvas.
 * DecodeGif walks giflib's records up to the terminator: an extension sets up the image that
 * follows it or supplies the loop count and comments, while an image is drawn row by row through
 * Composer and the result copied into a frame. The canvas carries over from one image to the next,
 * so records must be handled in file order. Every error leaves through one helper that drops the
 * frames made so far.
 */
#include "services/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace corvel {
namespace {

struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

// Feeds giflib from the span. Near the end it hands over fewer bytes than wanted, which giflib
// treats as a read error, so a truncated file fails instead of reading past the buffer. Since pos
// stays within the size, the subtraction cannot wrap.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int want) {
    auto* r = static_cast<MemoryReader*>(gif->UserData);
    if (want <= 0 || r->pos >= r->bytes.size()) return 0;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(want), r->bytes.size() - r->pos);
    std::memcpy(out, r->bytes.data() + r->pos, n);
    r->pos += n;
    return static_cast<int>(n);
}

// Closes the handle on every way out of DecodeGif; a close error is dropped because the result is
// settled by then.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

std::string GiflibError(const char* what, int code) {
    // giflib returns null for codes it does not know, hence the fallback to the number.
    const char* text = GifErrorString(code);
    return std::string(what) + ": " + (text ? text : "error " + std::to_string(code));
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Holds the running picture. For each image the order is begin, then its rows, then canvas(). An
// image's disposal is put off until the next begin, so canvas() still shows the image as it should
// be displayed.
class Composer {
  public:
    Composer(int w, int h) : w_(w), h_(h), canvas_(static_cast<std::size_t>(w) * h * 4, 0) {}

    // Undoes what the previous image asked for once it had been shown.
    void disposePrevious() {
        // prev_ was clipped to the canvas before begin received it, so this fill stays inside the
        // buffer.
        if (prevDisposal_ == DISPOSE_BACKGROUND) {
            // Browsers clear to transparent rather than to the background colour.
            for (int y = prev_.y; y < prev_.y + prev_.h; ++y)
                std::fill_n(canvas_.begin() + (static_cast<std::size_t>(y) * w_ + prev_.x) * 4, prev_.w * 4,
                            0);
        } else if (prevDisposal_ == DISPOSE_PREVIOUS && saved_) {
            canvas_ = *saved_;
        }
        saved_.reset();
    }

    void begin(const Rect& clipped, int disposal) {
        disposePrevious();
        // Taken after the earlier disposal and before any new row, so it holds exactly what must
        // come back once this image has been shown.
        if (disposal == DISPOSE_PREVIOUS) saved_ = canvas_;
        prev_ = clipped;
        prevDisposal_ = disposal;
    }

    // One decoded row of an image whose left edge is at x (may lie partly off the canvas).
    void row(int y, int x, const GifPixelType* line, int len, const ColorMapObject& map, int transparent) {
        if (y < 0 || y >= h_) return;
        // Columns are checked one by one because the caller passes the whole frame width, not the
        // clipped one.
        for (int i = 0; i < len; ++i) {
            const int cx = x + i;
            if (cx < 0 || cx >= w_) continue;
            const int idx = line[i];
            // An index past the colour table draws nothing, like a transparent one.
            if (idx == transparent || idx >= map.ColorCount) continue;
            const GifColorType& c = map.Colors[idx];
            // Four bytes a pixel: on a canvas 10 wide, row 2 and column 3 start at (20 + 3) * 4 =
            // 92. The cast comes first so the product is computed in size_t.
            std::uint8_t* p = &canvas_[(static_cast<std::size_t>(y) * w_ + cx) * 4];
            p[0] = c.Red;
            p[1] = c.Green;
            p[2] = c.Blue;
            p[3] = 255;
        }
    }

    const std::vector<std::uint8_t>& canvas() const { return canvas_; }

  private:
    int w_, h_;
    std::vector<std::uint8_t> canvas_;
    std::optional<std::vector<std::uint8_t>> saved_;
    Rect prev_;
    int prevDisposal_ = DISPOSAL_UNSPECIFIED;
};

// Reads and drops the compressed data of an image that is not drawn.
bool SkipImageData(GifFileType* gif) {
    int codeSize = 0;
    GifByteType* block = nullptr;
    if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
    // giflib hands back null after the last block. Stopping earlier would leave the next record
    // read in the middle of image data.
    while (block) {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

bool ValidMap(const ColorMapObject* map) {
    return map && map->Colors && map->ColorCount > 0 && map->ColorCount <= 256;
}

}  // namespace

float GifFrameSeconds(int delayHundredths) {
    // A stored 2 gives 0.02 s, while 1, 0 or a negative value gives 0.1 s.
    return delayHundredths > 1 ? static_cast<float>(delayHundredths) / 100.f : 0.1f;
}

GifResult DecodeGif(std::span<const std::uint8_t> bytes, const GifLimits& limits) {
    GifResult result;
    // Clears the image so an error never comes with frames. It moves the result out, so the caller
    // must return at once.
    auto fail = [&result](std::string why) {
        result.image = {};
        result.error = std::move(why);
        return std::move(result);
    };
    // Declared before gif so that it outlives the handle, which keeps a pointer to it.
    MemoryReader reader{bytes};
    int err = 0;
    GifPtr gif(DGifOpen(&reader, ReadFromMemory, &err));
    if (!gif) return fail(GiflibError("not a GIF", err));
    const int w = gif->SWidth, h = gif->SHeight;
    if (w <= 0 || h <= 0) return fail("empty canvas");
    if (w > limits.maxSide || h > limits.maxSide)
        return fail("canvas " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit");
    const std::int64_t canvasPixels = static_cast<std::int64_t>(w) * h;
    result.image.width = w;
    result.image.height = h;

    std::optional<Composer> composer;
    std::vector<GifPixelType> line;
    // Delay, disposal and transparent colour for the next image only. It goes back to these
    // defaults after each image, drawn or skipped, so settings don't leak into a later one.
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return fail(GiflibError("record", gif->Error));
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return fail(GiflibError("image", gif->Error));
            const GifImageDesc& d = gif->Image;
            if (d.Width <= 0 || d.Height <= 0 || d.Width > limits.maxSide || d.Height > limits.maxSide)
                return fail("frame " + std::to_string(d.Width) + "x" + std::to_string(d.Height) +
                            " is out of range");
            // giflib only keeps the left and top as 16-bit numbers: a frame may reach past the
            // canvas; what lies outside is clipped below.
            if (d.Left < 0 || d.Top < 0 || d.Left >= w || d.Top >= h) {
                if (!SkipImageData(gif.get())) return fail(GiflibError("image data", gif->Error));
                gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
                continue;
            }
            if (static_cast<int>(result.image.frames.size()) >= limits.maxFrames)
                return fail("more than " + std::to_string(limits.maxFrames) + " frames");
            // Checked before the frame is drawn or copied. With the default limits a 4096x4096
            // canvas has 16777216 pixels, so two frames just fill the budget and a third is
            // refused.
            if ((static_cast<std::int64_t>(result.image.frames.size()) + 1) * canvasPixels >
                limits.maxTotalPixels)
                return fail("frames take more than the pixel budget");
            // An image's own colour table wins over the one shared by the file.
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            if (!ValidMap(map)) return fail("image without a colour table");
            if (!composer) composer.emplace(w, h);
            // The check above puts left and top inside the canvas, so both sizes are at least 1. A
            // frame 20 wide at left 90 on a canvas 100 wide is clipped to 10.
            const Rect clipped{d.Left, d.Top, std::min(d.Width, w - d.Left), std::min(d.Height, h - d.Top)};
            composer->begin(clipped, gcb.DisposalMode);
            // Sized for the unclipped width, because giflib writes the full row.
            line.assign(static_cast<std::size_t>(d.Width), 0);
            const int transparent = gcb.TransparentColor;
            // Rows below the canvas are decoded too, since the compressed data can only be read in
            // order; Composer then ignores them.
            auto decodeRow = [&](int r) {
                if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) return false;
                composer->row(d.Top + r, d.Left, line.data(), d.Width, *map, transparent);
                return true;
            };
            bool ok = true;
            if (d.Interlace) {
                // Interlaced rows arrive in four passes. For a height of 10 they are 0 8, then 4,
                // then 2 6, then 1 3 5 7 9, and each is drawn at its real position.
                static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
                for (int pass = 0; pass < 4 && ok; ++pass)
                    for (int r = kStart[pass]; r < d.Height && ok; r += kStep[pass]) ok = decodeRow(r);
            } else {
                for (int r = 0; r < d.Height && ok; ++r) ok = decodeRow(r);
            }
            if (!ok) return fail(GiflibError("image data", gif->Error));
            // The frame gets its own copy, as the composer goes on drawing over the same canvas.
            result.image.frames.push_back(GifFrame{composer->canvas(), std::max(0, gcb.DelayTime)});
            gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return fail(GiflibError("extension", gif->Error));
            std::string comment;
            bool netscape = false;
            // Each block starts with its length byte, followed by that many bytes of data; null
            // ends the extension.
            for (bool first = true; block; first = false) {
                const int len = block[0];
                const GifByteType* data = block + 1;
                if (code == GRAPHICS_EXT_FUNC_CODE && first) {
                    // A control block giflib rejects falls back to the defaults, and the file is
                    // still decoded.
                    if (DGifExtensionToGCB(static_cast<size_t>(len), data, &gcb) == GIF_ERROR)
                        gcb = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
                } else if (code == COMMENT_EXT_FUNC_CODE) {
                    comment.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
                } else if (code == APPLICATION_EXT_FUNC_CODE) {
                    // The first block names the application and later ones carry its data. The
                    // loop count is stored low byte first, so bytes 5 and 1 give 5 + 256 = 261.
                    if (first)
                        netscape = len == 11 && (std::memcmp(data, "NETSCAPE2.0", 11) == 0 ||
                                                 std::memcmp(data, "ANIMEXTS1.0", 11) == 0);
                    else if (netscape && len >= 3 && data[0] == 1)
                        result.image.loopCount = data[1] | (data[2] << 8);
                }
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return fail(GiflibError("extension", gif->Error));
            }
            // A comment split over several blocks has been joined into one string by now.
            if (code == COMMENT_EXT_FUNC_CODE) result.image.comments.push_back(std::move(comment));
        }
    } while (type != TERMINATE_RECORD_TYPE);
    // Also reached when every image lay off the canvas and was skipped.
    if (result.image.frames.empty()) return fail("no image in the file");
    return result;
}

}  // namespace corvel
