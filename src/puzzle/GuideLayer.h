#pragma once
// The spotlight layer the fragment feature opens through the window manager: a dark layer
// with a round hole over one control, a mask button lying on that control and a cancel button.
#include <functional>

#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "util/Node.h"

namespace corvel {

class Button;
class CircleGuide;

class GuideLayer : public ComponentOf<GuideLayer, Popup> {
  public:
    static inline GameValue<GuideLayer*> Ins;
    static constexpr float kOpenScale = 4.f;
    static constexpr float kOpenTime = 0.6f;
    static constexpr const char* kTipTerm = "spotlightTip";

    Button* btnMask = nullptr;
    Button* btnCancel = nullptr;
    CircleGuide* guide = nullptr;
    ObjectRef canvas;  // the scene root when none

    // What the feature does after the layer has closed.
    std::function<void()> onOpen;    // the mask over the control was pressed
    std::function<void()> onCancel;  // the cancel button was pressed

    // The layer's objects under parent, hidden. Returns the layer.
    static GuideLayer* Build(GameObject& parent);

    void awake() override;
    void onDestroy() override;

    // Puts the spotlight on the target: the mask button moves onto it and becomes pressable
    // time + 0.5 s after the hole starts closing from scale x its size.
    void Guide(GameObject* target, float scale, float time);
    // Shows the layer and opens on the target as the fragment feature does (scale 4, 0.6 s).
    void Open(GameObject* target);
    // Resets the spotlight to fully open.
    void InitDate();

    void OnMaskClick();
    void OnCancelClick();

  private:
    void Report(const char* buttonId);
    TweenPtr maskEnable_;  // the pending switch-on of the mask button
};

}  // namespace corvel
