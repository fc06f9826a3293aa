/*
 * Loading zeroes the pass count and runs Load as a coroutine on this object; while playing, update
 * shows each frame that StepFrame moves to.
 */
#include "shell/GifSingleImage.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"

namespace corvel {

void GifSingleImage::start() {
    LoadGif();
}

void GifSingleImage::LoadGif() {
    nowLoopCount = 0;
    Engine::instance().startCoroutine(&gameObject(), Load(gifUrl, false, false));
}

void GifSingleImage::update(float) {
    if (state_ != State::Playing || !rawImage || frames.empty()) return;
    bool wrapped = false;
    if (!StepFrame(wrapped)) return;
    // With loopCount 2 the first wrap counts 1 and plays on, the second counts 2 and stops.
    if (wrapped && loopCount > 0 && ++nowLoopCount >= loopCount) {
        // The last frame of the last pass stays on screen.
        gifTextureIndex = static_cast<int>(frames.size()) - 1;
        state_ = State::Ready;
        return;
    }
    ShowFrame(gifTextureIndex);
    delayTime = Engine::instance().time().time() + frameDelays[static_cast<std::size_t>(gifTextureIndex)];
}

}  // namespace corvel
