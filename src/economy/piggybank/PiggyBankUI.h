#pragma once
// The piggy bank's window: the amount saved, receive (from the next day on), the help panel.
#include "economy/core/RewardWindow.h"

namespace corvel {

class PiggyBankUI : public RewardWindow {
  public:
    static constexpr const char* kTypeName = "PiggyBankUI";
    void Show() override;
    void Close() override;
    void UpdateData();
    void OnReceive();
    void OnHelp();
    void OnHelpClose();
    void awake() override;
};

// The piggy bank's window with its help panel, built hidden under `windows`.
void BuildPiggyWindow(GameObject& windows);

}  // namespace corvel
