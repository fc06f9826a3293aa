#pragma once
// The market's picture of a step that became finished / unfinished; its screen calls SetSprite.
#include "engine/Component.h"
#include "util/ImageConfig.h"

namespace corvel {

class ChangeSpriteFinished : public ComponentOf<ChangeSpriteFinished> {
  public:
    ImageConfig imageConfig;
    void SetSprite() { imageConfig.InitImageConfig(); }
};

class ChangeSpriteUnfinish : public ComponentOf<ChangeSpriteUnfinish> {
  public:
    ImageConfig imageConfig;
    void SetSprite() { imageConfig.InitImageConfig(); }
};

}  // namespace corvel
