#pragma once
// The collect box of area PHP: a chest in the header that fills with line clears and, when
// full, opens by itself and releases butterflies (light spots) onto the board. Its counters
// are the round's (GamePlayer::roundeliminateTimes_collectbox, roundOpenCollectboxTimes).
#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Task.h"
#include "engine/Tween.h"

namespace corvel {

class Image;
class SkeletonAnimation;

class CollectBox : public Component {
  public:
    static constexpr const char* kTypeName = "CollectBox";
    static constexpr const char* kIdle = "baoxiang_daiji";
    static constexpr const char* kOpen = "baoxiang_dakai";
    static inline GameValue<CollectBox*> ins;

    Image* fill = nullptr;                      // child "progress/value"
    SkeletonAnimation* collectboxSG = nullptr;  // the chest
    int openings = 0;                           // openings since the scene was built (tests, simulator)
    int spotsReleased = 0;

    // Clears needed for the next opening of this round.
    static int Needed();
    // The fill moves to clears / needed in 0.2 s; then the box is pressed automatically.
    void Update_Collect_box();
    // Manual or automatic press: opens when full and idle.
    void OnPress();
    // A tap: a full box opens; one not yet full says how many clears it still needs.
    void OnTap();
    static constexpr const char* kNotFullTerm = "collectBoxTip";
    bool IsIdle() const;
    void SetIdle();
    bool IsOpening() const { return !opening_.done(); }

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    Task Open_Collect_box();
    TaskHandle opening_;
    TweenPtr fillTween_;
};

}  // namespace corvel
