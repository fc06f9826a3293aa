/*
 * Chooses which GIF plays and when to move on, leaving loading and decoding to GifPlayback.
 * LoadEntry starts the base Load; a failure comes back through OnLoadFailed to ReloadStep, which
 * drops the entry and tries another. While playing, update either switches entry or steps frames.
 */
#include "shell/GifMutilImage.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Platform.h"

namespace corvel {

void GifMutilImage::start() {
    changeDelay = std::max(changeDelay, 5.f);
    if (state_ != State::None || gifUrls.empty()) return;
    giftIndex = Platform::instance().rng().rangeInt(0, static_cast<int>(gifUrls.size()) - 1);
    LoadEntry();
}

void GifMutilImage::LoadEntry() {
    const std::string location = giftIndex >= 0 && giftIndex < static_cast<int>(gifUrls.size())
                                     ? gifUrls[static_cast<std::size_t>(giftIndex)]
                                     : "";
    Engine::instance().startCoroutine(&gameObject(), Load(location, true, true));
}

void GifMutilImage::OnLoadFailed() {
    Engine::instance().startCoroutine(&gameObject(), ReloadStep());
}

Task GifMutilImage::ReloadStep() {
    if (++loadErrorCount > 3) co_return;  // three failures in a row: the rotation ends
    co_await EndOfFrame();
    if (giftIndex >= 0 && giftIndex < static_cast<int>(gifUrls.size()))
        gifUrls.erase(gifUrls.begin() + giftIndex);
    state_ = State::None;
    // After the erase the index already points at the following entry. Only the last one needs a
    // wrap: dropping index 2 of three leaves two, so it becomes 0.
    if (giftIndex >= static_cast<int>(gifUrls.size())) giftIndex = 0;
    if (!gifUrls.empty()) LoadEntry();
}

void GifMutilImage::update(float) {
    if (state_ != State::Playing || !rawImage || frames.empty()) return;
    const double now = Engine::instance().time().time();
    if (changeGifDelayTime < now) {
        changeGifDelayTime = now + changeDelay;
        if (gifUrls.size() > 1) {
            // Frame stepping halts here, while the old picture stays up until Load has the new
            // bytes.
            state_ = State::None;
            giftIndex = (giftIndex + 1) % static_cast<int>(gifUrls.size());
            LoadEntry();
            return;
        }
    }
    bool wrapped = false;
    if (!StepFrame(wrapped)) return;
    ShowFrame(gifTextureIndex);
    // Counted from now, so a late frame is not followed by a rush to catch up.
    delayTime = now + frameDelays[static_cast<std::size_t>(gifTextureIndex)];
}

}  // namespace corvel
