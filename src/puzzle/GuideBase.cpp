/*
 * Draws a spotlight and blocks touches around it. GuideBase writes the hole's centre and opening
 * into the named parameters of a GuideMaterial; GuideMaskImage reads them back every late update
 * and lays out eight panels, so a changed parameter needs no further call to show. Four panels
 * shade and four catch touches, each set framing its own hole. The centre is stored in canvas
 * space, so the mask has to hold the same canvas the centre was measured in.
 */
#include "puzzle/GuideBase.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"

namespace corvel {

namespace {
// The position here is the index into panels_ and the sibling index. Frame relies on the order
// top, bottom, left, right within each group of four, shade first and touch second.
constexpr const char* kPanelNames[8] = {"ShadeTop", "ShadeBottom", "ShadeLeft", "ShadeRight",
                                        "TouchTop", "TouchBottom", "TouchLeft", "TouchRight"};

GameObject& CanvasOrRoot(const ObjectRef& canvas) {
    if (GameObject* c = canvas.get()) return *c;
    return Engine::instance().scene().root();
}
}  // namespace

// A key that was never set reads as the zero vector and is not inserted.
Vec3 GuideMaterial::GetVector(std::string_view key) const {
    auto it = vectors.find(key);
    return it == vectors.end() ? Vec3{} : it->second;
}

// A missing key reads as 0, so a round hole without "_Slider" has radius 0 and is fully closed.
float GuideMaterial::GetFloat(std::string_view key) const {
    auto it = floats.find(key);
    return it == floats.end() ? 0.f : it->second;
}

// ---- GuideMaskImage

void GuideMaskImage::awake() {
    image_ = gameObject().getComponent<Image>();
    EnsurePanels();
}

// Fills only the empty references, so it is cheap to call on every layout. An existing child of
// the right name is adopted before a new one is made, and new panels stay inactive until Frame has
// sized them.
void GuideMaskImage::EnsurePanels() {
    Scene& scene = Engine::instance().scene();
    for (int i = 0; i < 8; ++i) {
        auto& ref = panels_[static_cast<std::size_t>(i)];
        if (ref) continue;
        GameObject* p = gameObject().find(kPanelNames[i]);
        if (!p) {
            p = scene.createObject(kPanelNames[i], &gameObject());
            p->addComponent<Image>();
            p->setSiblingIndex(i);
            p->setActive(false);
        }
        ref = p;
    }
}

// Takes the centre from canvas space through world space into this object's space, then builds the
// rectangle from half extents. A round hole is treated as its bounding square, because the panels
// can only leave a rectangular gap.
Rect GuideMaskImage::HoleLocal() const {
    if (!material) return {};
    GameObject& canvasObj = CanvasOrRoot(canvas);
    const Vec3 c = material->GetVector("_Center");
    const Vec2 centerLocal = gameObject().worldToLocal(canvasObj.localToWorld(c.xy()));
    Vec2 half;
    if (material->hole == GuideHole::Circle) {
        const float r = std::max(0.f, material->GetFloat("_Slider"));
        half = {r, r};
    } else {
        const Vec3 size = material->GetVector("_Size");
        half = {std::max(0.f, size.x) * 0.5f, std::max(0.f, size.y) * 0.5f};
    }
    // Canvas units to this object's units (the mask is normally unscaled under the canvas).
    const Vec2 toLocal = gameObject().lossyScale();
    // With a lossy scale of 2, a radius of 100 becomes 50 local units. A scale near zero or
    // negative skips the division and keeps the extent as it is.
    if (toLocal.x > 1e-6f) half.x /= toLocal.x;
    if (toLocal.y > 1e-6f) half.y /= toLocal.y;
    return {centerLocal.x - half.x, centerLocal.y - half.y, half.x * 2, half.y * 2};
}

void GuideMaskImage::lateUpdate(float) {
    Apply();
}

Rect GuideMaskImage::TouchHoleLocal() const {
    const GameObject* t = touchHole.get();
    if (!t) return HoleLocal();
    const Rect r = t->localRect();
    // Two opposite corners are converted, and the min and abs below put them in order, so a
    // mirrored scale still gives a positive width and height.
    const Vec2 a = gameObject().worldToLocal(t->localToWorld({r.x, r.y}));
    const Vec2 b = gameObject().worldToLocal(t->localToWorld({r.x + r.w, r.y + r.h}));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void GuideMaskImage::Apply() {
    EnsurePanels();
    if (!image_) image_ = gameObject().getComponent<Image>();
    const bool drawn = material != nullptr;
    // Without a material the image covers everything as it is; with one the panels do.
    if (image_) image_->setEnabled(!drawn);
    Frame(0, drawn ? HoleLocal() : Rect{}, true);
    Frame(4, drawn ? TouchHoleLocal() : Rect{}, false);
}

// Places four panels, starting at index first, around the hole. Top and bottom span the full width
// while left and right fill only the hole's height, so the panels meet without overlapping.
void GuideMaskImage::Frame(int first, const Rect& hole, bool shade) {
    const bool drawn = material != nullptr;
    const Rect area = gameObject().localRect();
    // Clamping to the mask keeps panel sizes from going negative. A hole larger than the mask,
    // such as the open one, leaves every panel at zero size and hidden.
    const float hx0 = std::clamp(hole.x, area.x, area.x + area.w);
    const float hx1 = std::clamp(hole.x + hole.w, area.x, area.x + area.w);
    const float hy0 = std::clamp(hole.y, area.y, area.y + area.h);
    const float hy1 = std::clamp(hole.y + hole.h, area.y, area.y + area.h);
    // For a 200 by 100 mask centred on 0 and a 40 by 20 hole centred on 0, top and bottom are 200
    // by 40 each, left and right 80 by 20 each.
    const Rect rects[4] = {
        {area.x, hy1, area.w, area.y + area.h - hy1},  // top
        {area.x, area.y, area.w, hy0 - area.y},        // bottom
        {area.x, hy0, hx0 - area.x, hy1 - hy0},        // left
        {hx1, hy0, area.x + area.w - hx1, hy1 - hy0},  // right
    };
    for (int i = 0; i < 4; ++i) {
        GameObject* p = panels_[static_cast<std::size_t>(first + i)].get();
        if (!p) continue;
        const Rect& r = rects[i];
        // Slivers of half a unit or less are hidden, as are all panels when there is no material.
        const bool show = drawn && r.w > 0.5f && r.h > 0.5f;
        if (p->activeSelf() != show) p->setActive(show);
        if (!show) continue;
        // Centred anchors and pivot let the rectangle's centre serve directly as the local
        // position.
        p->rect().anchorMin = p->rect().anchorMax = {0.5f, 0.5f};
        p->rect().pivot = {0.5f, 0.5f};
        p->setSize({r.w, r.h});
        p->setLocalPosition(r.center());
        auto* img = p->getComponent<Image>();
        if (!img || !image_) continue;
        if (shade) {
            // The mask's own image is disabled but still acts as the template, so changing its
            // sprite or colour restyles the shade on the next layout. Shade panels never take
            // touches; that is left to the other four.
            img->sprite = image_->sprite;
            img->color = image_->color;
            img->raycastTarget = false;
        } else {
            img->sprite.clear();
            img->color = Color::clear();
            // Copying the switch lets the image's raycastTarget turn touch blocking on and off for
            // all four panels.
            img->raycastTarget = image_->raycastTarget;
        }
    }
}

// ---- GuideBase

GuideMaterial* GuideBase::Material() const {
    auto* mask = gameObject().getComponent<GuideMaskImage>();
    return mask ? mask->material.get() : nullptr;
}

GuideMaterial* GuideBase::RequireMaterial() const {
    GuideMaterial* m = Material();
    if (!m) Debug::LogError("为获取到材质");
    return m;
}

void GuideBase::InitData() {
    GuideMaterial* m = RequireMaterial();
    if (!m) return;
    // Reached only with a material, so without one the stored centre keeps its old value too.
    center_ = {};
    m->SetVector("_Center", Vec3{0, 0, 0});
    m->SetFloat("_Slider", kOpenSlider);
}

// Converts each corner through world space. Corners 0 and 2 are opposite, so their average is the
// target's middle even when it is rotated.
std::array<Vec2, 4> GuideBase::CanvasCorners(GameObject* canvas, const GameObject& target) {
    const Rect r = target.localRect();
    const Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
    GameObject& c = canvas ? *canvas : Engine::instance().scene().root();
    std::array<Vec2, 4> out{};
    for (int i = 0; i < 4; ++i)
        out[static_cast<std::size_t>(i)] = c.worldToLocal(target.localToWorld(local[i]));
    return out;
}

// Moves the hole without changing its opening. Corners 0 and 2 at (100, 200) and (300, 260) give
// the centre (200, 230). With no material or target the old hole stays.
void GuideBase::Guide(GameObject* canvas, GameObject* target) {
    GuideMaterial* m = RequireMaterial();
    if (!m || !target) return;
    const auto corners = CanvasCorners(canvas, *target);
    const Vec2 mid = (corners[0] + corners[2]) * 0.5f;
    center_ = Vec3{mid.x, mid.y, 0};
    m->SetVector("_Center", center_);
    // HoleLocal converts the centre back through this canvas, so it must be the one used for the
    // corners above.
    if (auto* mask = gameObject().getComponent<GuideMaskImage>()) mask->canvas = canvas;
}

}  // namespace corvel
