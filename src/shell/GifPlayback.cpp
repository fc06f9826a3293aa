/*
 * Turns a GIF location into textures and steps through them on a raw image. Load is a coroutine:
 * it fetches the bytes, decodes them, fills frames and frameDelays in parallel, then sets Ready
 * and, with autoPlay, calls Play. Play shows frame 0 and sets delayTime; from then on a subclass's
 * update is expected to call StepFrame and ShowFrame. state_ guards the order: each control call
 * made in the wrong state only logs a warning.
 */
#include "shell/GifPlayback.h"

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/PixelTexture.h"
#include "engine/Platform.h"
#include "services/AssetFiles.h"
#include "services/GifDecoder.h"
#include "services/WebClient.h"

namespace corvel {

namespace {

double Now() {
    return Engine::instance().time().time();
}

// A plain prefix test, case-sensitive: https addresses pass too, and so would a packed file whose
// name begins with "http".
bool IsWebAddress(const std::string& location) {
    return location.rfind("http", 0) == 0;
}

}  // namespace

void GifPlayback::onDestroy() {
    Clear();
}

// The index is not checked, so callers must pass one inside frames.
void GifPlayback::ShowFrame(int index) {
    gifTextureIndex = index;
    if (rawImage) rawImage->pixels = frames[static_cast<std::size_t>(index)];
}

void GifPlayback::Play() {
    if (state_ != State::Ready) {
        Debug::LogWarning("State is not READY.");
        return;
    }
    if (!rawImage || frames.empty()) {
        Debug::LogError("Raw Image or GIF Texture is nothing.");
        return;
    }
    ShowFrame(0);
    // Absolute engine time: a first delay of 0.1 s started at 20.0 makes frame 1 due at 20.1.
    delayTime = Now() + frameDelays[0];
    state_ = State::Playing;
}

void GifPlayback::Stop() {
    if (state_ != State::Playing && state_ != State::Pause) {
        Debug::LogWarning("State is not Playing and Pause.");
        return;
    }
    // Frames and index stay, so Play can run again without a new Load, starting from frame 0.
    state_ = State::Ready;
}

void GifPlayback::Pause() {
    if (state_ != State::Playing) {
        Debug::LogWarning("State is not Playing.");
        return;
    }
    state_ = State::Pause;
}

void GifPlayback::Resume() {
    if (state_ != State::Pause) {
        Debug::LogWarning("State is not Pause.");
        return;
    }
    // delayTime is not moved on by the pause: a frame due at 10.0 and resumed at 12.0 is overdue,
    // so the next StepFrame advances at once.
    state_ = State::Playing;
}

void GifPlayback::Clear() {
    if (rawImage) rawImage->pixels.reset();
    frames.clear();
    frameDelays.clear();
    gifTextureIndex = 0;
    state_ = State::None;
}

// The location is taken by value because the coroutine still needs it after suspending. An empty
// one reports failure but leaves the state as it was.
Task GifPlayback::Load(std::string location, bool logPathAsWarning, bool emptyIsError) {
    if (location.empty()) {
        if (emptyIsError)
            Debug::LogError("URL is nothing.");
        else
            Debug::LogWarning("URL is nothing.");
        OnLoadFailed();
        co_return;
    }
    if (state_ == State::Loading) {
        Debug::LogWarning("Already loading.");
        co_return;
    }
    // Set before the first co_await, so a second Load during the download is turned away above.
    state_ = State::Loading;
    std::string bytes;
    if (IsWebAddress(location)) {
        path = location;
        WebResponse r = co_await WebClient::shared().Fetch(WebRequest::Get(path));
        if (r.isError()) {
            Debug::LogWarning("File load error.\n" +
                              (r.networkError ? r.error : "status " + std::to_string(r.status)));
            // The state leaves Loading before the hook runs; otherwise a hook that starts another
            // Load would be refused.
            state_ = State::None;
            OnLoadFailed();
            co_return;
        }
        bytes = std::move(r.body);
    } else {
        // The packed assets' folder directly followed by the location, as the locations expect,
        // and nothing outside that folder (AssetFiles).
        path = Platform::instance().assetDir().string() + location;
        if (logPathAsWarning) Debug::LogWarning("filePaht:" + path);
        if (AssetsByRequest()) {
            WebResponse r = co_await WebClient::shared().Fetch(WebRequest::Asset(location));
            if (r.isError()) {
                Debug::LogWarning("File load error.\n" + r.error);
                state_ = State::None;
                OnLoadFailed();
                co_return;
            }
            bytes = std::move(r.body);
        } else {
            AssetRead read = AssetFiles::Read(Platform::instance().assetDir(), location);
            if (!read.ok) {
                Debug::LogWarning("File load error. " + read.error);
                state_ = State::None;
                OnLoadFailed();
                co_return;
            }
            bytes = std::move(read.bytes);
        }
    }
    // The old frames go only once the new bytes are here, so the previous picture stays up during
    // the fetch. Clear also resets the state to None, hence Loading again below.
    Clear();
    state_ = State::Loading;
    const GifResult gif = DecodeGif(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!gif.ok()) {
        // A broken file shows nothing.
        Debug::LogError("gif: " + path + ": " + gif.error);
        // The load ends here, cleared: a broken file is not a failed download to go past.
        Clear();
        co_return;
    }
    for (const std::string& c : gif.image.comments) Debug::Log(c);
    for (const GifFrame& f : gif.image.frames) {
        auto texture =
            PixelTexture::Create(gif.image.width, gif.image.height, PixelFormat::Rgba8, f.rgba.data());
        if (!texture) {
            Debug::LogError("gif: " + path + ": no texture of that size");
            // Drops the textures already made from earlier frames, so a half-built animation never
            // becomes Ready.
            Clear();
            OnLoadFailed();
            co_return;
        }
        frames.push_back(std::move(texture));
        frameDelays.push_back(GifFrameSeconds(f.delay));
    }
    OnLoaded();
    state_ = State::Ready;
    if (autoPlay) Play();
}

// Moves only the index; the caller has to show the frame and set the next delayTime, or every
// later call would step again. With 3 frames, index 2 gives next 3, which becomes 0 with wrapped
// true.
bool GifPlayback::StepFrame(bool& wrapped) {
    wrapped = false;
    if (Now() < delayTime) return false;
    int next = gifTextureIndex + 1;
    if (next >= static_cast<int>(frames.size())) {
        next = 0;
        wrapped = true;
    }
    gifTextureIndex = next;
    return true;
}

}  // namespace corvel
