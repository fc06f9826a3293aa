#pragma once
// Draws a RenderList with an SDL_Renderer: the accelerated one of the window or the software
// one of an offscreen surface, with the same code. Pictures are painted by the art painter
// at the resolution they are shown at and kept in a cache.
#include <SDL.h>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/RenderList.h"
#include "sdl/PaintedCache.h"
#include "sdl/TextRenderer.h"

namespace corvel {
struct Pixmap;
class PixelTexture;
struct PixelRect;
}  // namespace corvel

namespace corvel {

struct ArtEntry;

class SdlRenderer {
  public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the output, paints the letterbox bars and draws the list into the viewport
    // (output pixels). The list must have been built for a screen of the viewport's size.
    void draw(const RenderList& list, const SDL_Rect& viewport);
    void clearCaches();
    // Pictures painted from now on are kept there, and read back instead of painted.
    void keepPaintedIn(PaintedCache cache) { painted_ = std::move(cache); }

    struct Stats {
        int quads = 0, texts = 0, painted = 0, readBack = 0;
        std::int64_t uploaded = 0;
    };
    const Stats& lastStats() const { return stats_; }
    std::size_t cachedPictures() const { return textures_.size(); }
    std::size_t cachedRuntimePictures() const { return runtime_.size(); }
    // Pixels uploaded for run-time pictures during the last draw.
    std::int64_t lastUploadedPixels() const { return stats_.uploaded; }

  private:
    struct Picture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        float scale = 1;  // pixels per unit it was painted at
        std::int64_t lastUsed = 0;
        bool opaque = false;
        bool exact = false;
    };
    const Picture* picture(const ArtEntry& entry, float pixelScale, bool grey);
    // The picture painted at exactly w x h pixels, for unscaled copies; null when the entry
    // already has many sizes on the go (a scale animation) and the scaled one should do.
    // The tint is painted in, so the copy needs no colour modulation (SDL's slow path).
    const Picture* exactPicture(const ArtEntry& entry, int w, int h, bool grey, SDL_Color tint);
    // Paints the entry at w x h (or reads it back from the kept pictures) into a texture.
    const Picture* store(std::uint64_t key, Picture pic, const ArtEntry& entry, int w, int h, bool grey,
                         SDL_Color tint = {255, 255, 255, 255});
    // A run-time picture (pixels, or a picture cut by a mask), kept as a streaming texture and
    // brought up to date with what changed since it was last drawn.
    struct Runtime {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t seen = 0, maskSeen = 0;
        std::int64_t lastUsed = 0;
        std::vector<std::uint32_t> base;  // masked art: the picture at the mask's size
        std::vector<std::uint32_t> upload;
    };
    SDL_Texture* runtimePicture(const DrawItem& it);
    void uploadRuntime(Runtime& rt, const DrawItem& it, const PixelRect& r);
    void drawRuntime(const DrawItem& it);
    void drawSprite(const DrawItem& it);
    void drawText(const DrawItem& it);
    // A textured (or plain, when tex is null) quad: local rect -> screen through xf, with
    // the texture's sub-rectangle uv (0..1, v down).
    void quad(SDL_Texture* tex, const Affine& xf, const Rect& r, float u0, float v0, float u1, float v1,
              SDL_Color c);
    void fan(SDL_Texture* tex, const Affine& xf, const Rect& r, const DrawItem& it, SDL_Color c);

    SDL_Renderer* r_;
    TextRenderer text_;
    struct KeyHash {
        std::size_t operator()(const std::pair<std::uint64_t, std::uint32_t>& k) const {
            return std::hash<std::uint64_t>()(k.first * 31 + k.second);
        }
        std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& k) const {
            return std::hash<std::uint64_t>()(k.first * 1000003u ^ k.second);
        }
    };
    std::unordered_map<std::pair<std::uint64_t, std::uint32_t>, Picture, KeyHash> textures_;
    std::unordered_map<std::pair<std::uint64_t, std::uint64_t>, Runtime, KeyHash> runtime_;
    std::unordered_map<int, int> exactCount_;  // entry -> exact-size pictures kept
    bool opaqueSource_ = false;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    Stats stats_;
    std::int64_t frame_ = 0;
    PaintedCache painted_;
};

}  // namespace corvel
