/*
 * Splits tagged text into runs of one colour, size and style, and fits images to their sprite's
 * size. The parser goes through the text from left to right, gathers characters in pending and
 * flushes them with the style in force before a tag changes it. Tags it can't read stay in the
 * text as written. Text passes its own fields to the parser, and its plain form is the same runs
 * joined again.
 */
#include "engine/Graphic.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/GameObject.h"
#include "engine/Sprites.h"

namespace corvel {

void Image::setNativeSize() {
    if (auto s = SpriteCatalog::instance().nativeSize(sprite)) gameObject().setSize(*s);
}

// Writes out only on success, so a caller's colour survives a bad value. Names are matched in
// lower case exactly.
bool parseColorTag(const std::string& v, Color& out) {
    static const struct {
        const char* name;
        unsigned hex;
    } kNames[] = {{"white", 0xffffff}, {"black", 0x000000},  {"red", 0xff0000},     {"green", 0x008000},
                  {"blue", 0x0000ff},  {"yellow", 0xffff00}, {"orange", 0xffa500},  {"grey", 0x808080},
                  {"gray", 0x808080},  {"cyan", 0x00ffff},   {"magenta", 0xff00ff}, {"lime", 0x00ff00}};
    std::string s = v;
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'')) s = s.substr(1, s.size() - 2);
    if (!s.empty() && s[0] == '#') {
        const std::string hex = s.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        // Checked by hand because strtoul would quietly stop at the first bad character, or accept
        // a sign.
        for (char c : hex)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        const unsigned long n = std::strtoul(hex.c_str(), nullptr, 16);
        if (hex.size() == 6)
            out = Color::rgb(static_cast<unsigned>(n));
        else
            out = Color::rgb(static_cast<unsigned>(n >> 8), (n & 0xff) / 255.f);
        return true;
    }
    for (auto& n : kNames)
        if (s == n.name) {
            out = Color::rgb(n.hex);
            return true;
        }
    return false;
}

std::vector<TextRun> parseRichText(const std::string& text, Color baseColor, int baseSize, bool richText) {
    std::vector<TextRun> runs;
    if (!richText) {
        runs.push_back({text, baseColor, baseSize});
        return runs;
    }
    struct State {
        Color color;
        int size;
        bool bold, italic;
    };
    // Each stack restores just its own field, so tags may close out of order: in
    // <color=red><size=50>a</color>b</size> the b gets its old colour back and keeps size 50.
    std::vector<State> colorStack, sizeStack;
    State cur{baseColor, baseSize, false, false};
    std::string pending;
    auto flush = [&] {
        if (!pending.empty()) runs.push_back({pending, cur.color, cur.size, cur.bold, cur.italic});
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string::npos) {
                const std::string tag = text.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag.rfind("color=", 0) == 0) {
                    Color c;
                    if (parseColorTag(tag.substr(6), c)) {
                        flush();
                        colorStack.push_back(cur);
                        // The base alpha is multiplied in, so a faded label fades its coloured
                        // words too.
                        cur.color = c.withAlpha(c.a * baseColor.a);
                    } else
                        handled = false;
                } else if (tag == "/color") {
                    flush();
                    if (!colorStack.empty()) {
                        cur.color = colorStack.back().color;
                        colorStack.pop_back();
                    }
                } else if (tag.rfind("size=", 0) == 0) {
                    char* end = nullptr;
                    const long n = std::strtol(tag.c_str() + 5, &end, 10);
                    // The number must fill the rest of the tag and lie in 1 to 999; "size=20px"
                    // stays visible as text.
                    if (end && *end == 0 && n > 0 && n < 1000) {
                        flush();
                        sizeStack.push_back(cur);
                        cur.size = static_cast<int>(n);
                    } else
                        handled = false;
                } else if (tag == "/size") {
                    flush();
                    if (!sizeStack.empty()) {
                        cur.size = sizeStack.back().size;
                        sizeStack.pop_back();
                    }
                } else if (tag == "b" || tag == "/b") {
                    flush();
                    // Bold and italic are switches without a stack: one closing tag ends them
                    // however often they were opened.
                    cur.bold = tag == "b";
                } else if (tag == "i" || tag == "/i") {
                    flush();
                    cur.italic = tag == "i";
                } else
                    handled = false;
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unread tag gives up only its "<" here, and the scan goes on right behind it. In "1<2
        // <b>x" the first "<" pairs with the ">" of the b tag and is rejected, yet <b> is still
        // recognised when its turn comes.
        pending += text[i++];
    }
    flush();
    return runs;
}

std::vector<TextRun> Text::runs() const {
    return parseRichText(text, color, fontSize, richText);
}

// Copies fontSize as it is now, so set the font size first. Size 40 may shrink to 20, but 16 stops
// at 10, not 8.
void Text::FitOnOneLine() {
    wrap = false;
    bestFit = true;
    maxSize = fontSize;
    minSize = std::max(10, fontSize / 2);
}

std::string Text::plainText() const {
    std::string out;
    for (auto& r : runs()) out += r.text;
    return out;
}

}  // namespace corvel
