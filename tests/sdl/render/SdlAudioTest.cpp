// The mixer driver: a clip not synthesised yet starts at the next frame's start, so the frame
// that asked for it is not held up; one made already starts at once; a stop in between cancels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Audio.h"
#include "sdl/SdlAudio.h"

namespace corvel {
namespace {

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!InstallSdlAudio()) GTEST_SKIP() << "no dummy sound device";
    }
    void TearDown() override { ShutdownSdlAudio(); }
};

TEST_F(SdlAudioTest, ANewClipStartsAtTheNextFrameAndAMadeOneAtOnce) {
    AudioDriver& mixer = Audio::driver();
    const AudioClip click{"ButtonClick"}, coin{"AddCoin"};
    mixer.play(1, click, 1.f, true);
    EXPECT_TRUE(mixer.isPlaying(1));
    EXPECT_EQ(mixer.clipLength(click), 0.f);  // not synthesised in the frame that asked
    mixer.play(2, coin, 1.f, true);
    mixer.stop(2);
    EXPECT_FALSE(mixer.isPlaying(2));

    StartPendingSdlAudio();
    EXPECT_GT(mixer.clipLength(click), 0.f);
    EXPECT_TRUE(mixer.isPlaying(1));
    EXPECT_EQ(mixer.clipLength(coin), 0.f);  // stopped before it was made: never made
    EXPECT_FALSE(mixer.isPlaying(2));

    // Made already: a second source plays it without waiting for a frame.
    mixer.play(3, click, 1.f, true);
    EXPECT_TRUE(mixer.isPlaying(3));
    mixer.stop(1);
    mixer.stop(3);
    EXPECT_FALSE(mixer.isPlaying(1));
    EXPECT_FALSE(mixer.isPlaying(3));
}

}  // namespace
}  // namespace corvel
