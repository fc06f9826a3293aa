// The board's small visual components and the fox mascot, on the headless engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "puzzle/CellSmoke.h"
#include "util/Come_up.h"
#include "puzzle/DestroyAddMoney.h"
#include "puzzle/DestroyQuedrel.h"
#include "puzzle/FoxController.h"
#include "puzzle/FoxHead.h"
#include "util/LightRotate.h"

namespace corvel {
namespace {

// Each test begins on a reset engine with the random generator seeded to 99, so anything drawn at
// random repeats from run to run. Time moves only when a test calls advance or runFrames, which is
// what lets the tests check positions at exact moments.
class EffectsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::reset();
        Platform::instance().rng().seed(99);
    }
    void TearDown() override {
        Engine::reset();
        // The area is a static that Engine::reset is not relied on to restore; left at another
        // market, it would change the currency text in later tests.
        I18NManager::area = Area::USD;
    }
    Engine& engine() { return Engine::instance(); }
    GameObject* make(const char* name) { return engine().scene().createObject(name); }
};

TEST_F(EffectsTest, SmokePlaysOnceAndHidesAfterHalfASecondEvenWhenReplayed) {
    GameObject* cell = make("Block_0_0");
    GameObject* smokeObj = engine().scene().createObject("CellSmoke", cell);
    smokeObj->setActive(false);
    CellSmoke::PlayOn(*cell);
    // The test attaches no animation itself, so PlayOn has to have supplied it as well as shown
    // the object.
    auto* anim = smokeObj->getComponent<SkeletonAnimation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->currentName(), "fangzhi_yanwu");
    engine().advance(0.3);
    CellSmoke::PlayOn(*cell);  // a second landing restarts the wait
    engine().advance(0.35);
    // This is 0.65 s after the first landing but only 0.35 s after the second, so a wait that was
    // not restarted would have hidden the smoke already. The next 0.2 s brings the second wait to
    // 0.55 s, past its half second.
    EXPECT_TRUE(smokeObj->activeSelf());
    engine().advance(0.2);
    EXPECT_FALSE(smokeObj->activeSelf());
}

TEST_F(EffectsTest, CashTextRisesInTheMarketCurrencyAndHides) {
    struct Case {
        Area area;
        int amount;
        const char* text;
    } cases[] = {{Area::USD, 3, "+$3"}, {Area::PHP, 2, "+Php97"}, {Area::ID, 1, "+Rp14,528"}};
    // The amount is converted, not just given another sign: 2 becomes Php97, and 1 becomes
    // Rp14,528 with a thousands separator.
    for (const auto& c : cases) {
        I18NManager::area = c.area;
        EXPECT_EQ(DestroyAddMoney::MoneyText(c.amount), c.text);
    }
    // The loop ends on Area::ID, so the market is set back before the text is shown.
    I18NManager::area = Area::USD;
    DestroyAddMoney* d = DestroyAddMoney::ShowAt(nullptr, {100, 200}, 3);
    ASSERT_NE(d, nullptr);
    const float y0 = d->gameObject().worldPosition().y;
    engine().advance(1.5);
    EXPECT_NEAR(d->gameObject().worldPosition().y - y0, 15.f, 1.f);  // 10 units a second
    EXPECT_LT(d->destroyAddMoneyTxt->color.a, 0.6f);                 // fading after the first second
    engine().advance(0.6);
    // Now 2.1 s in. The component is still read here, so the text must be hidden by then, not
    // destroyed.
    EXPECT_FALSE(d->gameObject().activeInHierarchy());
}

TEST_F(EffectsTest, RisingTurningAndShrinkingDecorations) {
    GameObject* up = make("Up");
    // Switched off while the component is added, so the rise starts from the later activation: 5
    // units after 0.5 s, hidden by 1.1 s.
    up->setActive(false);
    up->addComponent<Come_up>();
    up->setActive(true);
    engine().advance(0.5);
    EXPECT_NEAR(up->localPosition().y, 5.f, 0.5f);
    engine().advance(0.6);
    EXPECT_FALSE(up->activeSelf());

    GameObject* light = make("Light");
    GameObject* child = engine().scene().createObject("Child", light);
    auto* lr = light->addComponent<LightRotate>();
    lr->childTf = child;
    engine().advance(1.0);
    EXPECT_NEAR(light->localRotation(), 10.f, 0.5f);
    // The child's angle is relative to the light, so turning -20 against the parent's 10 leaves it
    // at about -10 in the scene.
    EXPECT_NEAR(child->localRotation(), -20.f, 1.f);

    GameObject* gone = make("Gone");
    gone->addComponent<DestroyQuedrel>();
    engine().advance(0.25);
    EXPECT_LT(gone->localScale().x, 1.f);
    // Taken while the object still exists; the raw pointer must not be read once the object is
    // destroyed, but the reference then tests false.
    ObjectRef ref(gone);
    engine().advance(0.4);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, FoxHeadWobblesWithinFiveDegreesAndRestsWhenDisabled) {
    GameObject* head = make("FoxHead");
    head->addComponent<FoxHead>();
    float lo = 0, hi = 0;
    // 300 single frames, 5 s at 60 a second, because one long advance would miss the peaks between
    // its ends.
    for (int i = 0; i < 60 * 5; ++i) {
        engine().runFrames(1);
        lo = std::min(lo, head->localRotation());
        hi = std::max(hi, head->localRotation());
    }
    EXPECT_NEAR(hi, 5.f, 0.2f);
    EXPECT_NEAR(lo, -5.f, 0.2f);
    // 0.2 + 10 x 0.4 + 0.2 s of motion, then a 2.5 s rest at 0.
    engine().advance(4.4 + 2.5 + 4.4 - 5.0 + 0.5);
    // The clock stands at 5.0 + 6.8 = 11.8 s, inside the second rest, which runs from 11.3 to 13.8
    // s.
    head->setActive(false);
    EXPECT_FLOAT_EQ(head->localRotation(), 0.f);
}

TEST_F(EffectsTest, FoxWalksInOnTheLoadingScreenAndStrollsOnThePlayScreen) {
    FoxController* fox = FoxController::Build(nullptr);
    engine().runFrames(1);
    fox->LoadingAni();
    EXPECT_EQ(fox->anim->currentName(), "1");
    engine().advance(1.6);
    EXPECT_NEAR(fox->gameObject().anchoredPosition().x, 155.f, 0.5f);
    // Animation "1" plays while the fox walks and "4" once it stands, which the checks below use
    // to tell the two apart.
    EXPECT_EQ(fox->anim->currentName(), "4");

    fox->GamePlayAni();
    EXPECT_NEAR(std::abs(fox->gameObject().localScale().x), 0.7f, 1e-4f);
    // Whatever it drew, after 15 s it is home on its side, idling or on a stroll.
    engine().advance(17.0);
    const float x = fox->gameObject().anchoredPosition().x;
    EXPECT_TRUE(std::abs(std::abs(x) - 155.f) < 1.f || std::abs(std::abs(x) - 775.f) < 1.f ||
                fox->anim->currentName() == "1")
        << x;
    // Strolls only ever end at one of the four spots, with the flip set by the side it reached.
    for (int i = 0; i < 12; ++i) {
        engine().advance(4.0);
        // A walking fox may be anywhere between the spots, so only a standing one is checked.
        if (fox->anim->currentName() != "4") continue;
        const float at = fox->gameObject().anchoredPosition().x;
        const bool spot = std::abs(std::abs(at) - 155.f) < 1.f || std::abs(std::abs(at) - 775.f) < 1.f;
        EXPECT_TRUE(spot) << at;
        // The spot check allows 1 unit either way, but this limit is exact: a stop at -154.9 would
        // pass as a spot and yet count as unflipped.
        EXPECT_EQ(fox->flipped(), at <= -155.f) << at;
    }
}

// Over many draws the fox starts on the side its flip gives, at home or off-screen, and every
// rest after a stroll is flipped exactly when it stands at -155 or further left.
TEST_F(EffectsTest, FoxStandsOnTheSideOfItsFlipAndFlipsByWhereAStrollEnds) {
    FoxController* fox = FoxController::Build(nullptr);
    engine().runFrames(1);
    std::set<float> starts, rests;
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        // Seeded before GamePlayAni, since that call draws the starting place; the same fox is
        // reused for all 24 seeds.
        Platform::instance().rng().seed(seed);
        fox->GamePlayAni();
        engine().runFrames(1);
        const float x0 = fox->gameObject().anchoredPosition().x;
        // Rounded so that tiny float differences do not add extra members to the sets compared at
        // the end.
        starts.insert(std::round(x0));
        EXPECT_EQ(fox->flipped(), x0 < 0) << seed << " " << x0;
        EXPECT_NEAR(std::abs(fox->gameObject().localScale().x), 0.7f, 1e-4f);
        for (int i = 0; i < 20; ++i) {
            engine().advance(2.0);
            if (fox->anim->currentName() != "4") continue;
            const float at = fox->gameObject().anchoredPosition().x;
            rests.insert(std::round(at));
            EXPECT_EQ(fox->flipped(), at <= -155.f) << seed << " " << at;
        }
    }
    // Both sets must hold all four spots, so this also depends on the seeds: a change in the
    // number or order of draws may call for a wider range of them.
    EXPECT_EQ(starts, (std::set<float>{-775.f, -155.f, 155.f, 775.f}));
    EXPECT_EQ(rests, (std::set<float>{-775.f, -155.f, 155.f, 775.f}));
}

}  // namespace
}  // namespace corvel
