#pragma once
// Drawable UI components. The renderer reads them; headless runs keep them as data.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class Graphic : public Component {
  public:
    Color color = Color::white();
    bool raycastTarget = true;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public ComponentOf<Image, Graphic> {
  public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right,
                         // 2 top, 3 left
    bool fillClockwise = true;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    bool grey = false;  // the grey material
    void setNativeSize();
};

class PixelTexture;

class RawImage : public ComponentOf<RawImage, Graphic> {
  public:
    std::string texture;  // a named picture of the art table
    // A picture made at run time; shown instead of `texture` when set.
    std::shared_ptr<PixelTexture> pixels;
    // Cuts the picture away where its value is high: 0 shows it, 255 removes it. Stretched over
    // the whole rectangle; an Alpha8 texture (or the alpha of an Rgba8 one).
    std::shared_ptr<PixelTexture> mask;
    Rect uvRect{0, 0, 1, 1};
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A run of rich text: <color=#rrggbb[aa]> / <color=name> and <size=n>, nested; <b>, <i> kept as style.
struct TextRun {
    std::string text;
    Color color;
    int size;
    bool bold = false;
    bool italic = false;
};

class Text : public ComponentOf<Text, Graphic> {
  public:
    Text() { raycastTarget = false; }
    std::string text;
    int fontSize = 40;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.f;
    // Lines break at the box's width; off, only at "\n" (best fit then shrinks to the width).
    bool wrap = true;
    std::string font = "default";
    // Outline colour (alpha 0: none), kept for the renderer.
    Color outline = Color::clear();

    // The text split into runs with their colours and sizes.
    std::vector<TextRun> runs() const;
    // The text without tags.
    std::string plainText() const;
    // A label on a button or a banner: one line that shrinks, down to half its size, to fit
    // its box, so a longer translation neither overflows nor wraps.
    void FitOnOneLine();
};

std::vector<TextRun> parseRichText(const std::string& text, Color baseColor, int baseSize,
                                   bool richText = true);
bool parseColorTag(const std::string& value, Color& out);

// Opacity and interaction switch for a subtree.
class CanvasGroup : public ComponentOf<CanvasGroup> {
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips its children to its rectangle when drawn.
class RectMask : public ComponentOf<RectMask> {};

}  // namespace corvel
