/*
 * Connects audio sources to one replaceable driver per thread. Each source holds a voice id and
 * passes it with its requests, so the driver can tell sources apart. The default driver makes no
 * sound and records the requests as events, which lets code run and be checked without audio
 * output.
 */
#include "engine/Audio.h"

#include <algorithm>

namespace corvel {
namespace {
// Sources may outlive the driver at process exit (scenes held in statics); they then stay quiet.
thread_local bool driverGone = false;
struct DriverSlot {
    std::unique_ptr<AudioDriver> driver = std::make_unique<NullAudioDriver>();
    // The destructor body runs before the member is destroyed, so the flag is already set when the
    // driver goes away.
    ~DriverSlot() { driverGone = true; }
};
std::unique_ptr<AudioDriver>& slot() {
    thread_local DriverSlot s;
    return s.driver;
}
std::uint64_t nextVoiceId() {
    thread_local std::uint64_t next = 1;
    return next++;
}
}  // namespace

void NullAudioDriver::play(std::uint64_t source, const AudioClip& clip, float volume, bool loop) {
    events_.push_back({Event::Play, source, clip.name, volume, loop});
    // A source is listed once however often it is played, so a single stop clears it, though each
    // play is still recorded.
    if (std::find(playing_.begin(), playing_.end(), source) == playing_.end()) playing_.push_back(source);
}

void NullAudioDriver::playOneShot(std::uint64_t source, const AudioClip& clip, float volume, float scale) {
    // One-shots do not make the source count as playing. The recorded volume is the product: 0.5
    // with scale 0.4 gives 0.2.
    events_.push_back({Event::OneShot, source, clip.name, volume * scale, false});
}

void NullAudioDriver::stop(std::uint64_t source) {
    events_.push_back({Event::Stop, source, {}, 0, false});
    std::erase(playing_, source);
}

void NullAudioDriver::setVolume(std::uint64_t source, float volume) {
    events_.push_back({Event::Volume, source, {}, volume, false});
}

bool NullAudioDriver::isPlaying(std::uint64_t source) const {
    return std::find(playing_.begin(), playing_.end(), source) != playing_.end();
}

AudioDriver& Audio::driver() {
    return *slot();
}

AudioDriver& Audio::setDriver(std::unique_ptr<AudioDriver> driver) {
    // A null argument installs the silent driver, so the slot is not left empty and driver() can
    // dereference it.
    slot() = driver ? std::move(driver) : std::make_unique<NullAudioDriver>();
    return *slot();
}

// Returns null while another kind of driver is installed.
NullAudioDriver* Audio::nullDriver() {
    return dynamic_cast<NullAudioDriver*>(slot().get());
}

AudioSource::AudioSource() : id_(nextVoiceId()) {}

// A copy takes the settings but gets its own voice id; with a shared id, stopping or destroying
// one would silence the other.
AudioSource::AudioSource(const AudioSource& o)
    : ComponentOf<AudioSource>(o),
      clip(o.clip),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      volume_(o.volume_),
      mute_(o.mute_),
      id_(nextVoiceId()) {}

AudioSource::~AudioSource() {
    // The flag is a plain thread-local bool and can still be read after the driver's slot is
    // destroyed.
    if (!driverGone) Audio::driver().stop(id_);
}

void AudioSource::setVolume(float v) {
    volume_ = std::clamp(v, 0.f, 1.f);
    // Sent at once, so a voice already playing changes too.
    Audio::driver().setVolume(id_, effective());
}

void AudioSource::setMute(bool m) {
    mute_ = m;
    Audio::driver().setVolume(id_, effective());
}

void AudioSource::play() {
    // With no clip nothing is sent, and a sound already playing goes on.
    if (clip.empty()) return;
    Audio::driver().play(id_, clip, effective(), loop);
}

void AudioSource::stop() {
    Audio::driver().stop(id_);
}

void AudioSource::playOneShot(const AudioClip& c, float volumeScale) {
    if (c.empty()) return;
    // The scale is held to 0 to 1, so a one-shot can be quieter than the source's own level but
    // not louder.
    Audio::driver().playOneShot(id_, c, effective(), std::clamp(volumeScale, 0.f, 1.f));
}

bool AudioSource::isPlaying() const {
    return Audio::driver().isPlaying(id_);
}

void AudioSource::start() {
    if (playOnAwake) play();
}

// A looping clip would otherwise go on sounding after its component is disabled.
void AudioSource::onDisable() {
    stop();
}

}  // namespace corvel
