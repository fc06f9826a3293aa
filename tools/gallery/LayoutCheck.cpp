/*
 * Measures a running scene as it is drawn and lists what a player would see as broken layout.
 * CheckLayout builds the render list, skips what lies under the last sprite that covers nearly the
 * whole screen, and gathers the drawn texts and buttons as boxes in screen pixels. Its rules then
 * compare those boxes with each other and with the screen, their frames and the board, while the
 * name tables exempt overlaps that are meant. TakeShot runs this on a freshly started stage, adds
 * texts the log reports missing, and can save the picture.
 */
#include "gallery/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/RenderList.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "player/I18NManager.h"
#include "sdl/SdlApp.h"
#include "sdl/TextRenderer.h"

namespace corvel::gallery {
namespace {

// Screen pixels two boxes may share before they count as overlapping (anti-aliased edges).
constexpr float kSlack = 3.f;

// Overlaps the layout means, by object name and why.
struct Meant {
    // Compared with whole object names, so renaming the object in the scene silently ends its
    // exemption.
    const char* name;
    // For the reader only; no check uses it.
    const char* why;
};
// A badge sits on its button's corner, half outside it.
constexpr Meant kBadges[] = {
    {"scrapingRemainingTxt", "the scratch button's count of cards left"},
    {"scrapingRedTips", "the scratch button's red dot"},
    {"AdTips", "a tool button's video badge"},
};
// A cover lies over what it hides.
constexpr Meant kCovers[] = {
    {"Scratchers", "the scratch layer over the prizes"},
    {"tip", "the coin screen's tip bubble, over the card it speaks of"},
    {"listTip", "the tier list's tip bubble, over the entry it speaks of"},
    {"TipLayer", "a tip, on its own plate over every screen and window"},
};

// Climbs from the object itself to the root, so one entry covers everything beneath the named
// object: a label anywhere under TipLayer counts as TipLayer. A null object matches nothing.
bool Named(const GameObject* o, const Meant* begin, const Meant* end) {
    for (const GameObject* p = o; p; p = p->parent())
        for (const Meant* m = begin; m != end; ++m)
            if (p->name() == m->name) return true;
    return false;
}
// Frees a text from the rules about leaving its button or its frame. A badge that overlaps another
// text is still reported.
bool IsBadge(const GameObject* o) {
    return Named(o, std::begin(kBadges), std::end(kBadges));
}
// Frees an object from the three overlap rules: text on text, text under button, button on button.
// The rule about texts running together does not ask for it.
bool IsCover(const GameObject* o) {
    return Named(o, std::begin(kCovers), std::end(kCovers));
}
// Parts of the play screen the window stack keeps under an open window's backdrop, wherever
// they are drawn: with a window open they are out of sight.
constexpr Meant kPlayLayers[] = {
    {"BarrageUI", "the ticker"},          {"FoxStage", "the fox"},
    {"FlyGiftBox", "the flying gift box"}, {"ButterflyGift", "the butterfly gauge"},
    {"StageGiftProgress", "the stage gifts"},
};
// Asked only when a backdrop was found; on the bare play screen these parts are checked like the
// rest.
bool IsPlayLayer(const GameObject* o) {
    return Named(o, std::begin(kPlayLayers), std::end(kPlayLayers));
}

// Corners in screen pixels. A box whose corners have crossed counts as empty, which Intersect
// relies on.
struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 - x0 <= 0 || y1 - y0 <= 0; }
};

Box FromClip(const DrawClip& c) {
    return {c.x0, c.y0, c.x1, c.y1};
}

// Boxes that do not meet need no special case: 0..10 and 20..30 give x0 = 20 and x1 = 10, a
// negative width that empty() and Overlap both read as nothing shared.
Box Intersect(const Box& a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// More than the slack must be shared in both directions: 0..100 and 98..200 share 2 pixels across
// and do not count, however tall the shared part is.
bool Overlap(const Box& a, const Box& b) {
    const Box i = Intersect(a, b);
    return i.x1 - i.x0 > kSlack && i.y1 - i.y0 > kSlack;
}

// Each side may stick out by the slack before the inner box counts as outside.
bool Inside(const Box& inner, const Box& outer) {
    return inner.x0 >= outer.x0 - kSlack && inner.y0 >= outer.y0 - kSlack && inner.x1 <= outer.x1 + kSlack &&
           inner.y1 <= outer.y1 + kSlack;
}

// The root's name is left out, since the climb stops at the object that has no parent: root >
// GamePlayer > Header gives "GamePlayer/Header".
std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    for (const GameObject* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::string Px(const Box& b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%.0f,%.0f..%.0f,%.0f]", b.x0, b.y0, b.x1, b.y1);
    return buf;
}

// An object counts as its own ancestor, so Related is true for an object and itself.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* p = b; p; p = p->parent())
        if (p == a) return true;
    return false;
}

// The pair rules skip related objects, because a label inside its button or a child text over its
// parent is how they are built.
bool Related(const GameObject* a, const GameObject* b) {
    return IsAncestor(a, b) || IsAncestor(b, a);
}

// The button a text labels: the nearest ancestor (or itself) with a Button.
const GameObject* ButtonOf(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Button>()) return p;
    return nullptr;
}

// Holds pointers into the scene and the render list, so it must not outlive the check.
struct TextBox {
    const GameObject* object;
    const Text* text;
    Box ink;      // what is drawn, clipped by its mask
    Box own;      // its rectangle
    bool fits = true;
    std::string fitNote;
};

struct ButtonBox {
    const GameObject* object;
    Box box;
};

// The drawn extent of a text in screen pixels, from its measured layout and its alignment.
Box InkOf(const DrawItem& item, const TextMeasure& m) {
    const Rect& r = item.rect;
    // Nine alignments, numbered row by row: 5 gives column 2 and row 1, so right and middle. In a
    // box 200 wide at x 0, words 80 wide start at 0, 60 or 120 for left, centre and right.
    const int a = static_cast<int>(item.text->alignment);
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    const float w = m.width, h = m.height;
    const float x0 = column == 0 ? r.x : column == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
    // Local y grows upward, so the upper row sits at the top edge less the text's height and the
    // lower row at r.y.
    const float y0 = row == 0 ? r.y + r.h - h : row == 1 ? r.y + (r.h - h) * 0.5f : r.y;
    return FromClip(RenderList::bounds(item.xf, Rect{x0, y0, w, h}));
}

}  // namespace

std::vector<std::string> CheckLayout(Scene& scene) {
    std::vector<std::string> defects;
    RenderList list;
    list.build(scene);
    const auto& items = list.items();
    const Vec2 screen = scene.screenSize();
    const Box screenBox{0, 0, screen.x, screen.y};
    const float screenArea = screen.x * screen.y;
    auto areaOf = [](const Box& b) { return std::max(0.f, b.x1 - b.x0) * std::max(0.f, b.y1 - b.y0); };

    // What an open window's backdrop covers is out of sight and out of reach.
    std::size_t first = 0;
    // The last match wins, because later items are drawn over earlier ones. On a 1080 x 2400
    // screen a sprite must cover 2,462,400 of 2,592,000 pixels, at an alpha of 0.3 or more. If
    // nothing qualifies, first stays 0 and the whole list is checked.
    for (std::size_t i = 0; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (it.kind != DrawKind::Sprite || it.color.a < 0.3f) continue;
        const Box b = Intersect(FromClip(RenderList::bounds(it.xf, it.rect)), screenBox);
        if (areaOf(b) >= 0.95f * screenArea) first = i;
    }

    // A ribbon or title plate is drawn to carry words: one left bare reads as a fault.
    for (std::size_t i = first; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        if (it.kind != DrawKind::Sprite || !it.sprite || it.sprite->find("ribbon") == std::string::npos) continue;
        const GameObject* o = scene.byId(it.objectId);
        if (!o) continue;
        bool words = false;
        // Only items after the ribbon are searched, as words drawn earlier would lie beneath it.
        // The words must belong to the ribbon's own subtree, hold more than spaces and be opaque
        // enough to read.
        for (std::size_t j = i + 1; j < items.size() && !words; ++j)
            if (const GameObject* w = scene.byId(items[j].objectId);
                items[j].kind == DrawKind::Text && w && IsAncestor(o, w) && items[j].text &&
                items[j].text->plainText().find_first_not_of(" ") != std::string::npos && items[j].color.a > 0.3f)
                words = true;
        if (!words) defects.push_back("an empty ribbon: " + PathOf(*o));
    }

    std::vector<TextBox> texts;
    std::vector<ButtonBox> buttons;
    std::vector<const GameObject*> seenButtons;
    for (std::size_t i = first; i < items.size(); ++i) {
        const DrawItem& it = items[i];
        const GameObject* o = scene.byId(it.objectId);
        if (!o || (first > 0 && IsPlayLayer(o))) continue;
        // A negative index means no mask, and the screen's edge then does the clipping.
        const Box clip = it.clip >= 0 ? FromClip(list.clips()[static_cast<std::size_t>(it.clip)]) : screenBox;
        if (it.kind == DrawKind::Text) {
            if (!it.text || it.text->plainText().find_first_not_of(" \t\n") == std::string::npos) continue;
            const TextMeasure m = TextRenderer::measure(*it.text, it.rect.w, it.rect.h);
            if (!m.laidOut) continue;
            TextBox t{o, it.text, {}, FromClip(RenderList::bounds(it.xf, it.rect)), true, {}};
            const Box ink = InkOf(it, m);
            // A box one line tall whose words wrap to a second line ("Pinakamataas : 570").
            const bool oneLineBox = it.rect.h < 2.f * static_cast<float>(m.fontSize) * it.text->lineSpacing;
            // With a font size of 30 and a spacing of 1, a box under 60 tall counts as one line. A
            // text with its own line break is let off, as its second line was asked for.
            if (m.lines > 1 && oneLineBox && it.text->text.find('\n') == std::string::npos) {
                t.fits = false;
                t.fitNote = "wrapped to " + std::to_string(m.lines) + " lines in a one-line box";
            }
            // Compared in the text's own units, before the transform to the screen, with 1 unit
            // allowed for rounding. When the text both wraps and overflows, this note replaces the
            // one above.
            if (m.width > it.rect.w + 1.f || m.height > it.rect.h + 1.f) {
                t.fits = false;
                char buf[128];
                std::snprintf(buf, sizeof buf, "%.0f x %.0f in a box of %.0f x %.0f", m.width, m.height, it.rect.w,
                              it.rect.h);
                t.fitNote = buf;
            }
            // Scrolled out of its mask: what shows is what counts.
            t.ink = Intersect(ink, clip);
            // A text scrolled wholly out of its mask is dropped here, along with any note that it
            // does not fit.
            if (t.ink.empty()) continue;
            if (!Inside(ink, clip) && it.clip >= 0) t.own = Intersect(t.own, clip);
            texts.push_back(t);
            continue;
        }
        // A button shows where its own picture or a picture inside it is drawn.
        for (const GameObject* p = o; p; p = p->parent()) {
            // Only the nearest Button counts, and it is entered once however many pictures it
            // holds. Text items have already moved on, so a button with no picture drawn is not
            // listed at all.
            if (!p->getComponent<Button>()) continue;
            if (std::find(seenButtons.begin(), seenButtons.end(), p) != seenButtons.end()) break;
            // The box is the button's own rectangle, not that of the picture that led here, cut by
            // that picture's mask.
            const Box b = Intersect(FromClip(RenderList::bounds(
                                        RenderList::screenTransform(scene) * p->worldMatrix(), p->localRect())),
                                    clip);
            seenButtons.push_back(p);
            // Something tappable over 90% of the screen or more would collide with everything, so
            // it is not listed as a button.
            if (!b.empty() && areaOf(b) < 0.9f * screenArea) buttons.push_back({p, b});
            break;
        }
    }

    // Any value turns the dump on, even an empty one, since only the variable's presence is
    // tested.
    if (std::getenv("CORVEL_LAYOUT_DUMP")) {
        for (const TextBox& t : texts)
            std::fprintf(stderr, "text %s \"%s\" ink %s box %s\n", PathOf(*t.object).c_str(),
                         t.text->plainText().c_str(), Px(t.ink).c_str(), Px(t.own).c_str());
        for (const ButtonBox& b : buttons)
            std::fprintf(stderr, "button %s %s\n", PathOf(*b.object).c_str(), Px(b.box).c_str());
    }
    const bool dollars = I18NManager::area == Area::USD || I18NManager::area == Area::OTHER;
    for (const TextBox& t : texts) {
        const std::string what = PathOf(*t.object) + " \"" + t.text->plainText() + "\"";
        if (!dollars && t.text->plainText().find('$') != std::string::npos)
            defects.push_back("a dollar sign outside the dollar market: " + what);
        if (!t.fits) defects.push_back("text does not fit its box: " + what + " is " + t.fitNote);
        if (!Inside(t.ink, screenBox) && Overlap(t.ink, screenBox))
            defects.push_back("text runs off the screen: " + what + " " + Px(t.ink));
        if (const GameObject* b = ButtonOf(*t.object)) {
            // A button left off the list, being masked away or nearly screen-sized, gives its
            // texts nothing to be tested against here.
            const auto it = std::find_if(buttons.begin(), buttons.end(), [b](const ButtonBox& x) { return x.object == b; });
            if (it != buttons.end() && !Inside(t.ink, it->box) && !IsBadge(t.object))
                defects.push_back("text runs out of its button: " + what + " " + Px(t.ink) + " in " + Px(it->box));
        }
    }
    // A text stays on the panel, row, tab or bubble it is written on (the nearest picture drawn
    // as a sliced frame), and that picture stays on the screen.
    for (const TextBox& t : texts) {
        // The search starts at the parent and stops at the first sliced picture that is opaque
        // enough, so a text on a row in a panel is held to the row, not to the panel.
        const GameObject* frame = nullptr;
        for (const GameObject* p = t.object->parent(); p && !frame; p = p->parent())
            if (const Image* img = p->getComponent<Image>();
                img && img->type == ImageType::Sliced && !img->sprite.empty() && img->color.a > 0.3f)
                frame = p;
        if (!frame || IsBadge(t.object)) continue;
        const Box f = FromClip(
            RenderList::bounds(RenderList::screenTransform(scene) * frame->worldMatrix(), frame->localRect()));
        const std::string what = PathOf(*t.object) + " \"" + t.text->plainText() + "\"";
        // Left to the next rule when the frame itself runs off the screen, so one misplaced frame
        // is not reported twice.
        if (!Inside(t.ink, f) && Inside(t.ink, screenBox) && Inside(f, screenBox))
            defects.push_back("text runs off its " + frame->name() + ": " + what + " " + Px(t.ink) + " on " + Px(f));
        if (!Inside(f, screenBox) && Overlap(f, screenBox))
            defects.push_back("a text's " + frame->name() + " runs off the screen: " + what + " on " + Px(f));
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const TextBox &a = texts[i], &b = texts[j];
            // Starting j at i + 1 meets each pair once. Overlap is asked last, after the pairs
            // that are meant to overlap have been let through.
            if (Related(a.object, b.object) || IsCover(a.object) || IsCover(b.object) || !Overlap(a.ink, b.ink))
                continue;
            defects.push_back("texts overlap: " + PathOf(*a.object) + " \"" + a.text->plainText() + "\" and " +
                              PathOf(*b.object) + " \"" + b.text->plainText() + "\" at " +
                              Px(Intersect(a.ink, b.ink)));
        }
    // Two texts on one line closer than this read as one ("Terbaik : 01,816,018").
    const float minGap = 12.f * scene.scaleFactor();
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const TextBox &a = texts[i], &b = texts[j];
            if (Related(a.object, b.object) || Overlap(a.ink, b.ink)) continue;
            const float shared = std::min(a.ink.y1, b.ink.y1) - std::max(a.ink.y0, b.ink.y0);
            const float lower = std::min(a.ink.y1 - a.ink.y0, b.ink.y1 - b.ink.y0);
            // Two texts are on one line when they share at least half the height of the shorter
            // one: heights of 40 and 20 need 10 pixels in common.
            if (shared < 0.5f * lower) continue;
            // From the right edge of the one on the left to the left edge of the other: 100..200
            // and 208..300 give 8, which is reported at a scale factor of 1, where the limit is
            // 12. A negative gap means they lie one above the other in part, and this rule passes
            // them by.
            const float gap = std::max(a.ink.x0, b.ink.x0) - std::min(a.ink.x1, b.ink.x1);
            if (gap >= 0 && gap < minGap)
                defects.push_back("texts run together: " + PathOf(*a.object) + " \"" + a.text->plainText() +
                                  "\" and " + PathOf(*b.object) + " \"" + b.text->plainText() + "\", " +
                                  std::to_string(static_cast<int>(gap)) + " px apart");
        }
    // The header's texts stay clear of the board under it.
    if (const GameObject* board = scene.find("QuadrelManager", false)) {
        const Box b = FromClip(
            RenderList::bounds(RenderList::screenTransform(scene) * board->worldMatrix(), board->localRect()));
        for (const TextBox& t : texts) {
            bool inHeader = false;
            // True when the climb meets a Header directly under GamePlayer; a Header elsewhere
            // does not count. Asking for p->parent() in the loop keeps the root from being
            // dereferenced past its end.
            for (const GameObject* p = t.object; p && p->parent(); p = p->parent())
                inHeader |= p->name() == "Header" && p->parent()->name() == "GamePlayer";
            if (inHeader && Overlap(t.ink, b))
                defects.push_back("header text over the board: " + PathOf(*t.object) + " \"" +
                                  t.text->plainText() + "\" at " + Px(Intersect(t.ink, b)));
        }
    }
    for (const TextBox& t : texts)
        for (const ButtonBox& b : buttons) {
            // A button's own label is related to it and skipped here; the rule that holds it
            // inside its button has already dealt with it.
            if (Related(t.object, b.object) || IsCover(t.object) || IsCover(b.object) || !Overlap(t.ink, b.box))
                continue;
            defects.push_back("text under a button: " + PathOf(*t.object) + " \"" + t.text->plainText() +
                              "\" and " + PathOf(*b.object) + " at " + Px(Intersect(t.ink, b.box)));
        }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const ButtonBox& a = buttons[i];
        if (!Inside(a.box, screenBox) && Overlap(a.box, screenBox))
            defects.push_back("button runs off the screen: " + PathOf(*a.object) + " " + Px(a.box));
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const ButtonBox& b = buttons[j];
            // Nested buttons are related and skipped, so only buttons from separate branches of
            // the tree can collide.
            if (Related(a.object, b.object) || IsCover(a.object) || IsCover(b.object) || !Overlap(a.box, b.box))
                continue;
            defects.push_back("buttons overlap: " + PathOf(*a.object) + " and " + PathOf(*b.object) + " at " +
                              Px(Intersect(a.box, b.box)));
        }
    }
    return defects;
}

ShotResult TakeShot(const Shot& shot, const Market& market, const Shape& shape, const std::filesystem::path& png) {
    ShotResult r;
    // Marked before the stage starts, so texts found missing while the game loads are counted too,
    // and those of earlier shots are not.
    const std::size_t logFrom = Logger::instance().nextIndex();
    Stage stage;
    // On this early return and the next, Stage's destructor takes the game down and removes its
    // folder.
    if (!stage.Start(market, shape, shot.prepare, &r.error)) return r;
    std::string why;
    if (!shot.show(stage, why)) {
        r.error = why.empty() ? "not shown" : why;
        return r;
    }
    Scene& scene = Engine::instance().scene();
    r.defects = CheckLayout(scene);
    // rfind from position 0 compares only the start of the entry, so a message that mentions these
    // words further on is not taken.
    for (const LogEntry& e : Logger::instance().since(logFrom))
        if (e.text.rfind("i18n: no ", 0) == 0) r.missingTerms.push_back(e.text);
    // Missing texts appear in both lists, so a caller that looks at the defects alone still hears
    // of them.
    for (const std::string& m : r.missingTerms) r.defects.push_back("missing text: " + m);
    // An empty path asks for the check without a picture. A failed save sets the error and leaves
    // the defects already found in place.
    if (!png.empty()) {
        std::string error;
        if (!OffscreenRenderer::shared().savePng(scene, png, error)) r.error = error;
    }
    return r;
}

}  // namespace corvel::gallery
