#pragma once
// One animated GIF on a raw image, from the assets or the web; plays by itself when started,
// loopCount times (0 or less: for ever).
#include <string>

#include "shell/GifPlayback.h"

namespace corvel {

class GifSingleImage : public GifPlayback {
  public:
    std::string gifUrl;
    int loopCount = 0;
    int nowLoopCount = 0;

    GifSingleImage() { autoPlay = false; }
    void start() override;
    void update(float dt) override;
    void LoadGif();
};

}  // namespace corvel
