/*
 * Turns styled text runs into pictures for SDL, caching the finished textures under a string key.
 * On a cache miss, runs go through best fit and line layout, are drawn word by word onto a
 * surface, and that surface becomes a texture. Measuring takes the same layout path at one pixel
 * per unit but draws nothing. Every step gets its fonts from one shared library, which opens a
 * face at a pixel size on first request and keeps it. A returned picture stays valid until its
 * entry is evicted or the cache is cleared.
 */
#include "sdl/TextRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace corvel {
namespace {

// Directories rank above names: a second-choice file in an earlier directory wins over the first
// choice in a later one. The directory from the environment is searched first, and an empty result
// means that nothing was found.
std::string findFont(const std::vector<std::string>& names) {
    std::vector<std::string> dirs;
    if (const char* d = std::getenv("CORVEL_FONT_DIR"); d && *d) dirs.emplace_back(d);
    dirs.insert(dirs.end(),
                {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                 "/usr/local/share/fonts", "/usr/share/fonts/truetype"});
    for (const auto& dir : dirs)
        for (const auto& n : names) {
            // The error_code overload keeps an unreadable directory from throwing; it just counts
            // as not found.
            std::error_code ec;
            const auto p = std::filesystem::path(dir) / n;
            if (std::filesystem::exists(p, ec)) return p.string();
        }
    return {};
}

// One unbreakable piece of a run: a word, a stretch of spaces, a tab or a newline. Its width is in
// pixels and belongs to the font stored beside it, so changing the font means measuring again.
struct Token {
    std::string text;
    TTF_Font* font = nullptr;
    SDL_Color color{255, 255, 255, 255};
    int w = 0;
    bool space = false, newline = false;
};

// Whether the font lacks a glyph of the UTF-8 text.
bool MissesGlyphs(TTF_Font* f, const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, and its low bits start the code point. For "é"
        // (C3 A9), n is 2, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9. ASCII is taken as
        // present without asking the font.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (c < 0x80) {
            ++i;
            continue;
        }
        Uint32 cp = c & (n == 2 ? 0x1F : n == 3 ? 0x0F : 0x07);
        // The size check stops a sequence cut off at the end of the text from being read past the
        // string.
        for (int k = 1; k < n && i + k < text.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if (!TTF_GlyphIsProvided32(f, cp)) return true;
        i += static_cast<std::size_t>(n);
    }
    return false;
}

// Tokens are held as indices into Layout::tokens, so they stay valid when that vector grows or the
// layout is copied. Height and ascent are the maxima over the line's tokens, which lets mixed
// fonts share a baseline.
struct Line {
    std::vector<int> tokens;
    int width = 0, height = 0, ascent = 0;
};

struct Layout {
    std::vector<Token> tokens;
    std::vector<Line> lines;
    int width = 0, height = 0;
};

// Works in two stages: cut all runs into measured tokens, then pack those into lines. Lines can
// therefore mix runs of different size, weight and colour. Sizes and boxWpx are in pixels, and
// false means that a font could not be opened, in which case out is incomplete.
bool layout(const std::vector<TextRun>& runs, const Text& style, float scale, float factor, float boxWpx,
            Layout& out) {
    out = {};
    // The floor avoids dividing by zero when the text is fully faded out.
    const float baseAlpha = std::max(style.color.a, 1e-3f);
    for (const auto& r : runs) {
        // A run of size 20 with factor 1 and scale 1.5 is set at 30 pixels; nothing goes below 4.
        const int px =
            std::max(4, static_cast<int>(std::lround(static_cast<float>(r.size) * factor * scale)));
        const bool bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldItalic ||
                          r.bold || style.font != "regular";
        const bool italic =
            style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldItalic || r.italic;
        TTF_Font* f = FontLibrary::instance().font(bold, italic, px);
        if (!f) return false;
        auto c8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
        // Run alpha is stored relative to the text's own: with a text alpha of 0.5, a run at 0.5
        // becomes 255 and one at 0.25 becomes 128. The overall fade is thus left out of the
        // picture.
        const SDL_Color col{c8(r.color.r), c8(r.color.g), c8(r.color.b), c8(r.color.a / baseAlpha)};
        std::size_t i = 0;
        while (i < r.text.size()) {
            Token t;
            t.font = f;
            t.color = col;
            const char ch = r.text[i];
            if (ch == '\n') {
                t.newline = true;
                ++i;
            } else if (ch == '\t') {
                // A tab is a wide space (the cash-out conditions set their figures apart with one).
                t.text = "    ";
                t.space = true;
                ++i;
            } else if (ch == ' ') {
                std::size_t j = i;
                while (j < r.text.size() && r.text[j] == ' ') ++j;
                t.text = r.text.substr(i, j - i);
                t.space = true;
                i = j;
            } else {
                std::size_t j = i;
                while (j < r.text.size() && r.text[j] != ' ' && r.text[j] != '\n' && r.text[j] != '\t') ++j;
                t.text = r.text.substr(i, j - i);
                i = j;
            }
            std::erase(t.text, '\r');  // "\r\n" ends a line as "\n" does
            // One missing glyph moves the whole word to the fallback face, so a word never mixes
            // fonts. This has to come before measuring, since the width depends on the face.
            // Without a fallback the word keeps its first font.
            if (!t.text.empty() && !t.space && MissesGlyphs(f, t.text))
                if (TTF_Font* cjk = FontLibrary::instance().fallback(px)) t.font = cjk;
            if (!t.text.empty()) {
                int w = 0, h = 0;
                TTF_SizeUTF8(t.font, t.text.c_str(), &w, &h);
                t.w = w;
            }
            out.tokens.push_back(std::move(t));
        }
    }
    Line line;
    auto finish = [&] {
        // Trailing spaces do not count for alignment.
        while (!line.tokens.empty() && out.tokens[static_cast<std::size_t>(line.tokens.back())].space) {
            line.width -= out.tokens[static_cast<std::size_t>(line.tokens.back())].w;
            line.tokens.pop_back();
        }
        out.lines.push_back(line);
        line = Line{};
    };
    for (int i = 0; i < static_cast<int>(out.tokens.size()); ++i) {
        const Token& t = out.tokens[static_cast<std::size_t>(i)];
        if (t.newline) {
            // A blank line has no tokens to give it a height, so it takes the newline's font
            // metrics.
            if (line.height == 0) {
                line.height = TTF_FontLineSkip(t.font);
                line.ascent = TTF_FontAscent(t.font);
            }
            finish();
            continue;
        }
        // This also drops spaces that follow an explicit newline; only the first line of the text
        // keeps its indent.
        if (t.space && line.tokens.empty() && !out.lines.empty()) continue;  // no leading spaces after a wrap
        // With a box of 100 and a line at 80, a word of 25 gives 105, which exceeds 100.5, so the
        // line is closed and the word starts the next. A word wider than the box still gets
        // placed, alone on its line, because an empty line never breaks.
        if (style.wrap && !t.space && !line.tokens.empty() &&
            static_cast<float>(line.width + t.w) > boxWpx + 0.5f)
            finish();
        line.tokens.push_back(i);
        line.width += t.w;
        line.height = std::max(line.height, TTF_FontLineSkip(t.font));
        line.ascent = std::max(line.ascent, TTF_FontAscent(t.font));
    }
    // Empty text still yields one line, while a final newline adds no extra empty one.
    if (!line.tokens.empty() || out.lines.empty()) finish();
    for (auto& l : out.lines) {
        if (l.height == 0 && !out.tokens.empty()) {
            l.height = TTF_FontLineSkip(out.tokens.front().font);
            l.ascent = TTF_FontAscent(out.tokens.front().font);
        }
        out.width = std::max(out.width, l.width);
    }
    // Spacing stretches the advance between lines but not the last line: three lines of 20 at
    // spacing 1.5 give 30 + 30 + 20 = 80. The drawing loop must round its advance the same way, or
    // the lines drift from this height.
    const float spacing = style.lineSpacing > 0 ? style.lineSpacing : 1.f;
    for (std::size_t i = 0; i < out.lines.size(); ++i)
        out.height += i + 1 < out.lines.size() ? static_cast<int>(std::lround(out.lines[i].height * spacing))
                                               : out.lines[i].height;
    return true;
}

// Lays the runs out at the text's size or, with best fit, at the largest size in [minSize,
// maxSize] that fits the box; factor is the size chosen over the text's font size.
bool fitLayout(const std::vector<TextRun>& runs, const Text& style, float scale, float boxWpx, float boxHpx,
               Layout& lay, float& factor) {
    factor = 1.f;
    if (!style.bestFit) return layout(runs, style, scale, factor, boxWpx, lay);
    // A minimum above the maximum is lowered to it, so the range is never inverted.
    const int maxS = std::max(style.maxSize, 1), minS = std::clamp(style.minSize, 1, maxS);
    const float base = static_cast<float>(std::max(style.fontSize, 1));
    float size = static_cast<float>(maxS);
    for (int step = 0; step < 24; ++step) {
        // The factor scales every run, keeping their relative sizes. With a font size of 20 and a
        // maximum of 40, the first try uses factor 2.
        factor = size / base;
        if (!layout(runs, style, scale, factor, boxWpx, lay)) return false;
        bool widthFits = true;  // a wrapped line is too wide only when one word is
        for (auto& l : lay.lines)
            if ((!style.wrap || l.tokens.size() == 1) && static_cast<float>(l.width) > boxWpx + 0.5f)
                widthFits = false;
        // Reaching the minimum ends the search even if the text still overflows. The half-pixel
        // tolerance matches the one used for wrapping, so a line accepted there is not rejected
        // here.
        if ((static_cast<float>(lay.height) <= boxHpx + 0.5f && widthFits) ||
            size <= static_cast<float>(minS))
            break;
        // Each try shrinks by about 8 percent to a whole size, for example 40, 36, 33, 30. On
        // return the layout and factor belong to the same try.
        size = std::max(static_cast<float>(minS), std::floor(size * 0.92f));
    }
    return true;
}

}  // namespace

// When no font can be opened the defaults are returned, with laidOut false. Box sides below 1 are
// raised to 1, as in render.
TextMeasure TextRenderer::measure(const Text& text, float boxW, float boxH) {
    TextMeasure m;
    const auto runs = parseRichText(text.text, text.color, text.fontSize, text.richText);
    Layout lay;
    float factor = 1.f;
    if (!fitLayout(runs, text, 1.f, std::max(1.f, boxW), std::max(1.f, boxH), lay, factor)) return m;
    m.laidOut = true;
    m.fontSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize) * factor));
    m.lines = static_cast<int>(lay.lines.size());
    m.width = static_cast<float>(lay.width);
    m.height = static_cast<float>(lay.height);
    return m;
}

FontLibrary& FontLibrary::instance() {
    static FontLibrary lib;
    return lib;
}

// Fonts must be closed before SDL_ttf shuts down. They also read from the buffers in data_, which
// outlive this body because members are destroyed after it.
FontLibrary::~FontLibrary() {
    for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    fonts_.clear();
    if (TTF_WasInit()) TTF_Quit();
}

bool FontLibrary::loadFiles() {
    // Set before anything can fail, so available() does not repeat the search or the log message
    // after a failure.
    tried_ = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Debug::LogError(std::string("text: SDL_ttf failed: ") + TTF_GetError());
        return false;
    }
    regularPath_ = findFont({"DejaVuSans.ttf"});
    // The plain face ends the bold and bold oblique lists, so an empty bold path means that no
    // DejaVu file was found at all. That is why available() tests only this path.
    boldPath_ = findFont({"DejaVuSans-Bold.ttf", "DejaVuSans.ttf"});
    boldItalicPath_ = findFont({"DejaVuSans-BoldOblique.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans.ttf"});
    fallbackPath_ = findFont({"wqy/wqy-microhei.ttc", "wqy-microhei.ttc"});
    if (regularPath_.empty()) regularPath_ = boldPath_;
    if (boldPath_.empty()) {
        Debug::LogError("text: no DejaVu font found (install fonts-dejavu-core); texts are not drawn");
        return false;
    }
    // The files are read when a face is first opened: the fallback face is large, and most
    // screens never need it.
    return true;
}

bool FontLibrary::available() {
    if (!tried_) loadFiles();
    return !boldPath_.empty();
}

TTF_Font* FontLibrary::fallback(int px) {
    if (!available() || fallbackPath_.empty()) return nullptr;
    return open(3, px);
}

TTF_Font* FontLibrary::font(bool bold, bool italic, int px) {
    if (!available()) return nullptr;
    // Italic matters only together with bold: font(false, true, px) opens face 0, the upright
    // regular one.
    return open(bold ? (italic ? 2 : 1) : 0, px);  // regular italics use the bold oblique too
}

// Fonts are cached per face and size, while the file bytes are kept once per face and shared by
// all its sizes. The library owns the result, so callers must not close it. A failed open is not
// cached and is tried again on the next request.
TTF_Font* FontLibrary::open(int face, int px) {
    // Clamped before the key is built, so sizes outside the range share the entry at its limit.
    px = std::clamp(px, 4, 400);
    const auto key = std::make_tuple(face, px);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    auto& bytes = data_[face];
    if (bytes.empty()) {
        const std::string* paths[4] = {&regularPath_, &boldPath_, &boldItalicPath_, &fallbackPath_};
        const std::string& path = *paths[std::clamp(face, 0, 3)];
        // Opening at the end makes tellg() return the file size. A missing or unreadable file
        // leaves the buffer empty, which ends in the logged failure below.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
        if (size > 0) {
            bytes.resize(static_cast<std::size_t>(size));
            in.seekg(0);
            if (!in.read(bytes.data(), size)) bytes.clear();
        }
    }
    // SDL does not copy this memory, and the open font keeps reading from it, so the buffer must
    // not be resized or freed while a font of this face is open. The 1 passed below hands over
    // only the stream object.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
        Debug::LogError(std::string("text: cannot open font: ") + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[key] = f;
    return f;
}

// Returns null when there is no font or nothing visible to draw. offX and offY give the picture's
// top left corner relative to the box's, in pixels, and are negative where padding or overflow
// reaches outside.
SDL_Surface* TextRenderer::render(const std::vector<TextRun>& runs, const Text& style, float scale,
                                  float boxW, float boxH, float& offX, float& offY) {
    const float boxWpx = std::max(1.f, boxW * scale), boxHpx = std::max(1.f, boxH * scale);
    Layout lay;
    float factor = 1.f;
    if (!fitLayout(runs, style, scale, boxWpx, boxHpx, lay, factor)) return nullptr;
    if (lay.width <= 0 || lay.height <= 0) return nullptr;
    // The outline is 7 percent of the drawn size: size 30 at scale 2 gives 4.2, so 4 pixels, with
    // 1 as the minimum.
    const int outline = style.outline.a > 0.01f
                            ? std::max(1, static_cast<int>(std::lround(static_cast<float>(style.fontSize) *
                                                                       factor * scale * 0.07f)))
                            : 0;
    // Room for the outline on each side plus one spare pixel, so that edges are not cut off.
    const int pad = outline + 1;
    const int w = lay.width + pad * 2, h = lay.height + pad * 2;
    // Where the content sits in the box.
    const int col = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(style.alignment) / 3;  // 0 upper, 1 middle, 2 lower
    const float contentY = row == 0   ? 0.f
                           : row == 1 ? (boxHpx - static_cast<float>(lay.height)) * 0.5f
                                      : boxHpx - static_cast<float>(lay.height);
    const float contentX = col == 0   ? 0.f
                           : col == 1 ? (boxWpx - static_cast<float>(lay.width)) * 0.5f
                                      : boxWpx - static_cast<float>(lay.width);
    // Centred content 140 wide in a box of 100 starts at -20; with a padding of 1, offX is -21.
    offX = std::round(contentX) - static_cast<float>(pad);
    offY = std::round(contentY) - static_cast<float>(pad);
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) return nullptr;
    SDL_FillRect(surf, nullptr, 0);
    auto c8 = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    const SDL_Color oc{c8(style.outline.r), c8(style.outline.g), c8(style.outline.b), 255};
    const float spacing = style.lineSpacing > 0 ? style.lineSpacing : 1.f;
    // All outlines are drawn before any fill, so one word's outline cannot cover its neighbour's
    // letters. Without an outline the first pass is skipped.
    for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
        int y = pad;
        for (const Line& l : lay.lines) {
            // Lines are aligned within the widest line, since offX already places the whole block
            // in the box. For widths of 100 and 60, the shorter centred line is shifted by 20.
            int x = pad + (col == 0 ? 0 : col == 1 ? (lay.width - l.width) / 2 : lay.width - l.width);
            for (int ti : l.tokens) {
                const Token& t = lay.tokens[static_cast<std::size_t>(ti)];
                if (!t.space && !t.text.empty()) {
                    TTF_SetFontOutline(t.font, pass == 0 ? outline : 0);
                    SDL_Surface* g = TTF_RenderUTF8_Blended(t.font, t.text.c_str(), pass == 0 ? oc : t.color);
                    // Fonts are shared through the library, so a leftover outline would widen
                    // later measurements.
                    TTF_SetFontOutline(t.font, 0);
                    if (g) {
                        if (pass == 0) SDL_SetSurfaceAlphaMod(g, c8(style.outline.a));
                        // Onto the empty surface pixels are copied outright, which keeps the
                        // colour of soft edges; blending would mix them with the transparent black
                        // beneath. Only a fill on top of an outline has to blend.
                        SDL_SetSurfaceBlendMode(
                            g, outline > 0 && pass == 1 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
                        // An outlined glyph surface is larger by the outline on each side, so it
                        // moves back by that much to sit around the fill. The ascent difference
                        // aligns baselines: in a line with ascent 24, a token with ascent 18 is
                        // drawn 6 pixels lower.
                        SDL_Rect dst{x - (pass == 0 ? outline : 0),
                                     y + (l.ascent - TTF_FontAscent(t.font)) - (pass == 0 ? outline : 0),
                                     g->w, g->h};
                        SDL_BlitSurface(g, nullptr, surf, &dst);
                        SDL_FreeSurface(g);
                    }
                }
                x += t.w;
            }
            y += static_cast<int>(std::lround(l.height * spacing));
        }
    }
    return surf;
}

// The textures belong to the SDL renderer, so this object must be destroyed before it.
TextRenderer::~TextRenderer() {
    clear();
}

void TextRenderer::clear() {
    for (auto& [k, p] : cache_)
        if (p.texture) SDL_DestroyTexture(p.texture);
    cache_.clear();
}

// Entries used in the given frame itself stay. Pointers from picture() to the removed entries
// become invalid.
void TextRenderer::evictOlderThan(std::int64_t frame) {
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second.lastUsed < frame) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// The pointer stays good as other entries are added, because unordered_map does not move its
// elements.
const TextPicture* TextRenderer::picture(const Text& text, float scale, float boxW, float boxH,
                                         std::int64_t frame) {
    // The picture does not depend on the text's own alpha: fades only change the alpha mod.
    const Color opaque = text.color.withAlpha(1.f);
    std::vector<TextRun> runs = parseRichText(text.text, text.color, text.fontSize, text.richText);
    std::string key;
    key.reserve(text.text.size() + 96);
    key += text.text;
    char buf[200];
    // Whatever changes the pixels or the offsets must be part of this key, or a stale picture is
    // returned. Wrap and best fit are packed into one number from 0 to 3. The text's alpha is left
    // out, so a fade reuses one entry.
    std::snprintf(buf, sizeof buf,
                  "|%.3f|%.1f|%.1f|%d|%d|%d|%d|%d|%d|%.2f|%s|%.3f,%.3f,%.3f|%.3f,%.3f,%.3f,%.3f", scale, boxW,
                  boxH, text.fontSize, static_cast<int>(text.fontStyle), static_cast<int>(text.alignment),
                  text.bestFit ? (text.wrap ? 1 : 2) : (text.wrap ? 0 : 3), text.minSize, text.maxSize,
                  text.lineSpacing, text.font.c_str(), opaque.r, opaque.g, opaque.b, text.outline.r,
                  text.outline.g, text.outline.b, text.outline.a);
    key += buf;
    // The same string parses differently with rich text off, so it needs its own entry.
    if (!text.richText) key += "|plain";
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame;
        // A text that produced no texture is cached too, so it is not laid out again on each call
        // until its entry is evicted.
        return it->second.texture ? &it->second : nullptr;
    }
    TextPicture pic;
    pic.scale = scale;
    pic.lastUsed = frame;
    SDL_Surface* s = render(runs, text, scale, boxW, boxH, pic.boxX, pic.boxY);
    if (s) {
        pic.texture = SDL_CreateTextureFromSurface(renderer_, s);
        pic.w = s->w;
        pic.h = s->h;
        // The texture has its own copy of the pixels, so the surface can go at once.
        SDL_FreeSurface(s);
        if (pic.texture) SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
    }
    auto& slot = cache_[key] = pic;
    return slot.texture ? &slot : nullptr;
}

}  // namespace corvel
