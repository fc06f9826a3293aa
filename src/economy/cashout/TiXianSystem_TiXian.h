#pragma once
// The simple tier list of the cash-out screen: one entry per tier of the market's table (as
// many as there are entries) with its amount, the balance toward it and, once requested, its
// "In process" mark; an about button and a close that also closes the cash-out screen.
#include <string>

#include "engine/Component.h"
#include "engine/Tween.h"
#include "player/Area.h"

namespace corvel {

struct TixianConfig;

class TiXianSystem_TiXian : public ComponentOf<TiXianSystem_TiXian> {
  public:
    void Refresh();
    void OnEntryClick(GameObject& entry);
    // An entry's amount ("$100", "Php4,872") and its progress ("25 / 100"), in the market's forms.
    static std::string RewardText(const TixianConfig& tier, Area area);
    static std::string ProgressText(int money, const TixianConfig& tier, Area area);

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
