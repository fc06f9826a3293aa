#pragma once
// The wheel's prize popup for cash-like prizes (money, gift cards, the interactive ad): the
// prize counts up, icons fly to the cash counter, the balance is paid and a progress bar fills
// toward the next cash-out threshold; claim (or cash out) flies the prize home and closes the
// wheel.
#include <string>
#include <vector>

#include "economy/wheel/RewardConfig.h"
#include "engine/Component.h"
#include "engine/GameObject.h"

namespace corvel {

class RewardEffectManager : public Component {
  public:
    static constexpr const char* kTypeName = "RewardEffectManager";
    float effectMoveSpeed = 2000.f;
    // The extra effect behind the prize (turning rays and a burst of the market's banknotes):
    // shown in every region but USD while this is on.
    bool isShowExtraEffect = true;

    ObjectRef dim, scaleGroup, prizeIcon, prizeText, cardImage, interactiveImage, progressArea, progressBar,
        progressText, tipText, btnClaim, btnCashOut, iconLayer, extraEffect;

    static RewardEffectManager* Build(GameObject& parent);

    // Opens the popup for a prize; target is the threshold in money units.
    void SetConfig(const CurrentRewardConfig& prize, int target);
    void OnClaim(bool cashOut);
    bool open() const { return gameObject().activeSelf(); }
    const CurrentRewardConfig& prize() const { return prize_; }
    // The region's tip with "[Money]" filled in (symbol + two decimals).
    static std::string TipText(int missingMoney, Area area);
    // The icon pool a prize's flying icons come from (coin, money, Amazon, Sephora).
    static const char* IconPoolKey(RewardType type);

    void awake() override;

  private:
    void PopIn(GameObject& button);
    void FlyIcons(int count, RewardType type);
    void Fill(int before, int after);
    void ShowExtraEffect(bool on);
    void ReleaseIcons();

    CurrentRewardConfig prize_;
    int target_ = 0;
    std::vector<ObjectRef> flying_;  // pooled icons on their way to the counter
};

}  // namespace corvel
