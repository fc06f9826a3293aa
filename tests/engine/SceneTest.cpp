/*
 * Checks the object tree: activation and lifecycle callbacks, anchored layout, lookup by name and
 * path, destruction and cloning, plus the rich text parser. The tests build small trees in the
 * engine's shared scene and mostly read results straight after the call. Frames are run only where
 * behaviour depends on them, namely for start and update. The parser test needs no scene.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"

using namespace corvel;

namespace {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    Scene& scene() { return Engine::instance().scene(); }
};

// The log pointer is null until the test assigns it, which happens after addComponent has
// returned, so every callback checks it first.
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

// Removes its own object while its update is still running. The counter pointer has no null check
// and must be set before the first frame.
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
    // Switched off before the child exists, so no callback can run until the child's log pointer
    // is in place.
    parent->setActive(false);
    GameObject* o = scene().createObject("C", parent);
    o->addComponent<Lifecycle>()->log = &log;
    EXPECT_TRUE(log.empty());  // nothing runs on an inactive branch
    EXPECT_TRUE(o->activeSelf());
    EXPECT_FALSE(o->activeInHierarchy());
    // Activating the parent wakes and enables the child within this call, while start waits for
    // the next frame.
    parent->setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable"}));
    Engine::instance().runFrames(1);
    EXPECT_EQ(log.back(), "start");
    // Destroying the parent takes the child with it at once: disable comes before destroy, no
    // frame is needed, and the name lookup fails straight afterwards.
    scene().destroy(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"awake", "enable", "start", "disable", "destroy"}));
    EXPECT_EQ(scene().find("C"), nullptr);
}

TEST_F(SceneTest, AnchoredLayoutAndWorldConversions) {
    GameObject* panel = scene().createObject("Panel");
    panel->rect().anchorMin = {0, 0};
    panel->rect().anchorMax = {1, 1};
    // The size is the span between the anchors plus sizeDelta. Anchors at 0 and 1 with a zero
    // delta therefore give the full 1080 x 1920 canvas.
    panel->rect().sizeDelta = {0, 0};  // stretches over the canvas
    EXPECT_EQ(panel->size(), (Vec2{1080, 1920}));
    GameObject* corner = scene().createObject("Corner", panel);
    corner->rect().anchorMin = corner->rect().anchorMax = {0, 1};  // top-left
    corner->rect().pivot = {0, 1};
    corner->rect().sizeDelta = {100, 50};
    // World space has its origin at the canvas centre with y upwards, so the top-left corner is
    // (-1080/2, 1920/2).
    EXPECT_EQ(corner->worldPosition(), (Vec2{-540, 960}));
    // The pivot is the top-left corner, so the centre lies half a size right and down: -540 + 50
    // and 960 - 25.
    EXPECT_EQ(corner->worldCenter(), (Vec2{-490, 935}));
    // Screen space starts at the top-left with y downwards: -490 + 540 = 50 and 960 - 935 = 25.
    EXPECT_EQ(scene().worldToScreen(corner->worldCenter()), (Vec2{50, 25}));
    EXPECT_EQ(scene().screenToWorld({50, 25}), (Vec2{-490, 935}));

    GameObject* turned = scene().createObject("Turned");
    turned->setLocalRotation(90);
    turned->setLocalScale(2);
    GameObject* kid = scene().createObject("Kid", turned);
    kid->setAnchoredPosition({10, 0});
    // The parent's scale turns (10, 0) into (20, 0), and its 90 degree turn then moves that to (0,
    // 20). The tolerance absorbs the rounding of the rotation.
    const Vec2 w = kid->worldPosition();
    EXPECT_NEAR(w.x, 0, 1e-4);
    EXPECT_NEAR(w.y, 20, 1e-4);
    const Vec2 back = turned->worldToLocal(w);
    EXPECT_NEAR(back.x, 10, 1e-4);
    kid->setParent(nullptr, true);  // keeps its place in the world
    EXPECT_NEAR(kid->worldPosition().y, 20, 1e-4);

    scene().setScreenSize({540, 960});
    // Half the 1080 x 1920 canvas in both directions, so the scale is 0.5 and screen point (270,
    // 480) is still the world origin.
    EXPECT_FLOAT_EQ(scene().scaleFactor(), 0.5f);
    EXPECT_EQ(scene().screenToWorld({270, 480}), (Vec2{0, 0}));
}

TEST_F(SceneTest, FindByNameAndPathAndSiblingOrder) {
    GameObject* a = scene().createObject("A");
    GameObject* b = scene().createObject("B", a);
    GameObject* c = scene().createObject("C", b);
    scene().createObject("D", a);
    // A path may start with the canvas name or leave it out, while path() includes it.
    EXPECT_EQ(scene().findPath("Canvas/A/B/C"), c);
    EXPECT_EQ(scene().findPath("A/B/C"), c);
    EXPECT_EQ(a->find("B/C"), c);
    EXPECT_EQ(a->find("B/X"), nullptr);
    EXPECT_EQ(scene().find("C"), c);
    EXPECT_EQ(c->path(), "Canvas/A/B/C");
    b->setAsLastSibling();
    // The children were B, D and are now D, B.
    EXPECT_EQ(a->child(1), b);
    b->setActive(false);
    // C's own flag is still on, but its parent B is off, and that is enough to hide it from a
    // search that leaves out inactive objects.
    EXPECT_EQ(scene().find("C", false), nullptr);
    EXPECT_EQ(scene().find("C", true), c);
}

TEST_F(SceneTest, DestroyFromInsideUpdateIsSafe) {
    int updates = 0;
    for (int i = 0; i < 5; ++i) scene().createObject("x")->addComponent<SelfDestroyer>()->updates = &updates;
    Engine::instance().runFrames(3);
    // One update for each of the five objects over three frames. A higher count would mean that an
    // object was updated after destroying itself.
    EXPECT_EQ(updates, 5);
    EXPECT_EQ(scene().find("x"), nullptr);
}

TEST_F(SceneTest, InstantiateCopiesTreeAndComponents) {
    GameObject* proto = scene().createObject("Proto");
    proto->addComponent<Image>()->sprite = "cell";
    GameObject* label = scene().createObject("Label", proto);
    label->addComponent<Text>()->text = "hi";
    label->setAnchoredPosition({5, 6});
    GameObject* copy = scene().instantiate(*proto);
    EXPECT_NE(copy, proto);
    EXPECT_EQ(copy->getComponent<Image>()->sprite, "cell");
    EXPECT_EQ(copy->find("Label")->getComponent<Text>()->text, "hi");
    EXPECT_EQ(copy->find("Label")->anchoredPosition(), (Vec2{5, 6}));
}

TEST(RichText, RunsAndFallbacks) {
    auto runs = parseRichText("a<color=#ff0000>b<size=20>c</size></color>d<color=nope>e", Color::white(), 40);
    // The runs are "a", "b", "c" and the rest. A closing tag brings back the enclosing style, and
    // the unreadable colour tag doesn't start a new run.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "a");
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[2].size, 20);
    EXPECT_EQ(runs[3].text, "d<color=nope>e");  // unknown tags stay as text
    EXPECT_EQ(runs[3].color, Color::white());
}
