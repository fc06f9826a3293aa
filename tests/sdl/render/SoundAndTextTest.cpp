// The synthesised clips and the text renderer: every cue sounds, each differently; market
// texts have their glyphs; unknown pictures fall back once.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/ArtTable.h"
#include "engine/Log.h"
#include "art/ArtRecipes.h"
#include "sdl/ArtPainter.h"
#include "sdl/SoundSynth.h"
#include "sdl/TextRenderer.h"
#include "shell/AudioManager.h"

namespace corvel {
namespace {

// Recipes from the sound table go through the synthesiser to clips judged by level and length,
// rich text goes to surfaces judged by size and colour, and picture entries go through the painter
// to pixels judged by their alpha. No scene or window is built; the tests call these parts
// directly. The sound and art tables are shared by the whole process, so the tests that read them
// load them first and do not depend on the order they run in.
TEST(SoundSynthTest, EveryCueAndTrackHasADistinctAudibleClip) {
    SoundTable::instance().ensureLoaded();
    std::vector<std::string> names = {"MainBGM2", "MainBGM3"};
    for (int i = 0; i < kAudioTypeCount; ++i) names.emplace_back(AudioTypeName(static_cast<AUDIOTYPE>(i)));
    // These names are added to the enum's by hand. A name listed twice would yield one fingerprint
    // for two names and fail the count at the end.
    for (const char* n : {"Good", "Great", "Excellent", "Amazing", "Unbelievable", "Combo1", "Combo5"})
        names.emplace_back(n);
    std::set<std::pair<std::size_t, int>> fingerprints;
    for (const auto& name : names) {
        const auto* recipe = SoundTable::instance().recipe(name);
        ASSERT_NE(recipe, nullptr) << name;
        auto clip = SoundSynth::make(name, *recipe);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(SoundSynth::rms(*clip), 0.01f) << name;
        EXPECT_LE(SoundSynth::peak(*clip), 0.99f) << name;  // no clipping
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        if (name.rfind("MainBGM", 0) == 0) {
            EXPECT_GT(clip->seconds(), 5.f) << name;
            EXPECT_LT(clip->seconds(), 20.f) << name;
        } else {
            EXPECT_LT(clip->seconds(), 2.5f) << name;  // effects are short
        }
        // A fingerprint is the sample count with the RMS in steps of 0.00001: an RMS of 0.25 gives
        // 25000. Clips of equal length must therefore differ in level by about a step to count as
        // different.
        fingerprints.insert({clip->samples.size(), static_cast<int>(SoundSynth::rms(*clip) * 1e5f)});
    }
    EXPECT_EQ(fingerprints.size(), names.size()) << "two cues sound the same";
}

TEST(SoundSynthTest, MalformedRecipesAreRefused) {
    // A top-level array, an empty voice list and voices that are numbers are each refused with an
    // empty result, not an exception.
    EXPECT_FALSE(SoundSynth::make("x", nlohmann::json::array()));
    EXPECT_FALSE(SoundSynth::make("x", nlohmann::json{{"voices", nlohmann::json::array()}}));
    EXPECT_FALSE(SoundSynth::make("x", nlohmann::json{{"voices", {1, 2}}}));
}

TEST(TextRenderTest, MarketTextsHaveTheirGlyphs) {
    TTF_Font* f = FontLibrary::instance().font(true, false, 40);
    ASSERT_NE(f, nullptr) << "DejaVu fonts missing";
    // The cast prints a failing character as its code point, 8369 for the peso sign.
    for (char32_t c : {U'ñ', U'Ñ', U'₱', U'é', U'$'})
        EXPECT_TRUE(TTF_GlyphIsProvided32(f, c)) << static_cast<int>(c);
    Text t;
    t.fontSize = 40;
    t.alignment = TextAnchor::MiddleCenter;
    float bx = 0, by = 0;
    // A long Tagalog line wraps into its box; best fit shrinks it to stay inside.
    const std::string tagalog = "Binabati kita! Nakakuha ka ng ₱50.00 sa Corvel Puzzle ngayong araw";
    // Without best fit only the width is held to the box, with 4 pixels to spare; a height over 80
    // shows that size 40 text took more than one line.
    SDL_Surface* wrapped =
        TextRenderer::render(parseRichText(tagalog, t.color, 40), t, 1.f, 400, 100, bx, by);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_LE(wrapped->w, 404);
    EXPECT_GT(wrapped->h, 80);
    t.bestFit = true;
    t.maxSize = 40;
    t.minSize = 10;
    SDL_Surface* fitted = TextRenderer::render(parseRichText(tagalog, t.color, 40), t, 1.f, 400, 100, bx, by);
    ASSERT_NE(fitted, nullptr);
    EXPECT_LE(fitted->h, 104);
    // The caller owns the surfaces that render returns, so they are freed once their sizes have
    // been read.
    SDL_FreeSurface(wrapped);
    SDL_FreeSurface(fitted);
    // Rich text runs keep their own colours.
    t.bestFit = false;
    SDL_Surface* rich = TextRenderer::render(
        parseRichText("<color=#ff0000>Rp</color> 14.528", Color::white(), 40), t, 1.f, 600, 60, bx, by);
    ASSERT_NE(rich, nullptr);
    bool red = false;
    for (int y = 0; y < rich->h && !red; ++y)
        for (int x = 0; x < rich->w / 4; ++x) {
            // The pitch is in bytes, so it is divided by 4 to step in 32-bit pixels. Alpha is the
            // top byte, then red, then green; the low green limit keeps the white digits from
            // passing as red.
            const auto p = static_cast<const std::uint32_t*>(rich->pixels)[y * rich->pitch / 4 + x];
            if ((p >> 24) > 200 && ((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) < 60) red = true;
        }
    EXPECT_TRUE(red);
    SDL_FreeSurface(rich);
}

// A tab (as the cash-out conditions write it) lays out as a wide space, never as a missing glyph.
TEST(TextRenderTest, ATabIsAWideSpace) {
    Text tab, spaces;
    for (Text* t : {&tab, &spaces}) {
        t->fontSize = 30;
        t->alignment = TextAnchor::MiddleLeft;
    }
    tab.text = "Cash balance reaches 100\t(150 / 300)";
    spaces.text = "Cash balance reaches 100    (150 / 300)";
    // At 2000 wide neither line has to wrap, so the widths compare the tab with exactly four
    // spaces.
    const TextMeasure a = TextRenderer::measure(tab, 2000, 60), b = TextRenderer::measure(spaces, 2000, 60);
    ASSERT_TRUE(a.laidOut);
    EXPECT_EQ(a.lines, 1);
    EXPECT_FLOAT_EQ(a.width, b.width);
}

TEST(ArtTest, EveryPictureIsPaintedAndUnknownNamesFallBackOnce) {
    auto& art = ArtTable::instance();
    art.ensureLoaded();
    installArtRecipes();
    ASSERT_GT(art.size(), 100u);
    for (std::size_t i = 0; i < art.size(); ++i) {
        const ArtEntry& e = art.entry(static_cast<int>(i));
        if (e.guessed) continue;
        EXPECT_TRUE(ArtPainter::knowsRecipe(e.draw)) << e.name;
        const Pixmap pm = ArtPainter::paint(e, 0.25f);
        float alpha = 0;
        // Alpha is the last of each pixel's four values, so the sum stays 0 only for a fully
        // transparent picture.
        for (std::size_t k = 3; k < pm.px.size(); k += 4) alpha += pm.px[k];
        EXPECT_GT(alpha, 0.f) << e.name << " paints nothing";
    }
    // The log position is taken before the first lookup, so only what the two lookups write is
    // counted. The name must be new to the process for the first one to log.
    const std::size_t from = Logger::instance().nextIndex();
    const ArtEntry& a = art.resolve("mystery_coin_thing");
    const ArtEntry& b = art.resolve("mystery_coin_thing");
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.draw, "coin");  // guessed from the words in the name
    EXPECT_EQ(Logger::instance().since(from).size(), 1u);
    // No value becomes -1, so both a refusal and a count of 0 pass.
    EXPECT_FALSE(art.loadText("{\"sprites\":[{\"name\":\"x\"}]}").value_or(-1) > 0);
}

}  // namespace
}  // namespace corvel
