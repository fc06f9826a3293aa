#pragma once
// What one frame draws: the scene walked in drawing order and flattened into quads and texts
// in screen pixels (origin top-left, y down), ready for any backend. Building it touches no
// window and allocates only when the scene grows.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Math2D.h"

namespace corvel {

class Scene;
class PixelTexture;

enum class DrawKind : std::uint8_t { Sprite, Text };

// Clipping rectangle in screen pixels.
struct DrawClip {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct DrawItem {
    DrawKind kind = DrawKind::Sprite;
    Affine xf;                             // local units -> screen pixels
    Rect rect;                             // the local rectangle drawn (y up)
    Color color = Color::white();          // final tint, canvas groups included
    const std::string* sprite = nullptr;   // null or empty: a plain rectangle of the colour
    const Text* text = nullptr;            // for texts
    const PixelTexture* pixels = nullptr;  // a run-time picture in place of the sprite
    const PixelTexture* mask = nullptr;    // cuts the picture away where high
    Rect uv{0, 0, 1, 1};                   // part of the picture (raw images)
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    bool preserveAspect = false;
    bool grey = false;
    std::int16_t clip = -1;      // index into clips(), -1: none
    std::uint64_t objectId = 0;  // the scene object (tests, picking)
    // Pixels per local unit along x and y, for choosing the picture's resolution.
    float pixelScale() const;
};

class RenderList {
  public:
    // Walks the scene for the screen it is set to (Scene::setScreenSize).
    void build(Scene& scene);
    void clear();

    const std::vector<DrawItem>& items() const { return items_; }
    const std::vector<DrawClip>& clips() const { return clips_; }
    // Background behind everything (the letterbox bars use it too).
    Color clearColor = Color::rgb(0x1b1f3b);

    // World (canvas units) -> screen pixels for the scene's current screen and camera.
    static Affine screenTransform(const Scene& scene);
    // Screen-space bounding box of a local rectangle.
    static DrawClip bounds(const Affine& xf, const Rect& r);

  private:
    void visit(const GameObject& o, const Affine& parent, float alpha, int clip);
    void addImage(const Image& im, const GameObject& o, const Affine& xf, float alpha, int clip);
    void addParticles(const class ParticleSystem& ps, const GameObject& o, const Affine& xf, float alpha,
                      int clip);
    void addSkeleton(const class SkeletonAnimation& sk, const GameObject& o, const Affine& xf, float alpha,
                     int clip);

    std::vector<DrawItem> items_;
    std::vector<DrawClip> clips_;
    DrawClip screen_;
};

}  // namespace corvel
