#pragma once
// The simple tier list of the cash-out screen: one entry per listed withdrawal with the fixed
// withdrawal amount and the balance toward it, an about button and a close that also closes the
// cash-out screen.
#include "engine/Component.h"
#include "engine/Tween.h"

namespace corvel {

class TiXianSystem_TiXian : public ComponentOf<TiXianSystem_TiXian> {
  public:
    void Refresh();
    void OnEntryClick(GameObject& entry);
    // Text of an entry's progress: (money x rate) + "/" + (WithdrawalMoney x rate / 100).
    static std::string ProgressText(int money);
    static std::string RewardText();

    void awake() override;
    void onEnable() override;
    void onDisable() override;

  private:
    TweenPtr tipTimer_;
    bool bannersHidden_ = false;
};

// The about panel (its close button hides it) and the confirmation panel (confirm shows the
// entered account and the transfer time; its submit does nothing).
class TiXianInfoPanel : public ComponentOf<TiXianInfoPanel> {
  public:
    void awake() override;
    // The confirmation's inner panel with the account as it stands in the form.
    void OpenConfirmation();
};

}  // namespace corvel
