/*
 * Plays the engine's sounds through SDL_mixer and opens and closes the sound device around them. A
 * clip goes from its recipe, or the kept cache, to PCM samples and then to a chunk that a mixer
 * channel plays; clips_ holds both for the driver's life. A main sound not made yet waits in
 * pending_ until StartPendingSdlAudio, while a one-shot is made on the spot. voices_ remembers
 * which source started what on a channel, so that stopping and volume changes reach the right
 * ones.
 */
#include "sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "sdl/SoundSynth.h"

namespace corvel {
namespace {

constexpr int kChannels = 32;

class MixerDriver : public AudioDriver {
  public:
    explicit MixerDriver(SoundCache kept) : kept_(std::move(kept)) {}
    ~MixerDriver() override {
        // Channels stop first: the chunks they play are about to be freed, and the samples behind
        // them go with clips_.
        Mix_HaltChannel(-1);
        for (auto& [name, c] : clips_)
            if (c.chunk) Mix_FreeChunk(c.chunk);
    }

    void play(std::uint64_t source, const AudioClip& clip, float volume, bool loop) override {
        // A source has one main sound at a time, so the old one stops and a waiting one is
        // forgotten; its one-shots play on.
        stopMain(source);
        pending_.erase(source);
        volumes_[source] = volume;
        // A clip still to be synthesised (the start music, long) is made at the next frame's
        // start, so the frame that asked for it is shown first.
        if (!clip.empty() && !clips_.contains(clip.name)) {
            pending_[source] = {clip, loop};
            return;
        }
        startMain(source, clip, loop);
    }

    // Synthesises and starts what the last frame asked for, at its volume now.
    void startPending() {
        // Working from a local map leaves pending_ empty at once. The clear is needed because a
        // moved-from map has no promised contents.
        auto waiting = std::move(pending_);
        pending_.clear();
        for (auto& [source, p] : waiting) startMain(source, p.clip, p.loop);
    }

    void playOneShot(std::uint64_t source, const AudioClip& clip, float volume, float scale) override {
        const int ch = start(clip, false);
        if (ch < 0) return;
        // The scale stays with the voice so that a later setVolume keeps the ratio: volume 0.5 at
        // scale 0.5 plays at level 32.
        voices_[static_cast<std::size_t>(ch)] = {source, scale, false, Mix_GetChunk(ch)};
        Mix_Volume(ch, level(volume * scale));
        volumes_[source] = volume;
    }

    void stop(std::uint64_t source) override {
        pending_.erase(source);
        for (int ch = 0; ch < kChannels; ++ch)
            if (owns(ch, source)) {
                Mix_HaltChannel(ch);
                voices_[static_cast<std::size_t>(ch)] = {};
            }
    }

    void setVolume(std::uint64_t source, float volume) override {
        volumes_[source] = volume;
        for (int ch = 0; ch < kChannels; ++ch)
            if (owns(ch, source)) Mix_Volume(ch, level(volume * voices_[static_cast<std::size_t>(ch)].scale));
    }

    bool isPlaying(std::uint64_t source) const override {
        // A sound still waiting to be made counts as playing, so a caller that polls does not
        // start it again. One-shots do not count.
        if (pending_.contains(source)) return true;
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[static_cast<std::size_t>(ch)].main && owns(ch, source)) return true;
        return false;
    }

    void pauseAll(bool paused) override {
        paused_ = paused;
        if (paused)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }

    float clipLength(const AudioClip& clip) const override {
        // Looks only at clips already made, so the length is 0 until a first start has filled the
        // samples.
        auto it = clips_.find(clip.name);
        return it == clips_.end() ? 0.f : it->second.pcm.seconds();
    }

  private:
    void startMain(std::uint64_t source, const AudioClip& clip, bool loop) {
        const int ch = start(clip, loop);
        if (ch < 0) return;
        voices_[static_cast<std::size_t>(ch)] = {source, 1.f, true, Mix_GetChunk(ch)};
        Mix_Volume(ch, level(volumes_[source]));
        if (paused_) Mix_Pause(ch);  // started while everything waits: it waits too
    }

    struct Pending {
        AudioClip clip;
        bool loop = false;
    };
    // What was last started on a channel. A slot is not cleared when its sound ends by itself, so
    // owns() has to check it against the mixer.
    struct Voice {
        std::uint64_t source = 0;
        float scale = 1;
        bool main = false;
        Mix_Chunk* chunk = nullptr;
    };
    struct Clip {
        PcmClip pcm;
        Mix_Chunk* chunk = nullptr;
    };

    static int level(float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
    }

    bool owns(int ch, std::uint64_t source) const {
        const Voice& v = voices_[static_cast<std::size_t>(ch)];
        // A stale slot fails here: the channel must still be active, and with the very chunk
        // recorded. A paused channel still counts as playing in SDL_mixer.
        return v.source == source && v.chunk && Mix_Playing(ch) && Mix_GetChunk(ch) == v.chunk;
    }

    void stopMain(std::uint64_t source) {
        for (int ch = 0; ch < kChannels; ++ch)
            if (voices_[static_cast<std::size_t>(ch)].main && owns(ch, source)) {
                Mix_HaltChannel(ch);
                voices_[static_cast<std::size_t>(ch)] = {};
            }
    }

    Mix_Chunk* chunkFor(const AudioClip& clip) {
        auto it = clips_.find(clip.name);
        if (it != clips_.end()) return it->second.chunk;
        // The entry is made before anything can fail, so a clip without a recipe or samples leaves
        // a null chunk behind and is not tried, or logged, again.
        Clip& c = clips_[clip.name];
        SoundTable::instance().ensureLoaded();
        const auto* recipe = SoundTable::instance().recipe(clip.name);
        if (!recipe) {
            Debug::LogWarning("sound: no recipe for clip " + clip.name);
            return nullptr;
        }
        if (!kept_.load(clip.name, *recipe, c.pcm)) {
            auto pcm = SoundSynth::make(clip.name, *recipe);
            if (!pcm || pcm->samples.empty()) return nullptr;
            c.pcm = std::move(*pcm);
            kept_.keep(clip.name, *recipe, c.pcm);
        }
        // The chunk points into c.pcm.samples without copying, so the vector must not change or go
        // away while the chunk is in use. The length is in bytes, two per sample.
        c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.pcm.samples.data()),
                                    static_cast<Uint32>(c.pcm.samples.size() * sizeof(std::int16_t)));
        return c.chunk;
    }

    int start(const AudioClip& clip, bool loop) {
        if (clip.empty()) return -1;
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return -1;
        int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        // With no channel free, the lowest-numbered one whose voice is not main gives way. Main
        // sounds are not cut off, so when all 32 are main the new sound is dropped.
        if (ch < 0) {
            // Every channel busy: the oldest one-shot makes room.
            for (int i = 0; i < kChannels && ch < 0; ++i)
                if (!voices_[static_cast<std::size_t>(i)].main) {
                    Mix_HaltChannel(i);
                    ch = Mix_PlayChannel(i, chunk, loop ? -1 : 0);
                }
        }
        if (ch < 0 || ch >= kChannels) return -1;
        return ch;
    }

    SoundCache kept_;
    std::map<std::uint64_t, Pending> pending_;
    bool paused_ = false;
    std::map<std::string, Clip> clips_;
    std::vector<Voice> voices_ = std::vector<Voice>(kChannels);
    std::map<std::uint64_t, float> volumes_;
};

bool opened = false;

// ALSA prints its own lines to standard error when it finds no device; the game's one-line
// notice says the same. The library is looked up where it is loaded, so no build needs it.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages() {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!lib) lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(lib, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    // The library stays loaded: SDL uses it for the rest of the run.
}

}  // namespace

bool InstallSdlAudio(SoundCache kept) {
    SilenceAlsaMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::LogWarning(std::string("audio: no sound system (") + SDL_GetError() + "), playing silently");
        return false;
    }
    if (Mix_OpenAudio(PcmClip::kRate, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::LogWarning(std::string("audio: no sound device (") + Mix_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    // The chunks are raw samples that get no conversion, so a device opened with another rate,
    // channel count or format would play them wrongly.
    if (freq != PcmClip::kRate || channels != 2 || format != AUDIO_S16SYS) {
        Debug::LogWarning("audio: the device does not take 44.1 kHz stereo, playing silently");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    Audio::setDriver(std::make_unique<MixerDriver>(std::move(kept)));
    opened = true;
    Debug::Log("audio: sound device open");
    return true;
}

void StartPendingSdlAudio() {
    if (auto* mixer = dynamic_cast<MixerDriver*>(&Audio::driver())) mixer->startPending();
}

void ShutdownSdlAudio() {
    if (!opened) return;
    // The driver goes before the mixer closes, because its destructor still calls SDL_mixer.
    Audio::setDriver(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
}

}  // namespace corvel
