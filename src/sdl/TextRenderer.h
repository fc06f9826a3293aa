#pragma once
// Text for the SDL renderer: SDL2_ttf with the DejaVu fonts, the rich-text runs, word wrap in
// the text's rectangle, alignment, best fit and outlines, rendered into cached textures.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Graphic.h"

namespace corvel {

// A laid-out text picture. The text's rectangle sits at (boxX, boxY) inside it; the picture
// may be larger when the text overflows its rectangle.
struct TextPicture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    float boxX = 0, boxY = 0;
    float scale = 1;  // pixels per text unit it was made at
    std::int64_t lastUsed = 0;
};

class FontLibrary {
  public:
    static FontLibrary& instance();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    // A font of the style at a pixel size; nullptr when no font file could be found.
    TTF_Font* font(bool bold, bool italic, int px);
    // A font with the CJK glyphs DejaVu lacks (the developers' console texts); nullptr when
    // none is installed.
    TTF_Font* fallback(int px);
    bool available();
    const std::string& fontPath(bool bold) const { return bold ? boldPath_ : regularPath_; }

  private:
    FontLibrary() = default;
    bool loadFiles();
    TTF_Font* open(int face, int px);
    bool tried_ = false;
    std::string regularPath_, boldPath_, boldItalicPath_, fallbackPath_;
    std::map<std::tuple<int, int>, TTF_Font*> fonts_;
    std::map<int, std::vector<char>> data_;
};

// How a text lays out in its box at one pixel per unit, as it is drawn.
struct TextMeasure {
    bool laidOut = false;  // false: no font
    int fontSize = 0;      // the size drawn (best fit's choice)
    int lines = 0;
    float width = 0, height = 0;
};

class TextRenderer {
  public:
    explicit TextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The picture for a text drawn at `scale` pixels per unit in a box of boxW x boxH units.
    const TextPicture* picture(const Text& text, float scale, float boxW, float boxH, std::int64_t frame);
    void evictOlderThan(std::int64_t frame);
    void clear();
    std::size_t cached() const { return cache_.size(); }

    static TextMeasure measure(const Text& text, float boxW, float boxH);

    // Lays out and renders into a new surface (ARGB8888); the caller frees it.
    static SDL_Surface* render(const std::vector<TextRun>& runs, const Text& style, float scale, float boxW,
                               float boxH, float& boxX, float& boxY);

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, TextPicture> cache_;
};

}  // namespace corvel
