#pragma once
// The standard window transition of the round's screen stack: content slides in from the
// left over a dimming backdrop, and out to the right.
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class Image;

class WindowTransition : public ComponentOf<WindowTransition> {
  public:
    bool doAnimateOnLoad = true;
    bool doAnimateOnDestroy = true;
    bool doFadeInBackLayOnLoad = true;
    bool doFadeOutBacklayOnDestroy = true;
    ObjectRef BackLay;        // the dimming image behind the window
    ObjectRef WindowContent;  // the moving content
    float TransitionDuration = 0.35f;

    static constexpr float kSlide = 600.f;

    void Add();
    // Ends by destroying the window object (at once, or 0.5 s after it began).
    void Remove();

  private:
    Image* backLayImage() const;
};

}  // namespace corvel
