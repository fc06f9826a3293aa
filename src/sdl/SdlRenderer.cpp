/*
 * Draws a RenderList with an SDL_Renderer, turning its items into quads and fans. An item goes
 * from draw() to drawText or drawSprite, which pick a texture and hand a rectangle in the item's
 * own coordinates to quad() or fan(). Art textures live in textures_, either on a grid of scales
 * or at the exact size shown; pictures and masks that change at run time live in runtime_ and are
 * uploaded only where they changed. frame_ stamps each use, and draw() drops what has gone unused.
 * opaqueSource_ carries a hint from drawSprite to quad().
 */
#include "sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ArtTable.h"
#include "engine/Log.h"
#include "engine/PixelTexture.h"
#include "sdl/ArtPainter.h"

namespace corvel {
namespace {

constexpr int kMaxTexture = 2048;
const std::string kNoSprite;

Uint8 to8(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
SDL_Color toSdl(Color c) {
    return {to8(c.r), to8(c.g), to8(c.b), to8(c.a)};
}

// Pictures are painted at a quarter-octave grid of resolutions, so scale animations reuse a
// handful of them instead of repainting every frame.
int bucketOf(float pixelScale) {
    // Rounding up means a picture is shrunk rather than blown up: scale 1.1 gives bucket 1,
    // painted at about 1.19. The small slack keeps a scale of 2 in bucket 4 despite float error,
    // and the floor of 0.001 keeps the logarithm finite.
    return static_cast<int>(std::ceil(std::log2(std::max(pixelScale, 1e-3f)) * 4.f - 1e-3f));
}
float scaleOf(int bucket) {
    return std::exp2(static_cast<float>(bucket) / 4.f);
}

// True for an upright, unmirrored item. Layout y grows upwards and screen y downwards, so upright
// means a negative d.
bool axisAligned(const Affine& m) {
    return std::abs(m.b) < 1e-5f && std::abs(m.c) < 1e-5f && m.a > 0 && m.d < 0;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : r_(renderer), text_(renderer) {}

// Only the textures are destroyed; r_ is borrowed and must still be alive here.
SdlRenderer::~SdlRenderer() {
    clearCaches();
}

void SdlRenderer::clearCaches() {
    for (auto& [k, p] : textures_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    textures_.clear();
    for (auto& [k, rt] : runtime_)
        if (rt.texture) SDL_DestroyTexture(rt.texture);
    runtime_.clear();
    // The counts describe entries of textures_, so they have to go with them; left behind, they
    // would use up the limit in exactPicture().
    exactCount_.clear();
    text_.clear();
}

const SdlRenderer::Picture* SdlRenderer::store(std::uint64_t key, Picture pic, const ArtEntry& entry, int w,
                                               int h, bool grey, SDL_Color tint) {
    bool opaque = false;
    std::vector<std::uint32_t> words;
    if (painted_.load(entry, w, h, grey, words, opaque)) {
        ++stats_.readBack;
    } else {
        words = ArtPainter::paintSized(entry, w, h).toArgb32(grey, opaque);
        // Kept before tinting, so one stored picture serves every tint.
        painted_.keep(entry, w, h, grey, words, opaque);
        ++stats_.painted;
    }
    const std::uint32_t tintKey =
        (static_cast<std::uint32_t>(tint.r) << 16) | (static_cast<std::uint32_t>(tint.g) << 8) | tint.b;
    if (tintKey != 0xffffffu)
        for (auto& w : words) {
            // Integer multiply per channel with alpha left alone: 200 under a tint of 128 becomes
            // 200 * 128 / 255 = 100.
            const std::uint32_t r = ((w >> 16) & 0xff) * tint.r / 255, g = ((w >> 8) & 0xff) * tint.g / 255,
                                b = (w & 0xff) * tint.b / 255;
            w = (w & 0xff000000u) | (r << 16) | (g << 8) | b;
        }
    pic.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (pic.texture) {
        SDL_UpdateTexture(pic.texture, nullptr, words.data(), w * 4);
        SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
    } else {
        Debug::LogError(std::string("render: cannot make a texture for ") + entry.name + ": " +
                        SDL_GetError());
    }
    pic.w = w;
    pic.h = h;
    pic.scale = static_cast<float>(w) / entry.size.x;
    pic.opaque = opaque;
    pic.lastUsed = frame_;
    // A failed texture is filed too, so the next lookup answers null instead of painting the
    // picture again each frame.
    auto& slot = textures_[{key, tintKey}] = pic;
    return slot.texture ? &slot : nullptr;
}

const SdlRenderer::Picture* SdlRenderer::picture(const ArtEntry& entry, float pixelScale, bool grey) {
    // Steps down the grid until the long side fits: 1000 units at scale 3 start in bucket 7 (3364
    // pixels) and end in bucket 4 (2000 pixels).
    int bucket = bucketOf(pixelScale);
    const float maxDim = std::max(entry.size.x, entry.size.y);
    while (bucket > -40 && maxDim * scaleOf(bucket) > kMaxTexture) --bucket;
    // The art index sits from bit 40 up and the grey flag in bit 0, with the bucket between.
    // Adding 512 keeps the bucket positive, as it can go down to -40. Bit 39 stays clear, which
    // tells these keys from the exact ones.
    const std::uint64_t key = (static_cast<std::uint64_t>(entry.index) << 40) |
                              (static_cast<std::uint64_t>(bucket + 512) << 1) | (grey ? 1u : 0u);
    auto it = textures_.find({key, 0xffffffu});
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    // The size the painter gives a picture at this scale (ArtPainter::paint).
    const float scale = scaleOf(bucket);
    const int w = std::max(1, static_cast<int>(std::lround(entry.size.x * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(entry.size.y * scale)));
    return store(key, Picture{}, entry, w, h, grey);
}

const SdlRenderer::Picture* SdlRenderer::exactPicture(const ArtEntry& entry, int w, int h, bool grey,
                                                      SDL_Color tint) {
    // Null sends the caller back to picture(): for an empty size, one beyond the limit, or art
    // that has its six already.
    if (w < 1 || h < 1 || w > kMaxTexture || h > kMaxTexture) return nullptr;
    // Sizes are at most 2048, so the height fits in bits 1 to 12 and the width in bits 22 to 33
    // without touching bit 39, the mark of an exact picture.
    const std::uint64_t key = (static_cast<std::uint64_t>(entry.index) << 40) | (1ull << 39) |
                              (static_cast<std::uint64_t>(w) << 22) | (static_cast<std::uint64_t>(h) << 1) |
                              (grey ? 1u : 0u);
    const std::uint32_t tintKey =
        (static_cast<std::uint32_t>(tint.r) << 16) | (static_cast<std::uint32_t>(tint.g) << 8) | tint.b;
    auto it = textures_.find({key, tintKey});
    if (it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture ? &it->second : nullptr;
    }
    // Six exact pictures per art entry, whatever their size or tint. Without the limit an item
    // that grows or changes colour would get a new texture each frame. draw() gives places back
    // when it evicts.
    int& count = exactCount_[entry.index];
    if (count >= 6) return nullptr;
    ++count;
    Picture pic;
    pic.exact = true;
    return store(key, pic, entry, w, h, grey, tint);
}

// The item's y grows upwards while v grows downwards, so (u0, v0) belongs to the corner at r.y +
// r.h.
void SdlRenderer::quad(SDL_Texture* tex, const Affine& xf, const Rect& r, float u0, float v0, float u1,
                       float v1, SDL_Color c) {
    if (r.w <= 0 || r.h <= 0) return;
    ++stats_.quads;
    if (axisAligned(xf)) {
        const Vec2 tl = xf.apply({r.x, r.y + r.h}), br = xf.apply({r.x + r.w, r.y});
        const SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
        if (!tex) {
            SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(r_, &dst);
            return;
        }
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // SDL_RenderCopyF takes a source in whole pixels, so the coordinates are rounded and at
        // least one pixel is kept: u from 0 to 0.25 of a texture 200 wide is pixels 0 to 49.
        const int sx = static_cast<int>(std::lround(u0 * static_cast<float>(tw)));
        const int sy = static_cast<int>(std::lround(v0 * static_cast<float>(th)));
        const SDL_Rect src{sx, sy,
                           std::max(1, static_cast<int>(std::lround(u1 * static_cast<float>(tw))) - sx),
                           std::max(1, static_cast<int>(std::lround(v1 * static_cast<float>(th))) - sy)};
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        // Fully opaque pictures are copied, not blended: the backgrounds cost a copy.
        SDL_SetTextureBlendMode(tex, opaqueSource_ && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderCopyF(r_, tex, &src, &dst);
        return;
    }
    if (tex) {
        // The vertices carry the colour here. Blending is set again because an earlier opaque copy
        // may have left it off on this texture.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    const Vec2 p[4] = {xf.apply({r.x, r.y + r.h}), xf.apply({r.x + r.w, r.y + r.h}),
                       xf.apply({r.x + r.w, r.y}), xf.apply({r.x, r.y})};
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{{p[i].x, p[i].y}, c, {uv[i][0], uv[i][1]}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, tex, v, 4, idx, 6);
}

void SdlRenderer::fan(SDL_Texture* tex, const Affine& xf, const Rect& r, const DrawItem& it, SDL_Color c) {
    static const float kStart[4] = {-90, 0, 90, 180};
    // Angles run counter-clockwise from the right, so origins 0 to 3 start at the bottom, right,
    // top and left, and a clockwise fill sweeps by a negative angle.
    const float start = kStart[std::clamp(it.fillOrigin, 0, 3)];
    const float sweep = it.fillAmount * 360.f * (it.fillClockwise ? -1.f : 1.f);
    const int n = std::max(2, static_cast<int>(std::ceil(it.fillAmount * 96)));
    const Vec2 ctr = r.center();
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    auto vertexAt = [&](Vec2 local) {
        const Vec2 s = xf.apply(local);
        return SDL_Vertex{{s.x, s.y}, c, {(local.x - r.x) / r.w, 1.f - (local.y - r.y) / r.h}};
    };
    verts_.clear();
    indices_.clear();
    verts_.push_back(vertexAt(ctr));
    for (int k = 0; k <= n; ++k) {
        const float a = (start + sweep * static_cast<float>(k) / static_cast<float>(n)) * kDeg2Rad;
        const float cx = std::cos(a), sy = std::sin(a);
        // Distance from the centre to the rectangle's edge along this angle; the nearer side wins.
        // In a 200 by 100 rectangle at 45 degrees it is min(141, 71), a point on the top edge 50
        // right of the centre. The 1e9 avoids dividing by zero.
        const float t = std::min(std::abs(cx) > 1e-6f ? hw / std::abs(cx) : 1e9f,
                                 std::abs(sy) > 1e-6f ? hh / std::abs(sy) : 1e9f);
        verts_.push_back(vertexAt(ctr + Vec2{cx * t, sy * t}));
        if (k > 0) {
            indices_.push_back(0);
            indices_.push_back(k);
            indices_.push_back(k + 1);
        }
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    ++stats_.quads;
    SDL_RenderGeometry(r_, tex, verts_.data(), static_cast<int>(verts_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
}

namespace {

// 0xAARRGGBB of one pixel of a run-time picture.
std::uint32_t wordAt(const PixelTexture& t, int x, int y) {
    const std::uint8_t* p = t.row(y);
    if (t.format() == PixelFormat::Alpha8) return (static_cast<std::uint32_t>(p[x]) << 24) | 0xffffffu;
    p += static_cast<std::ptrdiff_t>(x) * 4;
    return (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
           (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
}

}  // namespace

namespace {

// a * b / 255, rounded, for bytes.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    // Rounds without a division: 255 * 255 gives t = 65153, then (65153 + 254) >> 8 = 255, so full
    // alpha stays full.
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

}  // namespace

// Fills rectangle r from the picture or the base, with alpha cut by the mask. The whole rectangle
// has to be written, as a locked streaming texture does not promise its old pixels.
void SdlRenderer::uploadRuntime(Runtime& rt, const DrawItem& it, const PixelRect& r) {
    const PixelTexture* px = it.pixels;
    const PixelTexture* mask = it.mask;
    const SDL_Rect dst{r.x, r.y, r.w, r.h};
    void* locked = nullptr;
    int pitch = 0;
    // Written straight into the streaming texture where the backend allows it.
    const bool direct = SDL_LockTexture(rt.texture, &dst, &locked, &pitch) == 0;
    if (!direct) {
        rt.upload.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
        locked = rt.upload.data();
        pitch = r.w * 4;
    }
    const bool sameSize = px && px->width() == rt.w && px->height() == rt.h;
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked) +
                                                     static_cast<std::ptrdiff_t>(y - r.y) * pitch);
        if (!px) {
            // Without a picture the mask cuts rt.base, which stays untouched so that an area can
            // also be uncovered again. The texture has the mask's size, so x and y index both
            // alike.
            const std::uint32_t* base =
                rt.base.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rt.w) + r.x;
            if (mask && mask->format() == PixelFormat::Alpha8) {
                // The scratch layer's case, every frame: one pass.
                const std::uint8_t* m = mask->row(y) + r.x;
                for (int x = 0; x < r.w; ++x)
                    out[x] = (mul255(base[x] >> 24, 255u - m[x]) << 24) | (base[x] & 0xffffffu);
                continue;
            }
            std::copy(base, base + r.w, out);
        } else if (sameSize && px->format() == PixelFormat::Rgba8) {
            const std::uint8_t* p = px->row(y) + static_cast<std::ptrdiff_t>(r.x) * 4;
            for (int x = 0; x < r.w; ++x, p += 4)
                out[x] = (static_cast<std::uint32_t>(p[3]) << 24) | (static_cast<std::uint32_t>(p[0]) << 16) |
                         (static_cast<std::uint32_t>(p[1]) << 8) | p[2];
        } else {
            // The picture is sampled at the output's size (the mask's when there is one).
            const int py = y * px->height() / rt.h;
            for (int x = 0; x < r.w; ++x) out[x] = wordAt(*px, (r.x + x) * px->width() / rt.w, py);
        }
        if (mask) {
            const std::uint8_t* m = mask->row(y);
            const int step = mask->format() == PixelFormat::Alpha8 ? 1 : 4;
            const int off = mask->format() == PixelFormat::Alpha8 ? 0 : 3;
            for (int x = 0; x < r.w; ++x) {
                const std::uint32_t w = out[x];
                // The mask says how much to take away: 255 clears the pixel, 0 keeps it, and 51
                // leaves 204 / 255, turning alpha 200 into 160.
                const std::uint32_t keep = 255u - m[static_cast<std::ptrdiff_t>(r.x + x) * step + off];
                out[x] = (mul255(w >> 24, keep) << 24) | (w & 0xffffffu);
            }
        }
    }
    if (direct)
        SDL_UnlockTexture(rt.texture);
    else
        SDL_UpdateTexture(rt.texture, &dst, rt.upload.data(), r.w * 4);
    stats_.uploaded += static_cast<std::int64_t>(r.w) * r.h;
}

SDL_Texture* SdlRenderer::runtimePicture(const DrawItem& it) {
    const PixelTexture* px = it.pixels;
    const PixelTexture* mask = it.mask;
    const ArtEntry* entry = nullptr;
    if (!px && !mask) return nullptr;
    if (!px && it.sprite && !it.sprite->empty()) entry = &ArtTable::instance().resolve(*it.sprite);
    // Keys: a run-time picture's id, or an art entry (odd numbers; a plain rectangle is 1).
    const std::uint64_t first = px      ? px->id() << 1
                                : entry ? (static_cast<std::uint64_t>(entry->index + 1) << 1) | 1u
                                        : 1u;
    Runtime& rt = runtime_[{first, mask ? mask->id() : 0}];
    rt.lastUsed = frame_;
    const int w = mask ? mask->width() : px->width(), h = mask ? mask->height() : px->height();
    if (!rt.texture || rt.w != w || rt.h != h) {
        if (rt.texture) SDL_DestroyTexture(rt.texture);
        rt.texture = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!rt.texture) {
            Debug::LogError(std::string("render: cannot make a run-time texture: ") + SDL_GetError());
            // An entry without a texture is taken out again, so the next draw tries afresh; rt
            // must not be used after this.
            runtime_.erase({first, mask ? mask->id() : 0});
            return nullptr;
        }
        SDL_SetTextureBlendMode(rt.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(rt.texture, SDL_ScaleModeLinear);
        rt.w = w;
        rt.h = h;
        // The new texture has no content yet, so changes are asked for from version 0 on, not from
        // what the old texture had seen.
        rt.seen = rt.maskSeen = 0;
        // The base is painted only along with the texture: art and mask are part of the key, so
        // only a new size can call for another.
        if (entry) {
            bool opaque = false;
            rt.base = ArtPainter::paintSized(*entry, w, h).toArgb32(false, opaque);
        } else if (!px) {
            rt.base.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0xffffffffu);
        }
    }
    // What changed in either source since the last draw; a changed picture under a mask of
    // another size is redone whole.
    std::optional<PixelRect> dirty = PixelRect{};
    if (px) {
        // An empty rectangle means nothing changed and nullopt means redo everything. Changed
        // areas are in the picture's own pixels, which do not fit a texture of the mask's size,
        // hence the full upload then.
        std::optional<PixelRect> c = px->changedSince(rt.seen);
        if (!c || (mask && !c->empty() && (px->width() != w || px->height() != h))) c = std::nullopt;
        dirty = c;
        rt.seen = px->version();
    }
    if (mask && dirty) {
        const std::optional<PixelRect> c = mask->changedSince(rt.maskSeen);
        dirty = c ? std::optional<PixelRect>(dirty->united(*c)) : std::nullopt;
    }
    if (mask) rt.maskSeen = mask->version();
    const PixelRect whole{0, 0, w, h};
    const PixelRect r = dirty ? dirty->intersected(whole) : whole;
    if (!r.empty()) uploadRuntime(rt, it, r);
    return rt.texture;
}

void SdlRenderer::drawRuntime(const DrawItem& it) {
    SDL_Texture* tex = runtimePicture(it);
    if (!tex) return;
    // uv counts from the bottom, v from the top: the upper half, y 0.5 and h 0.5, becomes v 0 to
    // 0.5.
    const Rect& uv = it.uv;
    quad(tex, it.xf, it.rect, uv.x, 1 - (uv.y + uv.h), uv.x + uv.w, 1 - uv.y, toSdl(it.color));
}

void SdlRenderer::drawSprite(const DrawItem& it) {
    if (it.pixels || it.mask) {
        drawRuntime(it);
        return;
    }
    const std::string& name = it.sprite ? *it.sprite : kNoSprite;
    const SDL_Color c = toSdl(it.color);
    Rect r = it.rect;
    SDL_Texture* tex = nullptr;
    const ArtEntry* entry = nullptr;
    const Picture* pic = nullptr;
    if (!name.empty()) {
        entry = &ArtTable::instance().resolve(name);
        // A simple upright sprite will probably use an exact picture, so the grid picture is not
        // painted in advance unless the art has used up its six.
        const bool exactLikely = it.type == ImageType::Simple && axisAligned(it.xf);
        if (!exactLikely || exactCount_[entry->index] >= 6) {
            pic = picture(*entry, it.pixelScale(), it.grey);
            if (pic) tex = pic->texture;
        }
    }
    if (entry && it.preserveAspect && it.type != ImageType::Sliced) {
        // The smaller ratio fits the art inside the rectangle, centred: square art of 100 in a box
        // 300 by 100 gets k = 1 and starts 100 in.
        const float k = std::min(r.w / entry->size.x, r.h / entry->size.y);
        const Vec2 s{entry->size.x * k, entry->size.y * k};
        r = {r.x + (r.w - s.x) * 0.5f, r.y + (r.h - s.y) * 0.5f, s.x, s.y};
    }
    if (it.type == ImageType::Filled) {
        if (it.fillMethod == FillMethod::Radial360) {
            if (it.fillAmount >= 0.999f)
                quad(tex, it.xf, r, 0, 0, 1, 1, c);
            else
                fan(tex, it.xf, r, it, c);
            return;
        }
        // The rectangle and its texture part are cut by the same share, so the picture is cropped,
        // not squeezed. Origin 0 fills from the left or the bottom: a vertical 0.25 shows the
        // lowest quarter, with v from 0.75 to 1.
        const float a = it.fillAmount;
        if (it.fillMethod == FillMethod::Horizontal) {
            if (it.fillOrigin == 0)
                quad(tex, it.xf, {r.x, r.y, r.w * a, r.h}, 0, 0, a, 1, c);
            else
                quad(tex, it.xf, {r.x + r.w * (1 - a), r.y, r.w * a, r.h}, 1 - a, 0, 1, 1, c);
        } else {
            if (it.fillOrigin == 0)
                quad(tex, it.xf, {r.x, r.y, r.w, r.h * a}, 0, 1 - a, 1, 1, c);
            else
                quad(tex, it.xf, {r.x, r.y + r.h * (1 - a), r.w, r.h * a}, 0, 0, 1, a, c);
        }
        return;
    }
    const bool sliced = it.type == ImageType::Sliced && entry && pic &&
                        (entry->border[0] + entry->border[1] + entry->border[2] + entry->border[3]) > 0;
    if (!sliced) {
        const Rect& uv = it.uv;
        const bool whole = uv.x == 0 && uv.y == 0 && uv.w == 1 && uv.h == 1;
        if (entry && whole && axisAligned(it.xf)) {
            // Painted at the size it is shown: a plain copy, sharp and fast.
            const int w = static_cast<int>(std::lround(r.w * it.xf.a)),
                      h = static_cast<int>(std::lround(-r.h * it.xf.d));
            // The tint is already in the exact picture's pixels, so the quad gets white and only
            // the item's alpha.
            if (const Picture* exact = exactPicture(*entry, w, h, it.grey, c)) {
                // quad() reads this member, so it is set for this call alone; left on, a later
                // translucent texture would be copied without blending.
                opaqueSource_ = exact->opaque;
                quad(exact->texture, it.xf, r, 0, 0, 1, 1, SDL_Color{255, 255, 255, c.a});
                opaqueSource_ = false;
                return;
            }
        }
        if (entry && !pic) {
            pic = picture(*entry, it.pixelScale(), it.grey);
            tex = pic ? pic->texture : nullptr;
        }
        opaqueSource_ = pic && pic->opaque;
        quad(tex, it.xf, r, uv.x, 1 - (uv.y + uv.h), uv.x + uv.w, 1 - uv.y, c);
        opaqueSource_ = false;
        return;
    }
    // Nine slices: corners keep their size, edges and centre stretch.
    float L = entry->border[0], B = entry->border[1], R = entry->border[2], T = entry->border[3];
    // Borders wider than the rectangle shrink to fit, by one factor for both axes so that corners
    // keep their shape: borders of 40 and 40 in a width of 40 give 0.5.
    const float kx = (L + R) > r.w ? r.w / (L + R) : 1.f, ky = (B + T) > r.h ? r.h / (B + T) : 1.f;
    const float k = std::min(kx, ky);
    const float xs[4] = {r.x, r.x + L * k, r.x + r.w - R * k, r.x + r.w};
    const float ys[4] = {r.y + r.h, r.y + r.h - T * k, r.y + B * k, r.y};  // top to bottom
    // Fractions of the art, taken from the unscaled borders: shrinking changes how large corners
    // are drawn, not which pixels they show.
    const float us[4] = {0, L / entry->size.x, 1 - R / entry->size.x, 1};
    const float vs[4] = {0, T / entry->size.y, 1 - B / entry->size.y, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect cellR{xs[i], ys[j + 1], xs[i + 1] - xs[i], ys[j] - ys[j + 1]};
            if (cellR.w <= 0.01f || cellR.h <= 0.01f) continue;
            quad(tex, it.xf, cellR, us[i], vs[j], us[i + 1], vs[j + 1], c);
        }
}

void SdlRenderer::drawText(const DrawItem& it) {
    const Text& t = *it.text;
    const float ps = it.pixelScale();
    if (ps <= 1e-3f) return;
    // The grid scale lets text that grows or shrinks share pictures. Dividing by pic->scale below
    // returns to the item's units: 240 pixels at scale 2 are 120 wide.
    const float scale = scaleOf(bucketOf(ps));
    const TextPicture* pic = text_.picture(t, scale, it.rect.w, it.rect.h, frame_);
    if (!pic) return;
    ++stats_.texts;
    const float left = it.rect.x + pic->boxX / pic->scale;
    const float top = it.rect.y + it.rect.h - pic->boxY / pic->scale;
    const float w = static_cast<float>(pic->w) / pic->scale, h = static_cast<float>(pic->h) / pic->scale;
    const SDL_Color c{255, 255, 255, to8(it.color.a)};
    quad(pic->texture, it.xf, {left, top - h, w, h}, 0, 0, 1, 1, c);
}

void SdlRenderer::draw(const RenderList& list, const SDL_Rect& viewport) {
    ++frame_;
    stats_ = {};
    SDL_RenderSetViewport(r_, nullptr);
    SDL_RenderSetClipRect(r_, nullptr);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r_, &ow, &oh);
    const SDL_Color bg = toSdl(list.clearColor);
    if (viewport.x <= 0 && viewport.y <= 0 && viewport.w >= ow && viewport.h >= oh) {
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(r_);
        SDL_RenderSetViewport(r_, &viewport);
    } else {
        // SDL_RenderClear ignores the viewport, so the clear paints the bars' darker shade
        // everywhere and the viewport is then filled with the real clear colour.
        const SDL_Color bar =
            toSdl(Color{list.clearColor.r * 0.45f, list.clearColor.g * 0.45f, list.clearColor.b * 0.45f, 1});
        SDL_SetRenderDrawColor(r_, bar.r, bar.g, bar.b, 255);
        SDL_RenderClear(r_);
        SDL_RenderSetViewport(r_, &viewport);
        SDL_SetRenderDrawColor(r_, bg.r, bg.g, bg.b, 255);
        SDL_RenderFillRect(r_, nullptr);
    }
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    int clip = -1;
    for (const DrawItem& it : list.items()) {
        if (it.clip != clip) {
            clip = it.clip;
            if (clip < 0) {
                SDL_RenderSetClipRect(r_, nullptr);
            } else {
                const DrawClip& d = list.clips()[static_cast<std::size_t>(clip)];
                // Rounds outwards so that no partly covered pixel is lost: 10.4 to 20.2 starts at
                // 10 with width ceil(10.2) = 11.
                const SDL_Rect cr{static_cast<int>(std::floor(d.x0)), static_cast<int>(std::floor(d.y0)),
                                  static_cast<int>(std::ceil(d.x1 - std::floor(d.x0))),
                                  static_cast<int>(std::ceil(d.y1 - std::floor(d.y0)))};
                SDL_RenderSetClipRect(r_, &cr);
            }
        }
        if (it.kind == DrawKind::Text)
            drawText(it);
        else
            drawSprite(it);
    }
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_RenderSetViewport(r_, nullptr);
    // Forget pictures not shown for a while.
    if (frame_ % 120 == 0) {
        for (auto it = textures_.begin(); it != textures_.end();) {
            // Exact pictures go sooner, as they hold places in a small limit. The check runs every
            // 120 frames, so one lasts 91 to 210 frames after its last use.
            const std::int64_t keep = it->second.exact ? 90 : 600;
            if (it->second.lastUsed < frame_ - keep) {
                // The art index is read back from bit 40 up of the key to free its place, which
                // has to happen before the erase.
                if (it->second.exact) --exactCount_[static_cast<int>(it->first.first >> 40)];
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
        text_.evictOlderThan(frame_ - 120);
        // Run-time pictures whose texture went away (or stopped showing) let go of theirs.
        for (auto it = runtime_.begin(); it != runtime_.end();) {
            if (it->second.lastUsed < frame_ - 120) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = runtime_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace corvel
