/*
 * Turns drag events into holes in the foil picture and decides when enough of it is gone. Reset
 * must run first: it sizes the mask, builds the brush to match and hands both picture and mask to
 * the RawImage. From then on a drag goes through StampAtScreen, which maps screen to layer
 * coordinates, to Stamp, which writes the brush into the mask. Progress reads that same mask back,
 * and crossing the threshold ends the card through Clear and onOpen.
 */
#include "economy/scratch/Scratchers.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PixelTexture.h"
#include "engine/RenderList.h"

namespace corvel {

void Scratchers::awake() {
    raw();
}

RawImage* Scratchers::raw() {
    auto* r = gameObject().getComponent<RawImage>();
    if (!r) r = gameObject().addComponent<RawImage>();
    return r;
}

// With the defaults, 16 and _8x (14), the divisor is 2, so a 600 x 400 layer gets a 300 x 200
// mask. The upper clamp keeps each side within what PixelTexture allows.
void Scratchers::MaskSize(Vec2 layerSize, int resolutionRatio, BrushResolutionRatio ratio, int& w, int& h) {
    // _16x with the default 16 would divide by zero: it means the layer's full size.
    const int divisor = std::max(1, resolutionRatio - static_cast<int>(ratio));
    w = std::clamp(static_cast<int>(std::abs(layerSize.x)) / divisor, 1, PixelTexture::kMaxSide);
    h = std::clamp(static_cast<int>(std::abs(layerSize.y)) / divisor, 1, PixelTexture::kMaxSide);
}

void Scratchers::brushUp(int diameter) {
    diameter = std::max(1, diameter);
    if (diameter == brushSide_) return;
    brushSide_ = diameter;
    brush_.assign(static_cast<std::size_t>(diameter * diameter), 0);
    const float r = static_cast<float>(diameter) * 0.5f;
    // A round brush with a soft rim, so strokes have smooth edges.
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
            const float d = std::sqrt(dx * dx + dy * dy) / r;
            // Full strength reaches out to 75% of the radius, then falls linearly to zero at the
            // edge.
            const float v = std::clamp((1.f - d) / 0.25f, 0.f, 1.f);
            brush_[static_cast<std::size_t>(y * diameter + x)] =
                static_cast<std::uint8_t>(std::lround(v * 255.f));
        }
}

void Scratchers::Reset() {
    int w = 1, h = 1;
    MaskSize(Vec2{gameObject().localRect().w, gameObject().localRect().h}, paintBrushResolutionRatio, ratio,
             w, h);
    if (!mask_ || mask_->width() != w || mask_->height() != h)
        mask_ = PixelTexture::Create(w, h, PixelFormat::Alpha8);
    else
        mask_->fill(0);
    // The clamp keeps this divisor between 1 and 99. At the default 90 it is 10, so a mask 300
    // pixels wide gets a 30-pixel brush.
    const float size = 100.f - std::clamp(paintBrushSize, 1.f, 99.f);
    brushUp(static_cast<int>(std::lround(static_cast<float>(w) / size)));
    RawImage* r = raw();
    r->texture = foreground;
    r->mask = mask_;
    r->color = r->color.withAlpha(1.f);
    isFinished = false;
    touched_ = false;
    dragTime_ = 0.f;
}

void Scratchers::Stamp(Vec2 uv) {
    if (!mask_) return;
    const int w = mask_->width(), h = mask_->height();
    // Mask rows run top-down; uv.y runs bottom-up.
    const int cx = static_cast<int>(std::lround(uv.x * static_cast<float>(w)));
    const int cy = static_cast<int>(std::lround((1.f - uv.y) * static_cast<float>(h)));
    const int x0 = cx - brushSide_ / 2, y0 = cy - brushSide_ / 2;
    const PixelRect area = PixelRect{x0, y0, brushSide_, brushSide_}.intersected(mask_->bounds());
    if (area.empty()) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::uint8_t* row = mask_->mutableRow(y);
        const std::uint8_t* b = brush_.data() + static_cast<std::size_t>((y - y0) * brushSide_);
        // Taking the larger value keeps a stamp's soft rim from covering up what an earlier stamp
        // opened. The offset x - x0 picks the right brush column when the stamp is clipped at the
        // mask's edge.
        for (int x = area.x; x < area.x + area.w; ++x) row[x] = std::max(row[x], b[x - x0]);
    }
    mask_->markChanged(area);
}

bool Scratchers::StampAtScreen(Vec2 screen) {
    const Scene& scene = gameObject().scene();
    const Affine toScreen = RenderList::screenTransform(scene) * gameObject().worldMatrix();
    const Vec2 local = toScreen.inverse().apply(screen);
    const Rect r = gameObject().localRect();
    if (r.w == 0 || r.h == 0) return false;
    const Vec2 uv{(local.x - r.x) / r.w, (local.y - r.y) / r.h};
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
    Stamp(uv);
    return true;
}

float Scratchers::Progress() const {
    if (!mask_) return 0.f;
    int seen = 0, scratched = 0;
    for (int y = 0; y < mask_->height(); y += kSampleStep) {
        const std::uint8_t* row = mask_->row(y);
        for (int x = 0; x < mask_->width(); x += kSampleStep) {
            ++seen;
            // Faint rim pixels count as scratched too. A 300 x 200 mask gives 30 x 20 = 600
            // samples, so with the default threshold of 0.65 the card opens at 391.
            if (row[x] != 0) ++scratched;
        }
    }
    return seen ? static_cast<float>(scratched) / static_cast<float>(seen) : 0.f;
}

void Scratchers::Clear() {
    isFinished = true;
    RawImage* r = raw();
    r->color = r->color.withAlpha(0.f);
}

void Scratchers::onBeginDrag(PointerEvent& e) {
    current_ = last_ = e.screen;
}

void Scratchers::onDrag(PointerEvent& e) {
    if (!isCanScrapeCard || isFinished) return;
    if (!touched_) {
        touched_ = true;
        if (onFirstScrape) onFirstScrape();
    }
    last_ = e.screen;
    StampAtScreen(last_);
    const Vec2 d = last_ - current_;
    const float dist = d.length();
    // Fills the gap since the previous drag event: a 50-pixel move at a step of 20 adds stamps at
    // 20 and 40, the end point being stamped already.
    const float step = std::max(1.f, paintBrushLerpIntervalSize);
    if (dist > step) {
        const Vec2 dir = d / dist;
        const int n = static_cast<int>(dist / step);
        for (int i = 1; i <= n; ++i) StampAtScreen(current_ + dir * (step * static_cast<float>(i)));
    }
    current_ = last_;
    // The timer carries over from one stroke to the next, so short strokes add up to a measurement
    // as well.
    dragTime_ += Engine::instance().time().deltaTime();
    if (dragTime_ >= kProgressInterval) {
        dragTime_ = 0.f;
        if (!isFinished && Progress() > openPercentage) {
            // Clear sets isFinished before the owner is told, so later drag events of the same
            // stroke are ignored and onOpen does not fire again for this card.
            Clear();
            if (onOpen) onOpen();
        }
    }
}

}  // namespace corvel
