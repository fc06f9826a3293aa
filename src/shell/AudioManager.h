#pragma once
// Every sound of the game, played from one table of cues: the music channel, effects as
// one-shots on the "Effects" channel, and a few long effects on channels of their own.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio.h"
#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/TimerService.h"

namespace corvel {

class GameObject;

enum class AUDIOTYPE {
    MainBGM = 0,
    ButtonClick = 1,
    CollectButtonClick = 2,
    EliminateLine = 3,
    Fireworks = 4,
    BlockPlace = 5,
    GameOver_Grayscale = 6,
    GameOver = 7,
    NewScore = 8,
    ShowGiftBox = 9,
    ShowFlyGiftBox = 10,
    OpenGiftBox = 11,
    InGiftBox = 12,
    LoadingOver = 13,
    NoToolsButtonClick = 14,
    Restart = 15,
    CancelSelectedObject = 16,
    CountDown = 17,
    Revive = 18,
    AddMoney = 19,
    AddCoin = 20,
    CollectBox_collect = 21,
    CollectBox_open = 22,
    DestroyLightSpot = 23,
    MoreCoins = 24,
    TurnplateWin = 25,
    TurnplateError = 26,
};
constexpr int kAudioTypeCount = 27;

const char* AudioTypeName(AUDIOTYPE t);
std::optional<AUDIOTYPE> ParseAudioType(std::string_view name);

class AudioManager : public Component {
  public:
    static inline GameValue<AudioManager*> ins;

    // Music tracks and one clip per effect cue (indexed by the cue), set in the scene.
    AudioClip MainBGM, MainBGM2, MainBGM3;
    std::array<AudioClip, kAudioTypeCount> clips{};

    bool canPlayAddMoneyAudio = true;
    bool canPlayAddCoinAudio = true;
    AudioSource* musicAudioSource = nullptr;
    std::vector<AudioSource*> soundAudioSoures;

    // The manager's object with its channels and clips, ready to add to the scene.
    static GameObject* Build(GameObject* parent = nullptr);

    void PlayAudio(AUDIOTYPE cue);
    void PlayAudio(const AudioClip& clip);
    // A cue by its name in the table; any other name plays the clip of that name as an
    // effect (the encouraging banners' sounds).
    void PlayAudioNamed(const std::string& name);
    void StopAudio(AUDIOTYPE cue);
    void PlayGameOver();
    void StopGameOver();
    void PlayNewScore();
    void StopNewScore();
    void SetAudioMusic(bool mute);
    void SetMusicVolume(float volume);
    void SetAudioSound(bool mute);
    void SetSoundVolume(float volume);

    AudioSource* channel(const std::string& name) const;
    bool musicFading() const { return fadeLeft_ > 0; }

    void awake() override;
    void start() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    void gate(bool& flag);
    template <typename F>
    void forEachSound(F&& fn);
    std::vector<ObjectRef> soundRefs_;  // the owners, so a destroyed source is skipped
    AudioSource* newScore_ = nullptr;
    AudioSource* eliminateLine_ = nullptr;
    AudioSource* gameOver_ = nullptr;
    AudioSource* effects_ = nullptr;
    AudioSource* turnplateWin_ = nullptr;
    float fadeLeft_ = 0, fadeFrom_ = 1;
    std::vector<TimerService::Id> timers_;
};

}  // namespace corvel
