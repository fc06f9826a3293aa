// Every button's label and every banner's word fits its box on one line in all three
// languages: the game's screens built as the game builds them, the texts from the term tables,
// measured with the real fonts and the layout the renderer draws with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game/FeatureWiring.h"
#include "app/game/GameAssembly.h"
#include "app/game/GameReset.h"
#include "app/game/ShellScene.h"
#include "art/ArtRecipes.h"
#include "art/RenderListPoses.h"
#include "engine/ArtTable.h"
#include "engine/Engine.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/RenderList.h"
#include "engine/Selectable.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/LocalizationManager.h"
#include "player/ResConfig.h"
#include "puzzle/GamePlayer.h"
#include "sdl/TextRenderer.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// The tests build the game's screens for one market at a time and check the layout that results.
// SetUp clears the shared game state, names the country and installs the services; only then does
// BuildScreens assemble the scene and run frames, after which texts and boxes can be read. One
// test gathers texts with their boxes and measures them, the other compares screen rectangles.
// Much of the state lives in singletons and statics that outlast a case, so TearDown puts it back.
struct Market {
    const char* country;
    // The language expected to follow from the country; it is compared with the result and never
    // set from here.
    const char* language;
};

// GoogleTest finds this by argument type, so it must stay in Market's namespace; without it
// failures would show the parameter's raw bytes.
void PrintTo(const Market& m, std::ostream* os) {
    *os << m.language;
}

// One text to fit: where it is, what it says and the box it has.
struct Fitting {
    std::string where;
    // Borrowed, not owned: what it points to must stay alive until the text has been measured.
    const Text* text;
    float w, h;
};

// Null is accepted because callers pass a parent, which a top object lacks.
bool HasButton(const GameObject* o) {
    return o && o->getComponent<Button>();
}

// A text on a picture that is a ribbon or a header: a title, not running text.
bool OnBanner(const GameObject& o) {
    // Only the direct parent counts, and its sprite name need only contain one of the words, in
    // lower case.
    const GameObject* p = o.parent();
    const Image* img = p ? p->getComponent<Image>() : nullptr;
    if (!img) return false;
    for (const char* kind : {"title", "ribbon", "header", "banner"})
        if (img->sprite.find(kind) != std::string::npos) return true;
    return false;
}

std::string PathOf(const GameObject& o) {
    std::string path = o.name();
    // The loop stops before the topmost object, whose name is left out: a Label in Btn in Panel
    // under the root gives "Panel/Btn/Label".
    for (const GameObject* p = o.parent(); p && p->parent(); p = p->parent()) path = p->name() + "/" + path;
    return path;
}

class TextFit : public ::testing::TestWithParam<Market> {
  protected:
    void SetUp() override {
        dir_ = testing::FreshFolder("textfit");
        ResetGameState();
        // Each case starts from English, so Tagalog or Indonesian texts can only come from the
        // country set below.
        LocalizationManager::Instance().SetLanguage("English");
        RewardGiftSDK::Instance().isRewardOpen = true;
        Platform::instance().setDataDir(dir_);
        Platform::instance().setCountry(GetParam().country);
        KeyValueStore::open(dir_ / KeyValueStore::kDefaultFileName);
        ArtTable::instance().ensureLoaded();
        installFigurePoses();
        installArtRecipes();
        InstallServices();
        services_.InstallAll();
    }
    void TearDown() override {
        ResetGameState();
        // The store's file lies in dir_, so the store is closed before the folder is removed.
        KeyValueStore::closeShared();
        I18NManager::oldLanguage = -1;
        I18NManager::area = Area::USD;
        LocalizationManager::Instance().SetLanguage("English");
        // With an error code remove_all reports a failed deletion there instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The screens the game builds, in its order, started.
    void BuildScreens() {
        Scene& scene = Engine::instance().scene();
        scene.createObject(ResConfig::kTypeName)->addComponent<ResConfig>();
        BuildShell(scene.root());
        std::string error;
        ASSERT_TRUE(BuildGameScreens(&error)) << error;
        Engine::instance().runFrames(3);
    }

    std::filesystem::path dir_;
    testing::TestServices services_;
};

TEST_P(TextFit, EveryButtonAndBannerFitsItsTextOnOneLine) {
    ASSERT_TRUE(FontLibrary::instance().available()) << "the game's fonts are not installed";
    BuildScreens();
    ASSERT_EQ(LocalizationManager::Instance().CurrentLanguage(), GetParam().language);

    std::vector<Fitting> fittings;
    std::vector<Text*> texts;
    Engine::instance().scene().root().getComponentsInChildren<Text>(texts, true);
    for (Text* t : texts) {
        const GameObject& o = t->gameObject();
        // The button may be on the text's own object or its direct parent; a text nested deeper is
        // not taken as a label.
        const bool label = HasButton(&o) || HasButton(o.parent());
        if (t->text.empty() || (!label && !OnBanner(o))) continue;
        const Rect r = o.localRect();
        fittings.push_back({PathOf(o), t, r.w, r.h});
    }
    // The encouraging banners draw their word on the ribbon of their figure.
    ASSERT_NE(GamePlayer::ins, nullptr);
    const GamePlayer& gp = *GamePlayer::ins;
    std::vector<PosePart> parts;
    std::vector<std::string> captions;
    for (const auto* pool : {&gp.encouragingTips_2, &gp.encouragingTips_3, &gp.continuityEliminateLine})
        for (const EncouragingTips& e : *pool) {
            const std::string caption = GamePlayer::BannerCaption(e.animName);
            // Each pose call adds to the same list, so the parts of this banner are those from the
            // old size onwards.
            const std::size_t first = parts.size();
            SkeletonPoses::installed()->pose("encouraging", e.animName, 0.6f, 1.2f, caption, {}, parts);
            for (std::size_t i = first; i < parts.size(); ++i) {
                if (parts[i].text)
                    fittings.push_back(
                        {"banner " + e.animName, parts[i].text, parts[i].size.x, parts[i].size.y});
            }
            captions.push_back(caption);
        }
    // These minimums keep the test from passing on empty pools or a bare scene, where the loop
    // below would have little or nothing to measure.
    ASSERT_GE(captions.size(), 10u);
    ASSERT_GT(fittings.size(), 20u);

    for (const Fitting& f : fittings) {
        const TextMeasure m = TextRenderer::measure(*f.text, f.w, f.h);
        ASSERT_TRUE(m.laidOut) << f.where;
        const std::string what = f.where + " \"" + f.text->text + "\" at " + std::to_string(m.fontSize) +
                                 " in " + std::to_string(static_cast<int>(f.w)) + " x " +
                                 std::to_string(static_cast<int>(f.h));
        // A text with its own line break is meant to take several lines; it is spared the one-line
        // check but must still fit the box.
        if (f.text->text.find('\n') == std::string::npos) {
            EXPECT_EQ(m.lines, 1) << what;
        }
        // Half a unit is allowed for rounding: in a box 200 wide, 200.5 passes and 200.6 fails.
        EXPECT_LE(m.width, f.w + 0.5f) << what << ": " << m.width << " wide";
        EXPECT_LE(m.height, f.h + 0.5f) << what << ": " << m.height << " high";
    }
}

// The tutorial's skip button, shown on the first screen a new player sees, covers neither the
// butterfly gauge nor the settings button on a 16:9 screen.
TEST_P(TextFit, TheTutorialSkipKeepsClearOfTheGaugeAndTheSettingsButton) {
    BuildScreens();
    Scene& scene = Engine::instance().scene();
    scene.setScreenSize({1080, 1920});
    // The size changed after the screens were built, so a frame runs before the boxes are read.
    Engine::instance().runFrames(1);
    auto box = [&](const char* name) {
        const GameObject* o = scene.find(name);
        EXPECT_NE(o, nullptr) << name;
        // A missing object is recorded as a failure and gives an empty box, so the test goes on
        // without following a null pointer.
        return o ? RenderList::bounds(RenderList::screenTransform(scene) * o->worldMatrix(), o->localRect())
                 : DrawClip{};
    };
    auto apart = [](const DrawClip& a, const DrawClip& b) {
        // A gap on one axis is enough, and touching edges count as apart: x 0..100 clears x
        // 100..200, while 0..101 needs a gap in y.
        return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
    };
    const DrawClip skip = box("TutorialsSkip");
    for (const char* other : {"ButterflyGift", "btn_settings"}) {
        const DrawClip o = box(other);
        EXPECT_TRUE(apart(skip, o)) << other << " at y " << o.y0 << ".." << o.y1 << ", skip at y " << skip.y0
                                    << ".." << skip.y1;
    }
}

// The last argument names each case by its language; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Languages, TextFit,
                         ::testing::Values(Market{"US", "English"}, Market{"PH", "Tagalog"},
                                           Market{"ID", "Indonesian"}),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace corvel::test
