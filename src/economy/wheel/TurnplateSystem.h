#pragma once
// The lucky wheel: opened by board and header rewards, it shows one of three kinds (free,
// ordinary, advanced), spins for free or after a rewarded video, draws the prize (early spins
// steered to fixed prizes), turns 16 times onto it and pays it: cash-like prizes through the
// prize popup, everything else as icons flying to the balance they land on.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "economy/wheel/RewardConfig.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class CurrencyParitcle;
class RewardEffectManager;
class Text;

// How one wheel kind looks.
struct TurnplateUIConfig {
    TurnplateType turnplateType = TurnplateType::Free;
    std::string background;  // empty: a black veil at 0.7
    std::string wheelBack, wheelFront, pointerBack, pointerFront;
    std::string freeButton, adButton;
    int rewardAreaCount = 8;
    std::string font = "default";
};

class TurnplateSystem : public Component {
  public:
    static constexpr const char* kTypeName = "TurnplateSystem";
    static constexpr float kFullTurns = 5760.f;  // 16 turns
    static inline thread_local TurnplateSystem* ins = nullptr;

    // ---- state
    bool isRunning = false;
    bool isFormStageGift = false;
    TurnplateType currentTurnpalte = TurnplateType::Free;
    std::vector<RewardConfig> currentRewardConfigs;          // slot order of this opening
    std::vector<std::pair<float, int>> currentRewardConfig;  // slot angle -> entry index
    std::vector<CurrentRewardConfig> currentRewardList;      // drawn slots
    CurrentRewardConfig currentReward;
    std::optional<CurrentRewardConfig> assignRewardConfig;
    int clickNothanksTimes = 0;
    bool isClickAdBtn = false;
    std::function<void()> onDone;
    TurnplateFrom from = TurnplateFrom::gamePlay_clear_blockGiftBox;

    std::vector<TurnplateUIConfig> configs;
    float spinBaseSeconds = 6.f;

    // ---- scene objects (built by Build)
    ObjectRef bg, popup, title, wheelBack, wheelFront, pointerBack, pointer, btnFree, btnAd, btnNoThanks,
        btnClose, btnOk, hand, effectLayer, ordinaryDecor, advancedDecor;
    // The market effects behind the wheel: dollars (OTHER and USD), rupiah (ID), pesos (PHP).
    ObjectRef usdEffect, idEffect, phpEffect;
    std::vector<ObjectRef> slots;
    RewardEffectManager* rewardEffect = nullptr;
    CurrencyParitcle* particles = nullptr;

    // Builds the wheel screen (hidden) under parent.
    static TurnplateSystem* Build(GameObject& parent);

    // Opens the wheel; ignored with cash rewards off, while it runs, or while the flying gift
    // box's reward panel is open.
    void Show(TurnplateFrom opener, Vec2 startWorld, bool isFromStageGift, std::function<void()> done = {},
              std::optional<CurrentRewardConfig> assignedPrize = std::nullopt);
    void Close();
    void IconFly(const CurrentRewardConfig& prize, Vec2 fromWorld);
    void ClaimReward(bool fromStageGift);

    void OnClickAdBtn();
    void OnClickFreeBtn();
    void OnClickNothanks();
    // Closes the wheel that stopped on a prize with nothing to pay (no refusal counted).
    void OnClickOk();

    bool spinning() const { return spinning_; }
    // The kind an opening would show now.
    static TurnplateType KindFor(int spins, int refusals, Area area);
    // Button texts of a slot: coins the count, money and cards symbol + trunc(count x rate),
    // others "x" + count.
    static std::string SlotText(const CurrentRewardConfig& slot, Area area);
    // The market effect an area shows.
    ObjectRef& RegionEffect(Area area);

    void awake() override;
    void onDestroy() override;

  private:
    void ShowNow(TurnplateFrom opener, Vec2 startWorld, bool isFromStageGift, std::function<void()> done,
                 std::optional<CurrentRewardConfig> assignedPrize);
    void SetUp(Vec2 startWorld);
    void ShowRegionEffect(Area area);
    void BuildSlots(int n, const TurnplateUIConfig& look);
    void StartSpin();
    void PayHeldPrizeWhenOpen();
    void OnSpinEnd(int index);
    const TurnplateUIConfig* LookOf(TurnplateType type) const;
    void HandHint(GameObject* button);

    bool spinning_ = false;
    bool videoPending_ = false;
    TweenPtr spinTween_, handTween_;
};

}  // namespace corvel
