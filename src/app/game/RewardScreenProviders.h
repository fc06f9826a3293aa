#pragma once
// Providers for the lucky wheel and the scratch cards: the wheel as openers see it, and the play
// screen, ads and hub as the two reward screens see them. Installed by the wiring file.
#include "engine/GameObject.h"
#include "ports/RewardScreens.h"
#include "ports/Rewards.h"
#include "ports/Wheel.h"

namespace corvel {

class TurnplateWheel final : public WheelService {
  public:
    void Show(TurnplateFrom from, Vec2 startWorld, bool isFromStageGift) override;
    void ReloadTexts() override;
};

class PlayScreenRewardHost final : public RewardScreenHostService {
  public:
    void CancelSelection() override;
    bool FlyBoxRewardPanelOpen() override;
    GameObject* Target(RewardTarget target) override;
    void RefreshToolButtons() override;
    void OpenTiXian() override;
    void OpenTiXianCoin() override;
    void TiXianTipAnim() override;
    void Vibrate() override;
    void ShowInterstitial(int ivFromType) override;
    void ShowPopBanner() override;
    void HidePopBanner() override;
};

// Whether the wheel or the scratch-card screen is up (the rating prompt waits for them).
class RewardScreensOnScreen final : public RewardScreensService {
  public:
    bool WheelRunning() override;
    bool ScratchCardOpen() override;
    bool QuickCashOutTipShown() override;
};

// The quick cash-out hint over the play screen (the wheel's closing asks for it).
class QuickCashOutTip final : public QuickCashOutHintService {
  public:
    void ShowPeiPaiAo(bool isAutoHide) override;
};

// The interactive-ad manager's big icon, a prize of the advanced wheel.
class InteractiveBigIcon final : public InteractiveAdService {
  public:
    bool BigIconReady() override;
    void IconShown(const std::string& icon) override;
    void OpenPage() override;
};

// Builds the wheel and the scratch-card screen above the play screen and the play screen's
// scratch-card button.
void BuildRewardScreens();

}  // namespace corvel
