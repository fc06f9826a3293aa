#pragma once
// The butterfly gauge at the top of the play screen (outside area PHP): it fills with the
// game's score and, when full, opens the lucky wheel and empties. Its score survives a restart
// of the app through the player record.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class Image;
class Text;

class ButterflyGift : public Component {
  public:
    static constexpr const char* kTypeName = "ButterflyGift";
    static inline thread_local ButterflyGift* ins = nullptr;

    Image* fill = nullptr;
    Text* progressText = nullptr;
    ObjectRef butterfly;  // the gauge's butterfly (tap: the tip; width loop)
    float targetScore = 500.f;
    int score = 0;
    int count = 0;  // completed fills
    float butterflyScaleMaxX = 0.7f;
    float butterflyScaleMinX = 1.f;
    float scaleTime = 1.f;
    bool isPlayAnim = true;

    void AddScore(int points);
    // Fills the bar to score / target in 1 s; a full bar opens the wheel and empties.
    void UpdateProgress();
    // A resumed game's gauge, shown at once.
    void SetProgress(int savedScore);
    void Restart();
    void KillProgressAnim();
    void OnButterflyClick();
    bool filling() const { return static_cast<bool>(fillTween_) && fillTween_->isActive(); }

    void awake() override;
    void start() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    void Store(int v);
    void OnFull();
    TweenPtr fillTween_;
    TweenPtr widthLoop_;
};

}  // namespace corvel
