#pragma once
// The balance tabs of the cash-out screen: cash, Amazon and Sephora. The toggle that is on shows
// its balance; the others are off. Not in the PHP layout.
#include "engine/Component.h"

namespace corvel {

class Toggle;

class TiXianToggleCtrl : public ComponentOf<TiXianToggleCtrl> {
  public:
    static constexpr const char* kDefaultToggle = "paypal_usd";
    // Shows only the balance text of the toggle turned on.
    void OnToggle(Toggle& toggle, bool on);
    // A switch button turns on the toggle that is its parent.
    void OnSwitch(GameObject& switchButton);
    // The balance of the tab that is on, again (after a deduction).
    void Refresh();
    // The balance a tab shows: "amazon", "sephora", else the cash.
    static std::string BalanceTextFor(const std::string& toggleName);

    void awake() override;
    void onEnable() override;
    void start() override;
};

}  // namespace corvel
