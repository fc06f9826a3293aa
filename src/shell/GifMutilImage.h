#pragma once
// A rotation of animated GIFs on a raw image: a random one first, then the next every
// changeDelay seconds. A location that fails to load is dropped; after three failures in a
// row the rotation gives up.
#include <string>
#include <vector>

#include "shell/GifPlayback.h"

namespace corvel {

class GifMutilImage : public GifPlayback {
  public:
    std::vector<std::string> gifUrls;
    float changeDelay = 60.f;
    int giftIndex = 0;
    double changeGifDelayTime = 0;
    int loadErrorCount = 0;

    void start() override;
    void update(float dt) override;
    void LoadEntry();

  protected:
    void OnLoadFailed() override;
    void OnLoaded() override { loadErrorCount = 0; }
    bool AssetsByRequest() const override { return true; }

  private:
    Task ReloadStep();
};

}  // namespace corvel
