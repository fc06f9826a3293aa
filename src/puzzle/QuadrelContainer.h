#pragma once
// One tray slot: holds at most one piece, turns it, and shows the rotate marker.
#include <functional>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class Image;
class Quadrel;

class QuadrelContainer : public ComponentOf<QuadrelContainer> {
  public:
    static constexpr const char* kTypeName = "QuadrelContainer";

    int index_ = 0;
    Quadrel* block = nullptr;
    Image* imgRotate = nullptr;  // the rotate marker
    Image* imgBg = nullptr;      // the slot's touch area
    Vec2 oldPos;
    int rotateCount = 0;
    int originalBlockIndex = -1;

    void awake() override;

    void InitBlock(Quadrel* piece);
    void ClearBlock();
    bool IsEmpty() const { return block == nullptr; }
    bool IsRotate() const { return rotateCount != 0; }
    // Turns the piece a quarter clockwise; onDone runs when the spin has ended.
    void RotateBlock(std::function<void()> onDone);
    void ResetRotate();
    void TipRotate();
    void TipRotateCanntPlace();
    void CancelTipRotateCanntPlace();
    void OnDrag();
    void OnCancel();
    void Lock(bool locked);
    bool IsLocked() const { return locked_; }
    bool IsTurning() const { return turning_; }
    bool IsTurnMePulsing() const { return pulsing_; }
    bool MarkerShown() const;

  private:
    void ShowMarker(bool shown, float alpha = 1.f);
    void Replace(int catalogueIndex, bool growIn);
    bool locked_ = false;
    bool turning_ = false;
    bool pulsing_ = false;
    bool flashing_ = false;
};

}  // namespace corvel
