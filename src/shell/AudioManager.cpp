/*
 * Builds the game's audio object and routes cues to its channels. Build assembles the object while
 * inactive; on waking, awake caches the channels and gathers the scene's other sources, and start
 * then applies the player's mute and volume settings to both groups. PlayAudio sends a cue to the
 * music source, to a channel of its own or to the shared effects channel. Stopping the music only
 * starts a fade, which update carries through over the following frames.
 */
#include "shell/AudioManager.h"

#include <algorithm>

#include "engine/Engine.h"

#include "engine/SharedInstance.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "player/UserData.h"
#include "util/Math.h"

namespace corvel {
namespace {

// Indexed by the value of AUDIOTYPE, so the order must match the enum: entry 25 is "TurnplateWin".
// Build also uses these names as clip names.
constexpr const char* kNames[kAudioTypeCount] = {
    "MainBGM",        "ButtonClick",          "CollectButtonClick", "EliminateLine",    "Fireworks",
    "BlockPlace",     "GameOver_Grayscale",   "GameOver",           "NewScore",         "ShowGiftBox",
    "ShowFlyGiftBox", "OpenGiftBox",          "InGiftBox",          "LoadingOver",      "NoToolsButtonClick",
    "Restart",        "CancelSelectedObject", "CountDown",          "Revive",           "AddMoney",
    "AddCoin",        "CollectBox_collect",   "CollectBox_open",    "DestroyLightSpot", "MoreCoins",
    "TurnplateWin",   "TurnplateError",
};
constexpr float kMusicFade = 1.f;
constexpr double kCoinGate = 0.05;

}  // namespace

// A value outside the enum gives an empty string instead of a read past the table.
const char* AudioTypeName(AUDIOTYPE t) {
    const int i = static_cast<int>(t);
    return i >= 0 && i < kAudioTypeCount ? kNames[i] : "";
}

std::optional<AUDIOTYPE> ParseAudioType(std::string_view name) {
    for (int i = 0; i < kAudioTypeCount; ++i)
        if (name == kNames[i]) return static_cast<AUDIOTYPE>(i);
    return std::nullopt;
}

GameObject* AudioManager::Build(GameObject* parent) {
    Scene& scene = Engine::instance().scene();
    GameObject* o = scene.createObject("AudioManager", parent);
    o->setActive(false);  // channels first, so the manager finds them when it wakes
    auto* music = o->addComponent<AudioSource>();
    music->loop = true;
    for (const char* name : {"NewScore", "EliminateLine", "GameOver", "Effects", "turnplateWin"}) {
        GameObject* ch = scene.createObject(name, o);
        auto* src = ch->addComponent<AudioSource>();
        const std::string n = name;
        // These channels hold a clip of their own because play() takes none. "Effects" stays
        // without one, since each one-shot brings its clip.
        if (n == "NewScore" || n == "GameOver" || n == "EliminateLine") src->clip = {n};
        if (n == "turnplateWin") src->clip = {"TurnplateWin"};
    }
    auto* am = o->addComponent<AudioManager>();
    am->MainBGM = {"MainBGM"};
    am->MainBGM2 = {"MainBGM2"};
    am->MainBGM3 = {"MainBGM3"};
    // Slot 0 stays empty: the music cue picks from the three track members instead.
    for (int i = 1; i < kAudioTypeCount; ++i) am->clips[static_cast<std::size_t>(i)] = {kNames[i]};
    o->setActive(true);
    return o;
}

// Null when no child has the name or it has no source. A match on the manager itself is refused,
// since that would hand out the music source as an effect channel.
AudioSource* AudioManager::channel(const std::string& name) const {
    GameObject* c = gameObject().findDeep(name);
    return c && c != &gameObject() ? c->getComponent<AudioSource>() : nullptr;
}

// Without a music source this stops early, leaving the channels null and the sound list empty. The
// play and stop methods test for that and do nothing.
void AudioManager::awake() {
    ClaimSharedInstance(ins, this);
    musicAudioSource = gameObject().getComponent<AudioSource>();
    if (!musicAudioSource) {
        Debug::LogError("不存在AudioSource组件");
        return;
    }
    newScore_ = channel("NewScore");
    eliminateLine_ = channel("EliminateLine");
    gameOver_ = channel("GameOver");
    effects_ = channel("Effects");
    turnplateWin_ = channel("turnplateWin");
    // Every source in the scene now, the music channel aside; later ones keep their own settings.
    std::vector<AudioSource*> all;
    gameObject().scene().root().getComponentsInChildren<AudioSource>(all, true);
    for (AudioSource* s : all)
        if (s != musicAudioSource) {
            soundAudioSoures.push_back(s);
            // Kept in step with soundAudioSoures: the reference at index i tells whether the raw
            // pointer at i may still be used.
            soundRefs_.emplace_back(&s->gameObject());
        }
}

template <typename F>
void AudioManager::forEachSound(F&& fn) {
    for (std::size_t i = 0; i < soundAudioSoures.size(); ++i)
        if (i >= soundRefs_.size() || soundRefs_[i]) fn(*soundAudioSoures[i]);
}

void AudioManager::start() {
    // The player's choices apply from launch, not only once the settings panel has opened.
    SetAudioMusic(UserData::MusicMute());
    SetAudioSound(UserData::SoundMute());
    // A muted setting also gets volume 0, whatever level the player has saved.
    SetMusicVolume(UserData::MusicMute() ? 0.f : UserData::MusicValue());
    SetSoundVolume(UserData::SoundMute() ? 0.f : UserData::SoundValue());
}

void AudioManager::onDestroy() {
    // The timer callbacks hold a pointer to a flag inside this component, so none may stay pending
    // after it goes.
    for (auto id : timers_) Engine::instance().timers().Cancel(id);
    timers_.clear();
    ReleaseSharedInstance(ins, this);
}

void AudioManager::update(float dt) {
    if (fadeLeft_ <= 0 || !musicAudioSource) return;
    // The fade runs on real time so a paused game still ends it.
    const float step = Engine::instance().time().unscaledDeltaTime();
    (void)dt;
    fadeLeft_ = std::max(0.f, fadeLeft_ - step);
    // Linear in the time left: from a volume of 0.8 with 0.25 s of the 1 s fade remaining, this
    // sets 0.2.
    musicAudioSource->setVolume(fadeFrom_ * (fadeLeft_ / kMusicFade));
    if (fadeLeft_ <= 0) {
        musicAudioSource->stop();
        musicAudioSource->setVolume(1.f);
    }
}

// Closes the flag and has a timer reopen it after kCoinGate, so a burst of coins makes one sound
// per interval. The callback checks that the object still exists before it writes through the raw
// pointer.
void AudioManager::gate(bool& flag) {
    flag = false;
    bool* f = &flag;
    ObjectRef self(&gameObject());
    timers_.push_back(Engine::instance().timers().Register(kCoinGate, [f, self] {
        if (self) *f = true;
    }));
    // Finished ids are swept out only once the list passes 64, which bounds its growth without a
    // scan on each cue.
    if (timers_.size() > 64)
        std::erase_if(timers_, [](auto id) { return !Engine::instance().timers().IsPending(id); });
}

// The cue indexes clips unchecked, so it must be a real enum value.
void AudioManager::PlayAudio(AUDIOTYPE cue) {
    const AudioClip& clip = clips[static_cast<std::size_t>(cue)];
    switch (cue) {
        case AUDIOTYPE::MainBGM: {
            if (!musicAudioSource) return;
            const int r = Math::Random(0, 2);
            const AudioClip& track = r == 0 ? MainBGM : r == 1 ? MainBGM2 : MainBGM3;
            // Returning here leaves the current music alone, including a fade already under way.
            if (track.empty()) return;
            fadeLeft_ = 0;  // a restart during a fade-out keeps the new music
            musicAudioSource->clip = track;
            musicAudioSource->loop = true;
            musicAudioSource->setVolume(1.f);
            musicAudioSource->play();
            return;
        }
        case AUDIOTYPE::GameOver:
            PlayGameOver();
            return;
        case AUDIOTYPE::NewScore:
            PlayNewScore();
            return;
        case AUDIOTYPE::TurnplateWin:
            // Played on its own channel so that StopAudio can cut it without touching other
            // effects.
            if (turnplateWin_ && !clip.empty()) turnplateWin_->playOneShot(clip, 1.f);
            return;
        case AUDIOTYPE::AddMoney:
            // While the gate is closed the cue is dropped, not queued.
            if (!canPlayAddMoneyAudio) return;
            gate(canPlayAddMoneyAudio);
            break;
        case AUDIOTYPE::AddCoin:
            if (!canPlayAddCoinAudio) return;
            gate(canPlayAddCoinAudio);
            break;
        default:
            break;
    }
    PlayAudio(clip);
}

void AudioManager::PlayAudio(const AudioClip& clip) {
    if (clip.empty() || !effects_) return;
    effects_->playOneShot(clip);
}

void AudioManager::PlayAudioNamed(const std::string& name) {
    // A known name goes through the cue switch, so the coin gates and separate channels apply to
    // it as well.
    if (auto cue = ParseAudioType(name)) {
        PlayAudio(*cue);
        return;
    }
    PlayAudio(AudioClip{name});
}

// Acts on the music and TurnplateWin only; other cues are ignored here. Game over and new score
// have their own stop methods.
void AudioManager::StopAudio(AUDIOTYPE cue) {
    if (cue == AUDIOTYPE::MainBGM) {
        // A second stop during a fade must not restart it: it would take the already lowered
        // volume as the starting point and run for another full second.
        if (!musicAudioSource || fadeLeft_ > 0) return;
        fadeFrom_ = musicAudioSource->volume();
        fadeLeft_ = kMusicFade;
    } else if (cue == AUDIOTYPE::TurnplateWin) {
        if (turnplateWin_) turnplateWin_->stop();
    }
}

void AudioManager::PlayGameOver() {
    if (gameOver_) gameOver_->play();
}
void AudioManager::StopGameOver() {
    if (gameOver_) gameOver_->stop();
}
void AudioManager::PlayNewScore() {
    if (newScore_) newScore_->play();
}
void AudioManager::StopNewScore() {
    if (newScore_) newScore_->stop();
}

void AudioManager::SetAudioMusic(bool mute) {
    if (!musicAudioSource) {
        Debug::Log("音乐组件不存在");
        return;
    }
    musicAudioSource->setMute(mute);
}

void AudioManager::SetMusicVolume(float volume) {
    if (!musicAudioSource) {
        Debug::Log("音乐组件不存在");
        return;
    }
    musicAudioSource->setVolume(volume);
}

void AudioManager::SetAudioSound(bool mute) {
    if (soundAudioSoures.empty()) {
        Debug::Log("音效组件不存在");
        return;
    }
    // Reaches each surviving source that awake found anywhere in the scene, not just this object's
    // channels.
    forEachSound([mute](AudioSource& s) { s.setMute(mute); });
}

void AudioManager::SetSoundVolume(float volume) {
    if (soundAudioSoures.empty()) {
        Debug::Log("音效组件不存在");
        return;
    }
    forEachSound([volume](AudioSource& s) { s.setVolume(volume); });
}

}  // namespace corvel
