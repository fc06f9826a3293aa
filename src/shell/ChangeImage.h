#pragma once
// Puts the market's picture on an image each time it is enabled, once the board exists.
#include "engine/Component.h"
#include "engine/Task.h"
#include "util/ImageConfig.h"

namespace corvel {

class ChangeImage : public ComponentOf<ChangeImage> {
  public:
    ImageConfig imageConfig;
    void onEnable() override;

  private:
    Task Apply();
};

}  // namespace corvel
