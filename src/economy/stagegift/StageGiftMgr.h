#pragma once
// Stage gifts: five score milestones of a game on a bar at the top of the play screen. Passing
// one opens the lucky wheel from that gift's button, its coin prizes paid into the piggy bank.
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class Image;

enum class StageGiftState { UNKNOW = 0, UNCOMPLETE = 1, CAN_RECEIVE = 2, RECEIVED = 3 };
enum class StageGiftType { COIN = 0, ITEM_ROTATE = 1, ITEM_FRESH = 2, ITEM_UNDO = 3 };

struct StageGift {
    int index = 0;
    StageGiftState state = StageGiftState::UNKNOW;
    // Two contents drawn per game. Nothing pays them: a passed milestone opens the wheel.
    StageGiftType giftType1 = StageGiftType::COIN;
    int num1 = 0;
    StageGiftType giftType2 = StageGiftType::ITEM_ROTATE;
    int num2 = 0;
};

class StageGiftButton;

class StageGiftMgr : public Component {
  public:
    static constexpr const char* kTypeName = "StageGiftMgr";
    static inline thread_local StageGiftMgr* ins = nullptr;

    // Milestones, balance bands and coin ranges: StageGiftTable.h.

    int score = 0;
    int preLvScore = 0;
    int nextLvScore = 100;
    int giftIndex = 0;
    float progress = 0.f;
    std::array<StageGift, 5> gifts{};

    // The bar (set by the play screen): its fill image and the marker above it.
    Image* progressFill = nullptr;
    ObjectRef progressMarker;
    std::vector<StageGiftButton*> buttons;

    // A new game: milestones reset, new contents, buttons and bar redrawn.
    void StartGame();
    // Every score gain of the game; passes milestones.
    void AddScore(int points);
    // Recomputes the bar and moves it there in 1 s.
    void UpdateData();
    void ReceivedStageGift(StageGift& gift);
    // Finds the bar, its marker and the gift buttons under the progress object.
    void SetProgressBar(GameObject* progressObject);

    static StageGift DrawGift(int index, int coinBalance);
    static int CoinBand(int coinBalance);

    void awake() override;
    void onDestroy() override;

  private:
    void RefreshButtons();
    TweenPtr fillTween_;
};

class StageGiftButton : public Component {
  public:
    static constexpr const char* kTypeName = "StageGiftButton";
    std::string unopenedSprite = "stage_gift";
    std::string openedSprite = "stage_gift_open";
    ObjectRef icon;     // the gift picture
    ObjectRef pointer;  // the pointing animation
    int giftIndex = 0;

    void Refresh();  // applies the look when the gift's state changed
    void OnClick();  // the player's press, or the manager's when the milestone passes
    StageGiftState shownState() const { return shown_; }
    bool shaking() const { return static_cast<bool>(shake_) && shake_->isActive(); }

    void awake() override;

  private:
    StageGift* gift() const;
    StageGiftState shown_ = StageGiftState::UNKNOW;
    TweenPtr shake_;
    TweenPtr pulse_;
};

}  // namespace corvel
