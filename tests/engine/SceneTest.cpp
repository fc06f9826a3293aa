/*
 * Exercises the scene tree and what hangs on it: activation, layout, lookups by name and type,
 * copying, destruction, tweens and particles. Tests build objects through the shared engine's
 * scene, change them, run frames where behaviour needs time, and compare the outcome with values
 * worked out by hand, with a slow reference walk or with a second run. Activation and destruction
 * callbacks are expected inside the call that causes them, while start and update wait for a
 * frame. The rich text test needs no engine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <tuple>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Particles.h"
#include "engine/Platform.h"
#include "engine/Random.h"
#include "engine/Tweens.h"
#include "engine/Selectable.h"

using namespace corvel;

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    // Fetched anew on each call, so a test that resets the engine halfway gets the current scene.
    Scene& scene() { return Engine::instance().scene(); }
};

// log is still null while addComponent runs, so each callback checks it before writing.
struct Lifecycle : ComponentOf<Lifecycle> {
    std::vector<std::string>* log = nullptr;
    void awake() override {
        if (log) log->push_back("awake");
    }
    void onEnable() override {
        if (log) log->push_back("enable");
    }
    void start() override {
        if (log) log->push_back("start");
    }
    void onDisable() override {
        if (log) log->push_back("disable");
    }
    void onDestroy() override {
        if (log) log->push_back("destroy");
    }
};

// updates must point at a counter before the first frame. The count goes up before the destroy
// call, so an object updated again after its destruction would show in the total.
struct SelfDestroyer : Component {
    bool wantsUpdate() const override { return true; }
    int* updates;
    void update(float) override {
        ++*updates;
        Engine::instance().scene().destroy(&gameObject());
    }
};

}  // namespace

TEST_F(SceneTest, ActiveFlagsAndLifecycleOrder) {
    std::vector<std::string> log;
    GameObject* parent = scene().createObject("P");
    parent->setActive(false);
    GameObject* o = scene().createObject("C", parent);
    // Adding the component under a hidden parent leaves time to set log before awake runs; on an
    // active object that first entry would be missed.
    o->addComponent<Lifecycle>()->log = &log;
    EXPECT_TRUE(log.empty());  // nothing runs on an inactive branch
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(o->activeInHierarchy());
    parent->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    Engine::instance().runFrames(1);
    EXPECT_EQ(log.back(), "start");
    scene().destroy(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "disable", "destroy"}));
    EXPECT_EQ(scene().find("C"), nullptr);
}

TEST_F(SceneTest, AnchoredLayoutAndWorldConversions) {
    GameObject* panel = scene().createObject("Panel");
    panel->rect().anchorMin = {0, 0};
    panel->rect().anchorMax = {1, 1};
    panel->rect().sizeDelta = {0, 0};  // stretches over the canvas
    EXPECT_EQ(panel->size(), (Vec2{1080, 1920}));
    GameObject* corner = scene().createObject("Corner", panel);
    corner->rect().anchorMin = corner->rect().anchorMax = {0, 1};  // top-left
    corner->rect().pivot = {0, 1};
    corner->rect().sizeDelta = {100, 50};
    // World coordinates start at the canvas centre with y up, so the top-left corner is (-540,
    // 960). The pivot sits on that corner, and the centre is half of 100 x 50 further in, at
    // (-490, 935). Screen coordinates start at the top left with y down: -490 + 540 = 50 and 960 -
    // 935 = 25.
    EXPECT_EQ(corner->worldPosition(), (Vec2{-540, 960}));
    EXPECT_EQ(corner->worldCenter(), (Vec2{-490, 935}));
    EXPECT_EQ(scene().worldToScreen(corner->worldCenter()), (Vec2{50, 25}));
    EXPECT_EQ(scene().screenToWorld({50, 25}), (Vec2{-490, 935}));

    GameObject* turned = scene().createObject("Turned");
    turned->setLocalRotation(90);
    turned->setLocalScale(2);
    GameObject* kid = scene().createObject("Kid", turned);
    kid->setAnchoredPosition({10, 0});
    // The quarter turn takes (10, 0) to (0, 10), and the scale of 2 makes it (0, 20).
    const Vec2 w = kid->worldPosition();
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);
    const Vec2 back = turned->worldToLocal(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    // Without the flag, the local (10, 0) would be read under the root and y would drop to 0.
    kid->setParent(nullptr, true);  // keeps its place in the world
    EXPECT_NEAR(kid->worldPosition().y, 20, 1e-4);

    scene().setScreenSize({540, 960});
    EXPECT_FLOAT_EQ(scene().scaleFactor(), 0.5f);
    EXPECT_EQ(scene().screenToWorld({270, 480}), (Vec2{0, 0}));
}

TEST_F(SceneTest, FindByNameAndPathAndSiblingOrder) {
    GameObject* a = scene().createObject("A");
    GameObject* b = scene().createObject("B", a);
    GameObject* c = scene().createObject("C", b);
    scene().createObject("D", a);
    EXPECT_EQ(scene().findPath("Canvas/A/B/C"), c);
    EXPECT_EQ(scene().findPath("A/B/C"), c);
    EXPECT_EQ(a->find("B/C"), c);
    EXPECT_EQ(a->find("B/X"), nullptr);
    EXPECT_EQ(scene().find("C"), c);
    EXPECT_EQ(c->path(), "Canvas/A/B/C");
    b->setAsLastSibling();
    EXPECT_EQ(a->child(1), b);
    // C itself stays active, but a search that leaves out inactive objects skips the whole branch
    // below B.
    b->setActive(false);
    EXPECT_EQ(scene().find("C", false), nullptr);
    EXPECT_EQ(scene().find("C", true), c);
}

// Lookups by name answer what a walk of the tree in sibling order answers, through renames,
// moves to other parents and places, hiding, destruction and objects outside the tree.
TEST_F(SceneTest, FindByNameFollowsTheTreeThroughEveryChange) {
    // Reference answer: the first match with parents before children and siblings in order. When
    // inactive is false, a hidden object ends the search of its branch.
    std::function<GameObject*(GameObject&, std::string_view, bool)> walk = [&](GameObject& o, std::string_view name,
                                                                              bool inactive) -> GameObject* {
        if (!inactive && !o.activeInHierarchy()) return nullptr;
        if (o.name() == name) return &o;
        for (auto& ch : o.children())
            if (GameObject* f = walk(*ch, name, inactive)) return f;
        return nullptr;
    };
    const char* names[] = {"a", "b", "c", "d", "e", "f"};
    Rng rng(4);
    // Steps destroy objects, at times a whole branch, so the list holds references whose get() can
    // be tested for null instead of raw pointers.
    std::vector<ObjectRef> made;
    // It bears one of the names searched for, so a lookup that trusted the name alone could return
    // it.
    GameObject outside(scene(), "a");  // registered, never in the tree
    // Gives up after eight dead references and returns null, which the creating and reparenting
    // cases pass on as "no parent" and the others skip.
    auto pick = [&]() -> GameObject* {
        for (int tries = 0; tries < 8 && !made.empty(); ++tries)
            if (GameObject* o = made[static_cast<std::size_t>(rng.rangeInt(0, static_cast<int>(made.size()) - 1))].get())
                return o;
        return nullptr;
    };
    for (int step = 0; step < 600; ++step) {
        GameObject* o = pick();
        switch (rng.rangeInt(0, 6)) {
            case 0:
            case 1:
                made.emplace_back(scene().createObject(names[rng.rangeInt(0, 5)], rng.rangeInt(0, 2) ? pick() : nullptr));
                break;
            case 2:
                if (o) o->setName(names[rng.rangeInt(0, 5)]);
                break;
            case 3:
                // pick() may return o itself or one of its descendants, so setParent is also asked
                // for moves that would close a loop.
                if (o) o->setParent(rng.rangeInt(0, 3) ? pick() : nullptr);
                break;
            case 4:
                if (o) o->setSiblingIndex(rng.rangeInt(0, 3));
                break;
            case 5:
                if (o) o->setActive(!o->activeSelf());
                break;
            case 6:
                if (o && rng.rangeInt(0, 2) == 0) scene().destroy(o);
                // Flushing is drawn separately from destroying, so lookups also run while
                // destroyed objects still await the flush.
                if (rng.rangeInt(0, 4) == 0) scene().flushDestroyed();
                break;
        }
        // Asking for all six names in both modes after each step pins a stale answer to the change
        // that caused it.
        for (const char* n : names)
            for (bool inactive : {true, false})
                ASSERT_EQ(scene().find(n, inactive), walk(scene().root(), n, inactive)) << "step " << step << " " << n;
    }
    EXPECT_EQ(scene().find("none"), nullptr);
}

// A count over a second at sixty frames hands its setter each shown number once.
TEST_F(SceneTest, CounterTweenSetsEachNumberOnce) {
    GameObject* label = scene().createObject("label");
    std::vector<int> shown;
    Tweens::counter(*label, 0, 3, 1.f, [&](int v) { shown.push_back(v); })->setEase(Ease::Linear);
    // The count takes 60 frames; the ten beyond would reveal a last number set twice.
    Engine::instance().runFrames(70);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3}));
}

// With nothing drawing, particles are born, age and die as on screen, from the same draws of
// the generator, but nobody works out where they fly.
TEST_F(SceneTest, ParticlesOfAnUndrawnSceneLiveAsLongButStayPut) {
    auto run = [&](bool drawn) {
        Engine::reset();
        Engine::instance().setDrawn(drawn);
        // Seeding after the reset gives both runs the same generator state, so their draws can be
        // compared.
        Platform::instance().rng().seed(77);
        auto* ps = scene().createObject("fx")->addComponent<ParticleSystem>();
        ps->loop = true;
        ps->duration = 0.25f;
        // At 60 frames a second this is 1.5 births a frame, so the emitter has to carry fractions
        // over.
        ps->ratePerSecond = 90;
        ps->maxParticles = 40;
        ps->play();
        std::vector<std::size_t> live;
        for (int f = 0; f < 90; ++f) {
            Engine::instance().runFrames(1);
            live.push_back(ps->particles().size());
        }
        const Vec2 at = ps->particles().empty() ? Vec2{} : ps->particles().front().position;
        // One more draw matches between the runs when both have taken equally many numbers from
        // the generator.
        return std::tuple{live, Platform::instance().rng().next(), at};
    };
    const auto [drawnLive, drawnNext, drawnAt] = run(true);
    const auto [bareLive, bareNext, bareAt] = run(false);
    EXPECT_EQ(bareLive, drawnLive);
    EXPECT_EQ(bareNext, drawnNext);
    EXPECT_FALSE(drawnAt == (Vec2{}));
    // The live counts match and the drawn run had a particle away from the origin, so this zero is
    // a real particle's position, not the fallback for an empty list.
    EXPECT_EQ(bareAt, (Vec2{}));
}

struct Talker {
    virtual ~Talker() = default;
    virtual int word() const = 0;
};
// Talker is a second base, so its part of the object lies at another address than the Component
// part.
struct Parrot : Component, Talker {
    int word() const override { return 7; }
};
struct LoudParrot : Parrot {
    int word() const override { return 9; }
};

// Lookups by type remember each concrete class's answer; asked again and again they still find
// bases, second bases at their own address, and nothing where there is nothing.
TEST_F(SceneTest, ComponentLookupsByTypeAnswerAsACastWould) {
    GameObject* o = scene().createObject("o");
    o->addComponent<Image>();
    auto* loud = o->addComponent<LoudParrot>();
    GameObject* p = scene().createObject("p");
    auto* plain = p->addComponent<Parrot>();
    // Later rounds repeat the same questions, misses included, so remembered answers are tested as
    // well as fresh ones.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(o->getComponent<Graphic>(), o->getComponent<Image>());
        EXPECT_EQ(o->getComponent<Parrot>(), loud);
        // The cast moves the pointer to the Talker part; handing back the Component address
        // unchanged would fail here.
        ASSERT_EQ(o->getComponent<Talker>(), static_cast<Talker*>(loud));
        EXPECT_EQ(o->getComponent<Talker>()->word(), 9);
        EXPECT_EQ(p->getComponent<Talker>(), static_cast<Talker*>(plain));
        EXPECT_EQ(p->getComponent<LoudParrot>(), nullptr);
        EXPECT_EQ(p->getComponent<Text>(), nullptr);
        EXPECT_EQ(componentAs<Graphic>(static_cast<const Component*>(plain)), nullptr);
    }
}

TEST_F(SceneTest, DestroyFromInsideUpdateIsSafe) {
    int updates = 0;
    for (int i = 0; i < 5; ++i) scene().createObject("x")->addComponent<SelfDestroyer>()->updates = &updates;
    Engine::instance().runFrames(3);
    // Five objects updated once each: 15 would mean they lived on through the three frames, and
    // fewer than 5 that a removal made the loop skip a neighbour.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(scene().find("x"), nullptr);
}

TEST_F(SceneTest, InstantiateCopiesTreeAndComponents) {
    GameObject* proto = scene().createObject("Proto");
    proto->addComponent<Image>()->sprite = "cell";
    GameObject* label = scene().createObject("Label", proto);
    label->addComponent<Text>()->text = "hi";
    label->setAnchoredPosition({5, 6});
    // The copy must carry values set after the components were added, and the child with its own
    // component and position.
    GameObject* copy = scene().instantiate(*proto);
    EXPECT_NE(copy, proto);
    EXPECT_EQ(copy->getComponent<Image>()->sprite, "cell");
    EXPECT_EQ(copy->find("Label")->getComponent<Text>()->text, "hi");
    EXPECT_EQ(copy->find("Label")->anchoredPosition(), (Vec2{5, 6}));
}

TEST(RichText, RunsAndFallbacks) {
    // "c" keeps the red of the enclosing tag and changes just the size. After both closing tags
    // the base colour returns, and the unreadable colour tag opens no run, so "d" and "e" share
    // the fourth.
    auto runs = parseRichText("a<color=#ff0000>b<size=20>c</size></color>d<color=nope>e", Color::white(), 40);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[2].size, 20);
    EXPECT_EQ(runs[3].text, "d<color=nope>e");  // unknown tags stay as text
    EXPECT_EQ(runs[3].color, Color::white());
}
