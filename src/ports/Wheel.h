#pragma once
// What the lucky wheel and the scratch cards ask of the features around them: the play screen's
// targets and buttons, interstitials and the pop-up banner, the quick cash-out hint and the
// interactive-ad icon. Openers reach the wheel through WheelService (ports/Rewards.h) with a
// TurnplateFrom.
#include <string>

#include "ports/Port.h"

namespace corvel {

class GameObject;

// Who opened the wheel (logged with each opening).
enum class TurnplateFrom : int {
    gamePlay_clear_blockGiftBox = 0,
    gameplay_destroy_giftBlock_autoOpen = 1,
    gameplay_top_stageGift = 2,
    gameplay_FlyGiftBox = 3,
    gameplay_GiftBlock = 4,
    gameplay_top_butterfly = 5,
};

// Where reward icons land on the play screen.
enum class RewardTarget {
    CoinCounter,
    MoneyCounter,
    MoneyText,
    RefreshButton,
    RotateButton,
    UndoButton,
    PiggyButton
};

class RewardScreenHostService {
  public:
    virtual ~RewardScreenHostService() = default;
    // The board drops the piece being dragged.
    virtual void CancelSelection() = 0;
    // The flying gift box's reward panel is open (the wheel waits its turn).
    virtual bool FlyBoxRewardPanelOpen() = 0;
    virtual GameObject* Target(RewardTarget target) = 0;
    virtual void RefreshToolButtons() = 0;
    // The cash-out screens (from the prize popup and the scratch-card screen).
    virtual void OpenTiXian() = 0;
    virtual void OpenTiXianCoin() = 0;
    // The hand hints on the play screen's cash-out buttons.
    virtual void TiXianTipAnim() = 0;
    virtual void Vibrate() = 0;
    // Interstitial by its IvFromType value; the pop-up banner under reward popups.
    virtual void ShowInterstitial(int ivFromType) = 0;
    virtual void ShowPopBanner() = 0;
    virtual void HidePopBanner() = 0;
};

// The quick cash-out hint over the play screen.
class QuickCashOutHintService {
  public:
    virtual ~QuickCashOutHintService() = default;
    virtual void ShowPeiPaiAo(bool isAutoHide) = 0;
};

// The interactive-ad page and its big icon (a wheel prize).
class InteractiveAdService {
  public:
    virtual ~InteractiveAdService() = default;
    virtual bool BigIconReady() = 0;
    virtual void IconShown(const std::string& icon) = 0;
    virtual void OpenPage() = 0;
};

class NullRewardScreenHostService final : public RewardScreenHostService {
  public:
    void CancelSelection() override { warn("CancelSelection"); }
    bool FlyBoxRewardPanelOpen() override { return false; }
    GameObject* Target(RewardTarget) override { return warn("Target"), nullptr; }
    void RefreshToolButtons() override { warn("RefreshToolButtons"); }
    void OpenTiXian() override { warn("OpenTiXian"); }
    void OpenTiXianCoin() override { warn("OpenTiXianCoin"); }
    void TiXianTipAnim() override { warn("TiXianTipAnim"); }
    void Vibrate() override { warn("Vibrate"); }
    void ShowInterstitial(int) override { warn("ShowInterstitial"); }
    void ShowPopBanner() override { warn("ShowPopBanner"); }
    void HidePopBanner() override { warn("HidePopBanner"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("RewardScreenHost", call); }
};

class NullQuickCashOutHintService final : public QuickCashOutHintService {
  public:
    void ShowPeiPaiAo(bool) override { detail::WarnUnwired("QuickCashOutHint", "ShowPeiPaiAo"); }
};

class NullInteractiveAdService final : public InteractiveAdService {
  public:
    bool BigIconReady() override { return false; }
    void IconShown(const std::string&) override { detail::WarnUnwired("InteractiveAd", "IconShown"); }
    void OpenPage() override { detail::WarnUnwired("InteractiveAd", "OpenPage"); }
};

using RewardScreenHostPort = Port<RewardScreenHostService, NullRewardScreenHostService>;
using QuickCashOutHintPort = Port<QuickCashOutHintService, NullQuickCashOutHintService>;
using InteractiveAdPort = Port<InteractiveAdService, NullInteractiveAdService>;

namespace ports {
inline RewardScreenHostService& RewardScreenHost() {
    return RewardScreenHostPort::Get();
}
inline QuickCashOutHintService& QuickCashOutHint() {
    return QuickCashOutHintPort::Get();
}
inline InteractiveAdService& InteractiveAd() {
    return InteractiveAdPort::Get();
}
}  // namespace ports

}  // namespace corvel
