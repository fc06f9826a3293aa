/*
 * Declares the panel as a shared component that a carrier reaches through ins and opens with a
 * kind. The child pointers are filled in awake unless set before; flyBoxType and rewardCount hold
 * the current offer, which is what Pay grants.
 */
#pragma once
// The gift-box reward panel: coins or rotate uses, paid after a rewarded video.
#include "economy/flybox/FlyBoxRigConfig.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/TimerService.h"

namespace corvel {

class Button;
class Image;
class Text;

class FlyBoxReward : public Component {
  public:
    static constexpr const char* kTypeName = "FlyBoxReward";
    static inline thread_local FlyBoxReward* ins = nullptr;
    static constexpr const char* kPlacement = "RV_flyBoxReward_adBtn";

    ObjectRef content;
    Image* prizeIcon = nullptr;
    Text* countText = nullptr;
    ObjectRef progressArea;
    Text* progressText = nullptr;
    Image* targetBar = nullptr;
    Image* currentBar = nullptr;
    Button* videoButton = nullptr;
    Button* redeemButton = nullptr;
    Button* noThanksButton = nullptr;
    Button* closeButton = nullptr;

    FlyBoxType flyBoxType = FlyBoxType::Tools;
    int rewardCount = 0;

    void Show(FlyBoxType kind);
    void Close();
    bool IsOpen() const;
    void OnVideoClick();

    void awake() override;
    void onDestroy() override;

  private:
    void ShowNow(FlyBoxType kind);
    void Pay();
    // True from a video request until a callback or Close clears it; a reward is paid only while
    // it is true.
    bool waitingForVideo_ = false;
    // True while the content shrinks; the object is still active then.
    bool closing_ = false;
    TimerService::Id delayClose_ = 0;
};

}  // namespace corvel
