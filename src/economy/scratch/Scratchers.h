#pragma once
// The scratch layer over a card: an 8-bit mask (non-zero where scratched) cuts the foreground
// picture away under the player's strokes. Brush stamps follow the stroke every
// paintBrushLerpIntervalSize screen pixels; every 0.2 s of dragging the share of scratched
// samples (every 10th mask pixel both ways) is measured, and above openPercentage the card
// opens. The mask is shown by the RawImage on the same object.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math2D.h"

namespace corvel {

class PixelTexture;
class RawImage;

enum class BrushResolutionRatio : int { _1x = 0, _2x = 8, _4x = 12, _8x = 14, _16x = 16 };

class Scratchers : public ComponentOf<Scratchers> {
  public:
    static constexpr float kProgressInterval = 0.2f;
    static constexpr int kSampleStep = 10;

    std::string foreground = "scratch_foil";
    // 1..99; the stamp spans 1 / (100 - size) of the mask's width.
    float paintBrushSize = 90.f;
    float openPercentage = 0.65f;
    BrushResolutionRatio ratio = BrushResolutionRatio::_8x;
    int paintBrushResolutionRatio = 16;
    float paintBrushLerpIntervalSize = 20.f;  // screen pixels between stamps
    bool isCanScrapeCard = false;
    bool isFinished = false;

    // The owner's reactions: the first stroke of a card, and the reveal by scratching.
    std::function<void()> onFirstScrape;
    std::function<void()> onOpen;

    // A fresh, fully covered layer (the mask made at the layer's size over the divisor).
    void Reset();
    // Mask size for a layer of the given size (units): size / (paintBrushResolutionRatio -
    // ratio), at least one pixel; a divisor below 1 counts as 1 (full size).
    static void MaskSize(Vec2 layerSize, int paintBrushResolutionRatio, BrushResolutionRatio ratio, int& w,
                         int& h);
    // One stamp at a point of the layer (0..1 both ways from its lower-left corner).
    void Stamp(Vec2 uv);
    // Stamp at a screen point; ignored outside the layer's rectangle.
    bool StampAtScreen(Vec2 screen);
    // Share of scratched samples, 0..1.
    float Progress() const;
    // Makes the layer fully transparent (the reveal, by scratching or forced).
    void Clear();

    const std::shared_ptr<PixelTexture>& mask() const { return mask_; }
    bool touched() const { return touched_; }

    bool handlesDrag() const override { return true; }
    void onBeginDrag(PointerEvent& e) override;
    void onDrag(PointerEvent& e) override;
    void awake() override;

  private:
    RawImage* raw();
    void brushUp(int diameter);

    std::shared_ptr<PixelTexture> mask_;
    std::vector<std::uint8_t> brush_;
    int brushSide_ = 0;
    Vec2 current_, last_;
    float dragTime_ = 0.f;
    bool touched_ = false;
};

}  // namespace corvel
