#pragma once
// The daily gift's window: the day, the rotate uses and coins of that day, receive or "tomorrow".
#include "economy/core/RewardWindow.h"

namespace corvel {

class DailyGiftUI : public RewardWindow {
  public:
    static constexpr const char* kTypeName = "DailyGiftUI";
    void Show() override;
    void UpdateData();
    void OnReceive();
    void awake() override;
};

// The daily gift's window, built hidden under `windows`.
void BuildDailyGiftWindow(GameObject& windows);

}  // namespace corvel
