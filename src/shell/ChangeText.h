#pragma once
// Puts the market's string on a text each time it is enabled, once the board exists.
#include "platform/Component.h"
#include "platform/Task.h"
#include "shell/TextConfig.h"

namespace corvel {

class ChangeText : public ComponentOf<ChangeText> {
  public:
    TextConfig textConfig;
    void onEnable() override;

  private:
    Task Apply();
};

}  // namespace corvel
