#pragma once
// The play screen's cash-out buttons: cash-out and coin cash-out with their tip buttons, the
// pointing hands that ask for attention and the cash-out button's pulse. Binds to the objects
// of these names under the play screen's header; builds the ones it cannot find.
#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

namespace corvel {

class TweenSequence;

class TiXianHeaderButtons : public Component {
  public:
    static constexpr const char* kTypeName = "TiXianHeaderButtons";
    static inline thread_local TiXianHeaderButtons* ins = nullptr;

    ObjectRef btn_openTiXian, cashTipBtn, btnOpenTiXianCoin, cashCoinTipBtn, transCoinHand, transMoneyHand;
    std::shared_ptr<TweenSequence> seqCoinTiXianTipAnim, seqMoneyTiXianTipAnim;
    TweenPtr tiXianBtnAni;

    // Opens the cash-out screen while the round is in play; hideHand also stops the cash hand.
    void OpenTiXian(bool hideHand);
    void OnCashOutButton();
    void OnCoinCashOutButton();
    // Cash rewards known on or off: buttons shown with them, hands hidden and re-evaluated.
    void CheckRewardSDKState(bool rewardsOn);
    // Hands shown and pulsing where the piggy bank says the cash-outs want attention.
    void TiXianTipAnim();
    void ShowTiXianBtnAni();
    void HideTiXianBtnAni();
    void HideCashOutHand();
    void HideCoinHand();

    // Finds the buttons by name below root; returns how many were missing.
    int Bind(GameObject& root);
    // Builds the missing ones under the header in the reference layout.
    void BuildMissing(GameObject& header);

    void awake() override;
    void start() override;
    void onDestroy() override;

  private:
    std::shared_ptr<TweenSequence> Pulse(GameObject& hand);
    void Wire();
};

}  // namespace corvel
