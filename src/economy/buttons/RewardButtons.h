#pragma once
// The play screen's reward buttons around the board: daily gift, piggy bank, scratch cards and
// offerwall with their attention animations, and which of them (and of the stage-gift bar,
// butterfly gauge and collect box) the reward state and the area show. The cash-out buttons and
// their hands are TiXianHeaderButtons'.
#include <map>
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class RewardButtons : public Component {
  public:
    static constexpr const char* kTypeName = "RewardButtons";
    static inline thread_local RewardButtons* ins = nullptr;

    // The scratch-card button and its badge belong to the scratch cards; shown here by market.
    ObjectRef btnPiggy, btnDailyGift, scrapingCardBtn, offerwallBtn;
    ObjectRef stageGiftProgress, butterflyGift, btn_collectbox;
    ObjectRef dailyGiftUI, piggyBankUI;  // the windows the buttons open

    void CheckRewardSDKState(bool rewardsOn);
    // The four-stage swing (peaks 1.1 and 1.05), back and forth without end.
    void SetYoyoAnim(GameObject& button);
    void StopYoyoAnim(GameObject& button);
    bool IsSwinging(const GameObject& button) const;

    void OnBtnPiggy();
    void OnBtnDailyGift();
    void OnOfferwall();
    // Opens the daily gift when it can be taken (the first placement of a game).
    void OpenDailyGiftIfReceivable();
    // One of the carriers' windows (daily gift, piggy bank, reward panel) is open.
    bool AnyWindowOpen() const;

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    std::map<std::uint64_t, std::shared_ptr<TweenSequence>> swings_;
};

}  // namespace corvel
