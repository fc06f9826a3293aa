#pragma once
// Sound in the engine layer: clips by name, audio sources on scene objects, and the sound
// driver behind them. The desktop backend installs an SDL_mixer driver; everything else
// (headless runs, tests, machines without a sound card) uses the null driver, which plays
// nothing and only keeps a record of what it was asked to play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace corvel {

// A clip is a name the driver knows how to make a sound of; an empty name is no clip.
struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

class AudioDriver {
  public:
    virtual ~AudioDriver() = default;
    // A voice on behalf of a source. One-shots pile up; play() replaces the source's own voice.
    virtual void play(std::uint64_t source, const AudioClip& clip, float volume, bool loop) = 0;
    // A one-shot sounds at the source's volume times its own scale, and follows later
    // volume changes of the source.
    virtual void playOneShot(std::uint64_t source, const AudioClip& clip, float volume, float scale) = 0;
    virtual void stop(std::uint64_t source) = 0;  // every voice of the source
    // Applies to the voices of the source that are sounding now (mute is volume 0).
    virtual void setVolume(std::uint64_t source, float volume) = 0;
    virtual bool isPlaying(std::uint64_t source) const = 0;
    virtual void pauseAll(bool paused) = 0;
    // Length of a clip in seconds (0 when unknown).
    virtual float clipLength(const AudioClip& clip) const = 0;
};

// Records what it is asked and plays nothing. A source counts as playing until stopped (or,
// for clips of a known length, not at all: there is no clock here).
class NullAudioDriver : public AudioDriver {
  public:
    struct Event {
        enum Kind { Play, OneShot, Stop, Volume } kind;
        std::uint64_t source;
        std::string clip;
        float volume;
        bool loop;
    };
    void play(std::uint64_t source, const AudioClip& clip, float volume, bool loop) override;
    void playOneShot(std::uint64_t source, const AudioClip& clip, float volume, float scale) override;
    void stop(std::uint64_t source) override;
    void setVolume(std::uint64_t source, float volume) override;
    bool isPlaying(std::uint64_t source) const override;
    void pauseAll(bool paused) override { paused_ = paused; }
    float clipLength(const AudioClip&) const override { return 0; }

    const std::vector<Event>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    bool paused() const { return paused_; }

  private:
    std::vector<Event> events_;
    std::vector<std::uint64_t> playing_;
    bool paused_ = false;
};

// The process's sound driver.
class Audio {
  public:
    static AudioDriver& driver();
    // Installs a driver (null: back to the null driver). Returns the one installed.
    static AudioDriver& setDriver(std::unique_ptr<AudioDriver> driver);
    // The null driver when it is the one installed, for tests.
    static NullAudioDriver* nullDriver();
};

// A sound emitter on a scene object, in the manner of game engines: a clip, a volume, mute
// and loop switches; one-shots play other clips over it at a volume scale.
class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource();
    AudioSource(const AudioSource& o);
    AudioSource& operator=(const AudioSource&) = delete;
    ~AudioSource() override;

    AudioClip clip;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float v);
    bool mute() const { return mute_; }
    void setMute(bool m);

    void play();
    void stop();
    void playOneShot(const AudioClip& c, float volumeScale = 1.f);
    bool isPlaying() const;
    std::uint64_t voiceId() const { return id_; }

    void start() override;
    void onDisable() override;

  private:
    float effective() const { return mute_ ? 0.f : volume_; }
    float volume_ = 1.f;
    bool mute_ = false;
    std::uint64_t id_;
};

}  // namespace corvel
