// The cue table, the music and its fade, the coin-sound gate and the settings panel, on the
// null sound driver (which records what it was asked to play).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Selectable.h"
#include "player/record/RecordFixture.h"
#include "shell/AudioManager.h"
#include "shell/M_VibrationManager.h"
#include "shell/Settings.h"

namespace corvel::test {
namespace {

using Event = NullAudioDriver::Event;

// The tests read what the manager did from the recorded events, not from its inner state alone.
// The engine, the driver and the vibration hooks are shared by the whole process, so both SetUp
// and TearDown reset the engine around each test.
class AudioTest : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        Engine::reset();
        Audio::setDriver(nullptr);
        // Taken after setDriver(nullptr), because the tests look at the driver through this plain
        // pointer and do not own it.
        driver_ = Audio::nullDriver();
    }
    void TearDown() override {
        Engine::reset();
        RecordTest::TearDown();
    }
    // One frame runs so that the manager has started, then the events of the start-up are dropped
    // and counts begin at zero. Stored settings that a test wants applied at launch must be
    // written before this call.
    AudioManager& Start() {
        AudioManager::Build();
        Engine::instance().runFrames(1);
        driver_->clearEvents();
        return *AudioManager::ins;
    }
    // Counts from the last clearEvents(), so repeated checks in one test are cumulative: a second
    // coin sound makes the result 2, not 1.
    int OneShots(const std::string& clip) const {
        return static_cast<int>(
            std::count_if(driver_->events().begin(), driver_->events().end(),
                          [&](const Event& e) { return e.kind == Event::OneShot && e.clip == clip; }));
    }
    // Searches from the newest event backwards. The pointer leads into the driver's own list, so
    // read it before more sounds are played; it is null when nothing has been started.
    const Event* LastPlay() const {
        for (auto it = driver_->events().rbegin(); it != driver_->events().rend(); ++it)
            if (it->kind == Event::Play) return &*it;
        return nullptr;
    }
    NullAudioDriver* driver_ = nullptr;
};

TEST_F(AudioTest, EveryCueHasItsNameAndClip) {
    AudioManager& am = Start();
    for (int i = 0; i < kAudioTypeCount; ++i) {
        const auto cue = static_cast<AUDIOTYPE>(i);
        ASSERT_EQ(ParseAudioType(AudioTypeName(cue)), cue);
        // clips is indexed by the cue's number, so its order has to follow the enum. Cue 0 takes
        // part in the name round trip but its clip entry is not compared.
        if (i > 0) {
            EXPECT_EQ(am.clips[static_cast<std::size_t>(i)].name, AudioTypeName(cue));
        }
    }
    // An unknown name gives an empty result instead of some default cue.
    EXPECT_FALSE(ParseAudioType("NoSuchCue"));
    // An effect cue is a one-shot on the effects channel; long ones play their channels.
    am.PlayAudio(AUDIOTYPE::BlockPlace);
    EXPECT_EQ(driver_->events().back().source, am.channel("Effects")->voiceId());
    EXPECT_EQ(OneShots("BlockPlace"), 1);
    am.PlayAudio(AUDIOTYPE::GameOver);
    EXPECT_TRUE(am.channel("GameOver")->isPlaying());
    am.StopGameOver();
    EXPECT_FALSE(am.channel("GameOver")->isPlaying());
    am.PlayAudio(AUDIOTYPE::TurnplateWin);
    EXPECT_EQ(driver_->events().back().source, am.channel("turnplateWin")->voiceId());
    // Banner sounds are clips by name.
    am.PlayAudioNamed("Great");
    EXPECT_EQ(OneShots("Great"), 1);
}

TEST_F(AudioTest, CoinAndCashSoundsPlayOncePerTwentiethOfASecond) {
    AudioManager& am = Start();
    am.PlayAudio(AUDIOTYPE::AddCoin);
    am.PlayAudio(AUDIOTYPE::AddCoin);
    // No time passes between these three calls. The second AddCoin is swallowed while AddMoney
    // still sounds, which shows that each cue has its own gate.
    am.PlayAudio(AUDIOTYPE::AddMoney);
    EXPECT_EQ(OneShots("AddCoin"), 1);
    EXPECT_EQ(OneShots("AddMoney"), 1);
    // 0.06 s is just past the twentieth of a second (0.05 s), so the next coin sound gets through
    // and the count goes from 1 to 2.
    Engine::instance().advance(0.06);
    am.PlayAudio(AUDIOTYPE::AddCoin);
    EXPECT_EQ(OneShots("AddCoin"), 2);
}

TEST_F(AudioTest, MusicIsOneOfThreeTracksAtFullVolumeAndFadesOut) {
    AudioManager& am = Start();
    std::set<std::string> tracks;
    // If the three tracks are equally likely, 40 draws miss a given one with a chance of (2/3)^40,
    // about 1 in 10 million.
    for (int i = 0; i < 40; ++i) {
        am.PlayAudio(AUDIOTYPE::MainBGM);
        ASSERT_NE(LastPlay(), nullptr);
        tracks.insert(LastPlay()->clip);
        EXPECT_TRUE(LastPlay()->loop);
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"MainBGM", "MainBGM2", "MainBGM3"}));
    am.SetMusicVolume(0.3f);
    am.PlayAudio(AUDIOTYPE::MainBGM);
    // Starting the music puts the source back to 1, whatever SetMusicVolume set before.
    EXPECT_FLOAT_EQ(am.musicAudioSource->volume(), 1.f);
    am.StopAudio(AUDIOTYPE::MainBGM);
    // Stopping the music begins a fade of about one second: half the volume is left after 0.5 s,
    // with 0.05 allowed for the frame steps. After 1.1 s the source has stopped and its volume is
    // 1 again, ready for the next start.
    Engine::instance().advance(0.5);
    EXPECT_NEAR(am.musicAudioSource->volume(), 0.5f, 0.05f);
    EXPECT_TRUE(am.musicAudioSource->isPlaying());
    Engine::instance().advance(0.6);
    EXPECT_FALSE(am.musicAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(am.musicAudioSource->volume(), 1.f);
    // Music started again during a fade keeps playing.
    am.PlayAudio(AUDIOTYPE::MainBGM);
    am.StopAudio(AUDIOTYPE::MainBGM);
    Engine::instance().advance(0.3);
    am.PlayAudio(AUDIOTYPE::MainBGM);
    // Far beyond the end of the fade begun above, so a fade that was still running would have
    // stopped the new music by now.
    Engine::instance().advance(1.5);
    EXPECT_TRUE(am.musicAudioSource->isPlaying());
}

TEST_F(AudioTest, SettingsKeepTheVolumeToComeBackTo) {
    Start();
    Gameplay::Settings* s = Gameplay::Settings::Build();
    s->Show();
    Engine::instance().runFrames(1);
    AudioManager& am = *AudioManager::ins;
    s->soundSlider->setValue(0.7f);
    EXPECT_FLOAT_EQ(UserData::SoundValue(), 0.7f);
    EXPECT_FLOAT_EQ(am.channel("Effects")->volume(), 0.7f);
    s->soundToggle->setIsOn(true);  // mute
    EXPECT_FLOAT_EQ(s->soundSlider->value(), 0.f);
    // Muting moves the slider to 0, but that move must not be stored as a volume: the kept 0.7 is
    // what unmuting puts back on the slider.
    EXPECT_FLOAT_EQ(UserData::SoundValue(), 0.7f);
    EXPECT_TRUE(UserData::SoundMute());
    EXPECT_TRUE(am.channel("Effects")->mute());
    s->soundToggle->setIsOn(false);
    EXPECT_FLOAT_EQ(s->soundSlider->value(), 0.7f);
    EXPECT_FALSE(am.channel("Effects")->mute());
    // Dragging the music slider to 0 mutes the music.
    s->musicSlider->setValue(0.f);
    EXPECT_TRUE(s->musicToggle->isOn());
    EXPECT_TRUE(UserData::MusicMute());
    EXPECT_TRUE(am.musicAudioSource->mute());
}

TEST_F(AudioTest, StoredChoicesApplyAtLaunchAndMissingChannelsAreReported) {
    UserData::MusicMute(true);
    UserData::SoundValue(0.4f);
    AudioManager& am = Start();
    EXPECT_TRUE(am.musicAudioSource->mute());
    EXPECT_FLOAT_EQ(am.channel("Effects")->volume(), 0.4f);
    // A manager without its own source finds nothing and says so.
    Engine::reset();
    // Taken before the component is added, so messages from its start are searched too.
    const std::size_t from = Logger::instance().nextIndex();
    GameObject* bare = Engine::instance().scene().createObject("Bare");
    auto* lone = bare->addComponent<AudioManager>();
    Engine::instance().runFrames(1);
    lone->SetMusicVolume(0.5f);
    lone->SetSoundVolume(0.5f);
    lone->PlayAudio(AUDIOTYPE::ButtonClick);
    std::string log;
    for (auto& e : Logger::instance().since(from)) log += e.text + "\n";
    // The three messages say that there is no AudioSource component, that the music component does
    // not exist and that the sound-effect component does not exist.
    EXPECT_NE(log.find("不存在AudioSource组件"), std::string::npos);
    EXPECT_NE(log.find("音乐组件不存在"), std::string::npos);
    EXPECT_NE(log.find("音效组件不存在"), std::string::npos);
}

TEST_F(AudioTest, VibrationWithoutAVibratorIsANoOp) {
    M_VibrationManager::Destroy();
    M_VibrationManager::deviceVibrator = nullptr;
    EXPECT_FALSE(M_VibrationManager::Instance().hasVibrator());
    M_VibrationManager::Instance().Vibrate(1);
    // The count goes up even though no device vibrated.
    EXPECT_EQ(M_VibrationManager::Instance().vibrations(), 1);
    long got = 0;
    // The old instance goes before the hook changes, so the next Instance() is created with the
    // new hook in place.
    M_VibrationManager::Destroy();
    M_VibrationManager::deviceVibrator = [&got](long ms) { got = ms; };
    M_VibrationManager::Instance().Vibrate(1);
    EXPECT_EQ(got, 1);
    M_VibrationManager::Destroy();
    // The hook held a reference to the local got, so it must not outlive this test.
    M_VibrationManager::deviceVibrator = nullptr;
}

}  // namespace
}  // namespace corvel::test
