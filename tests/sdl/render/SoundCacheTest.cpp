// Sounds kept for the next start: what one start synthesised the next reads back sample for
// sample; a changed recipe, a damaged file or another build's folder is not used.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "sdl/SoundCache.h"
#include "support/TestFolders.h"

namespace corvel {
namespace {

class SoundCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("sounds");
        recipe_ = nlohmann::json::parse(R"({"voices":[{"wave":"sine","note":69,"d":0.2}]})");
        auto made = SoundSynth::make("Tone", recipe_);
        ASSERT_TRUE(made);
        clip_ = std::move(*made);
        ASSERT_FALSE(clip_.samples.empty());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::filesystem::path only(const std::string& build) const {
        std::filesystem::path file;
        for (const auto& f : std::filesystem::directory_iterator(dir_ / build)) file = f.path();
        return file;
    }
    std::filesystem::path dir_;
    nlohmann::json recipe_;
    PcmClip clip_;
};

TEST_F(SoundCacheTest, TheNextStartReadsBackWhatThisOneSynthesised) {
    SoundCache(dir_, "b1").keep("Tone", recipe_, clip_);
    PcmClip back;
    ASSERT_TRUE(SoundCache(dir_, "b1").load("Tone", recipe_, back));
    EXPECT_EQ(back.samples, clip_.samples);

    // Another clip name or a changed recipe is synthesised, not read.
    nlohmann::json louder = recipe_;
    louder["voices"][0]["vol"] = 0.9;
    EXPECT_FALSE(SoundCache(dir_, "b1").load("Other", recipe_, back));
    EXPECT_FALSE(SoundCache(dir_, "b1").load("Tone", louder, back));
}

TEST_F(SoundCacheTest, ADamagedFileIsNotRead) {
    SoundCache kept(dir_, "b1");
    kept.keep("Tone", recipe_, clip_);
    const auto file = only("b1");
    PcmClip back;
    // Short by one sample, then a byte more than its samples.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 2);
    EXPECT_FALSE(kept.load("Tone", recipe_, back));
    kept.keep("Tone", recipe_, clip_);
    if (std::FILE* f = std::fopen(file.c_str(), "ab")) {
        std::fputc(0, f);
        std::fclose(f);
    }
    EXPECT_FALSE(kept.load("Tone", recipe_, back));
    // A sample count beyond any clip is refused before anything is allocated for it.
    kept.keep("Tone", recipe_, clip_);
    if (std::FILE* f = std::fopen(file.c_str(), "r+b")) {
        std::fseek(f, 4, SEEK_SET);
        for (int i = 0; i < 8; ++i) std::fputc(0x7f, f);
        std::fclose(f);
    }
    EXPECT_FALSE(kept.load("Tone", recipe_, back));
    EXPECT_TRUE(back.samples.empty());
}

TEST_F(SoundCacheTest, AnotherBuildStartsAnewAndClearsTheOldOneAway) {
    SoundCache(dir_, "b1").keep("Tone", recipe_, clip_);
    PcmClip back;
    EXPECT_FALSE(SoundCache(dir_, "b2").load("Tone", recipe_, back));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "b1"));
    EXPECT_FALSE(SoundCache().enabled());
}

}  // namespace
}  // namespace corvel
