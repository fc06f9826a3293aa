#pragma once
// Puts the market's string on a text each time it is enabled, once the board exists.
#include "engine/Component.h"
#include "engine/Task.h"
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
