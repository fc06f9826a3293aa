#pragma once
// What the two GIF pictures share: loading a file from the assets (never outside their folder) or
// the web, decoding every
// frame up front into textures, and stepping through them with each frame's own delay.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

namespace corvel {

class PixelTexture;
class RawImage;

class GifPlayback : public Component {
  public:
    enum class State { None = 0, Loading = 1, Ready = 2, Playing = 3, Pause = 4 };

    RawImage* rawImage = nullptr;  // display target
    bool autoPlay = true;
    std::string path;  // resolved location of the last load
    std::vector<std::shared_ptr<PixelTexture>> frames;
    std::vector<float> frameDelays;
    double delayTime = 0;  // when the next frame is due
    int gifTextureIndex = 0;

    State NowState() const { return state_; }
    void Play();
    void Stop();
    void Pause();
    void Resume();
    void Clear();

    bool wantsUpdate() const override { return true; }
    void onDestroy() override;

  protected:
    // Loads and decodes; on any failure the state is None and onFailed runs.
    Task Load(std::string location, bool logPathAsWarning, bool emptyIsError);
    virtual void OnLoadFailed() {}
    // A packed file through the web request (answered from the asset folder) or read at once.
    virtual bool AssetsByRequest() const { return false; }
    virtual void OnLoaded() {}
    // Shows the next frame when it is due; false when the last frame wrapped to the first.
    bool StepFrame(bool& wrapped);
    void ShowFrame(int index);
    State state_ = State::None;
};

}  // namespace corvel
