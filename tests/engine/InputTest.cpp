/*
 * Drives pointer input from queued presses, moves and releases to the components that react, and
 * checks the hit tests beneath. The pointer tests build boxes in the shared engine's scene, queue
 * events in screen coordinates, then run a frame to deliver them and read back counters or a log.
 * The collider and raycast tests ask the scene directly with world points and need no frame. The
 * timer test feeds the time by hand to a service of its own.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Random.h"
#include "engine/Selectable.h"

using namespace corvel;

namespace {

struct DragProbe : Component {
    std::vector<std::string> events;
    bool handlesPointer() const override { return true; }
    bool handlesDrag() const override { return true; }
    void onPointerDown(PointerEvent&) override { events.push_back("down"); }
    void onPointerUp(PointerEvent&) override { events.push_back("up"); }
    void onPointerClick(PointerEvent&) override { events.push_back("tap"); }
    void onBeginDrag(PointerEvent&) override { events.push_back("begin"); }
    void onDrag(PointerEvent&) override { events.push_back("drag"); }
    void onEndDrag(PointerEvent&) override { events.push_back("end"); }
};

// The engine is one shared instance, so it is reset on both sides of a test; objects or queued
// events left behind could change the next result.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    Engine& e() { return Engine::instance(); }
    GameObject* box(const char* name, Vec2 pos, Vec2 size) {
        GameObject* o = e().scene().createObject(name);
        o->setAnchoredPosition(pos);
        o->rect().sizeDelta = size;
        o->addComponent<Image>();
        return o;
    }
};

}  // namespace

TEST_F(InputTest, TapVersusDragAndTopmostHit) {
    GameObject* back = box("Back", {0, 0}, {400, 400});
    auto* probe = back->addComponent<DragProbe>();
    GameObject* front = box("Front", {0, 0}, {100, 100});
    int clicks = 0;
    front->addComponent<Button>()->onClick.add([&] { ++clicks; });

    const Vec2 centre = e().scene().worldToScreen({0, 0});
    e().input().pushPress(centre);
    e().input().pushRelease(centre);
    e().runFrames(1);
    EXPECT_EQ(clicks, 1);  // the front button is on top
    EXPECT_TRUE(probe->events.empty());

    // (150, 150) is outside the front box, which reaches 50 from the centre, but inside the back
    // one, which reaches 200, so the probe gets the gesture.
    const Vec2 p = e().scene().worldToScreen({150, 150});
    e().input().pushPress(p);
    e().input().pushMove(p + Vec2{3, 0});  // under the threshold: still a tap
    // Passing the threshold yields both "begin" and the first "drag"; the next move yields the
    // second. The release ends the drag before "up", and no "tap" follows.
    e().input().pushMove(p + Vec2{40, 0});
    e().input().pushMove(p + Vec2{60, 0});
    e().input().pushRelease(p + Vec2{60, 0});
    e().runFrames(1);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"down", "begin", "drag", "drag", "end", "up"}));
}

TEST_F(InputTest, GateDropsPressesAndNonInteractableButtonsIgnoreTaps) {
    GameObject* b = box("B", {0, 0}, {100, 100});
    auto* button = b->addComponent<Button>();
    int clicks = 0;
    button->onClick.add([&] { ++clicks; });
    const Vec2 c = e().scene().worldToScreen({0, 0});
    // The gate lasts one second from the current unscaled time. One frame runs while it is shut,
    // so the later advance of a full second ends beyond it.
    e().input().disableFor(1.0, e().time().unscaledTime());
    e().input().pushPress(c);
    e().input().pushRelease(c);
    e().runFrames(1);
    EXPECT_EQ(clicks, 0);
    e().advance(1.0);
    e().input().pushPress(c);
    e().input().pushRelease(c);
    e().runFrames(1);
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    e().input().pushPress(c);
    e().input().pushRelease(c);
    e().runFrames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, CollidersFilterByTagAndLayer) {
    GameObject* a = box("A", {0, 0}, {100, 100});
    a->addComponent<BoxCollider2D>();
    a->setTag("BlockContainer");
    a->setLayer(5);
    GameObject* b = box("B", {0, 0}, {100, 100});
    b->addComponent<BoxCollider2D>();
    // Both boxes cover (10, 10), so without a filter the later one, b, wins. The mask has one bit
    // per layer: 1u << 5 uncovers a, and 1u << 6 matches neither.
    EXPECT_EQ(Physics2D::firstAt(e().scene(), {10, 10}), b);
    EXPECT_EQ(Physics2D::firstAt(e().scene(), {10, 10}, Physics2D::kAllLayers, "BlockContainer"), a);
    EXPECT_EQ(Physics2D::firstAt(e().scene(), {10, 10}, 1u << 5), a);
    EXPECT_EQ(Physics2D::firstAt(e().scene(), {10, 10}, 1u << 6), nullptr);
    EXPECT_TRUE(Physics2D::overlapPoint(e().scene(), {500, 500}).empty());
}

// The raycast carries matrices and sizes down the tree; the answer is the topmost object whose
// own world rectangle holds the point, through anchors that stretch, scales, turns and canvas
// groups that let the pointer through, at every point of a grid over nested boxes.
TEST_F(InputTest, RaycastIsTheLastDrawnGraphicWhoseWorldRectangleHoldsThePoint) {
    Rng rng(9);
    std::vector<GameObject*> all;
    for (int i = 0; i < 40; ++i) {
        // rangeInt includes both ends, so about one object in four goes under the root. Testing
        // for an empty list first avoids an index range of 0 to -1.
        GameObject* parent = all.empty() || rng.rangeInt(0, 3) == 0 ? nullptr : all[rng.rangeInt(0, static_cast<int>(all.size()) - 1)];
        GameObject* o = e().scene().createObject("n" + std::to_string(i), parent);
        o->setAnchoredPosition({rng.rangeFloat(-200, 200), rng.rangeFloat(-200, 200)});
        o->rect().sizeDelta = {rng.rangeFloat(20, 300), rng.rangeFloat(20, 300)};
        o->rect().pivot = {rng.rangeFloat(0, 1), rng.rangeFloat(0, 1)};
        if (rng.rangeInt(0, 3) == 0) {
            o->rect().anchorMin = {0.1f, 0.2f};
            o->rect().anchorMax = {0.9f, 0.7f};
        }
        if (rng.rangeInt(0, 2) == 0) o->setLocalScale({rng.rangeFloat(0.5f, 1.5f), rng.rangeFloat(0.5f, 1.5f), 1});
        if (rng.rangeInt(0, 2) == 0) o->setLocalRotation(rng.rangeFloat(-40, 40));
        if (rng.rangeInt(0, 2) != 0) o->addComponent<Image>()->raycastTarget = rng.rangeInt(0, 4) != 0;
        if (rng.rangeInt(0, 9) == 0) o->addComponent<CanvasGroup>()->blocksRaycasts = false;
        all.push_back(o);
    }
    // Reference answer, worked out afresh for each object instead of from carried matrices.
    // Parents come before children, so overwriting best leaves the last drawn hit. A hidden object
    // or a group that lets the pointer through drops its whole branch, but a parent that merely
    // misses the point still has its children tried.
    std::function<void(GameObject&, Vec2, GameObject*&)> expected = [&](GameObject& o, Vec2 p, GameObject*& best) {
        if (!o.activeInHierarchy()) return;
        if (auto* g = o.getComponent<CanvasGroup>(); g && !g->blocksRaycasts) return;
        if (auto* img = o.getComponent<Image>(); img && img->raycastTarget && o.containsWorldPoint(p)) best = &o;
        for (auto& ch : o.children()) expected(*ch, p, best);
    };
    int hits = 0;
    for (float x = -400; x <= 400; x += 10)
        for (float y = -400; y <= 400; y += 10) {
            GameObject* want = nullptr;
            expected(e().scene().root(), {x, y}, want);
            ASSERT_EQ(InputSystem::raycast(e().scene(), {x, y}), want) << x << "," << y;
            hits += want != nullptr;
        }
    // Of 81 x 81 = 6561 points, enough must hit something, or the test could pass on matching
    // nulls.
    EXPECT_GT(hits, 1000);
}

TEST(TimerService, DelayedRepeatingAndCancelledActions) {
    TimerService t;
    int once = 0, rep = 0, cancelled = 0;
    t.Register(0.5, [&] { ++once; });
    const auto r = t.Register(
        0.2, [&] { ++rep; }, true);
    const auto c = t.Register(0.3, [&] { ++cancelled; });
    t.Cancel(c);
    // update takes absolute times, not steps. The repeating action is due at 0.2, 0.4, 0.6, 0.8
    // and 1.0, hence five calls.
    for (int i = 1; i <= 60; ++i) t.update(i / 60.0, i / 60.0);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 5);
    EXPECT_EQ(cancelled, 0);
    t.Cancel(r);
    EXPECT_FALSE(t.IsPending(r));
}
