/*
 * Checks the helpers for random numbers, events, curves, singletons and scene lookups through
 * small cases whose results can be worked out by hand. Random draws come from the generator held
 * by the platform instance, so the tests that draw seed it first and repeat exactly. The event bus
 * and the engine are shared by the whole process: a test that uses one destroys or resets it at
 * the end, so that listeners and objects do not leak into the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/Engine.h"
#include "util/BezierCurveCalc.h"
#include "util/ComponentSingleton.h"
#include "util/M_EventManager.h"
#include "util/Math.h"
#include "util/SceneTreeUtils.h"

using namespace corvel;

TEST(VexoMath, RandomBoundsAndProbably) {
    // With a fixed seed the 2000 draws are the same on each run, so seeing both 1 and 3 is not
    // left to luck.
    Platform::instance().rng().seed(1);
    bool sawMin = false, sawMax = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = Math::Random(1, 3);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 3);
        sawMin |= v == 1;
        sawMax |= v == 3;
        EXPECT_EQ(Math::Random(3, 3), 3);
        EXPECT_FALSE(Math::Probably(0));
        EXPECT_TRUE(Math::Probably(101));
    }
    EXPECT_TRUE(sawMin && sawMax);  // both ends included
    // Range clamps to its bounds: 5 comes down to 3, and -1 comes up to 0.
    EXPECT_EQ(Math::Range(5, 0, 3), 3);
    EXPECT_EQ(Math::Range(-1, 0, 3), 0);
}

TEST(EventBus, HandlersOnceAndPooledEvents) {
    auto& bus = M_EventManager::Instance();
    // The addresses of key and other serve as the listeners' identities; the values are not used.
    // Both must outlive their registration.
    int calls = 0;
    int key = 0;
    bus.AddEventListener(M_EventID::ChangeCoin, &key,
                         [&](const M_Event& e) { calls += e.m_eventParams.int_param1; });
    // The same event and key a second time adds nothing; if it did, the dispatch below would bring
    // calls to 10.
    bus.AddEventListener(M_EventID::ChangeCoin, &key,
                         [&](const M_Event& e) { calls += e.m_eventParams.int_param1; });
    int other = 0;
    bus.AddEventListener(M_EventID::ChangeCoin, &other,
                         [](const M_Event&) { throw std::runtime_error("x"); });
    M_EventParams p;
    p.int_param1 = 5;
    bus.DispatchEvent(M_EventID::ChangeCoin, p);
    EXPECT_EQ(calls, 5);  // registered once; a throwing handler is swallowed
    EXPECT_TRUE(bus.HasUIEventListener(M_EventID::ChangeCoin));
    bus.DispatchEvent(M_EventID::ChangeMoney);  // no handlers: event goes back to the pool
    EXPECT_EQ(bus.EventsInUse(), 0u);
    // One pooled event after two dispatches: the first was given back although a handler threw,
    // and the second did not leave another one behind.
    EXPECT_EQ(bus.PooledEventCount(), 1u);
    bus.RemoveEventListener(M_EventID::ChangeCoin, &key);
    bus.RemoveEventListener(M_EventID::ChangeCoin, &other);
    EXPECT_FALSE(bus.HasUIEventListener(M_EventID::ChangeCoin));
    M_EventManager::Destroy();
}

TEST(BezierCurveCalc, CatmullRomSampling) {
    // Two points at 5 samples each give 10. On this line sample i lies at x = i + 1, so index 4 is
    // at 5 and index 9 at the end; the start point itself is not among the samples.
    auto pts = BezierCurveCalc::GetTrackPoint({{0, 0, 0}, {10, 0, 0}}, 5);
    ASSERT_EQ(pts.size(), 10u);
    EXPECT_EQ(pts.back(), (Vec3{10, 0, 0}));  // ends exactly at the last point
    EXPECT_NEAR(pts[4].x, 5, 1e-4);           // a straight line is sampled evenly
    // Three points at 2 samples each give 6, and index 2 is the third of them, half way along and
    // so on the middle point.
    auto three = BezierCurveCalc::GetTrackPoint({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}}, 2);
    ASSERT_EQ(three.size(), 6u);
    EXPECT_NEAR(three[2].x, 5, 1e-4);  // passes through the middle point
    EXPECT_NEAR(three[2].y, 5, 1e-4);
    auto closed = BezierCurveCalc::GetTrackPoint({{0, 0, 0}, {5, 5, 0}, {10, 0, 0}, {0, 0, 0}}, 1);
    ASSERT_EQ(closed.size(), 4u);
    EXPECT_NEAR(closed.back().x, 0, 1e-4);
    // A single point has no stretch to sample, so the result is empty rather than a copy of the
    // point.
    EXPECT_TRUE(BezierCurveCalc::GetTrackPoint({{1, 1, 0}}, 3).empty());
}

TEST(ListRandom, KeepsItemsAndIsSeeded) {
    Platform::instance().rng().seed(9);
    std::vector<int> a{1, 2, 3, 4, 5, 6};
    M_Mathf::ListRandom(a);
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Seeding again with the same number replays the draws, so an equal list must end in the same
    // order.
    Platform::instance().rng().seed(9);
    std::vector<int> b{1, 2, 3, 4, 5, 6};
    M_Mathf::ListRandom(b);
    EXPECT_EQ(a, b);
    std::vector<int> one{7};
    EXPECT_EQ(M_Mathf::ListRandom(one), std::vector<int>{7});
}

// Each index swaps with one drawn from [0, count - 2]: the last item is always moved away (two
// items always trade places), and it can land on any other position.
TEST(ListRandom, SwapTargetsStopShortOfTheLastIndex) {
    Platform::instance().rng().seed(21);
    for (int n = 2; n <= 9; ++n) {
        std::set<int> landed;
        // Even at nine items there are only eight places to land, so 400 rounds leave about fifty
        // tries for each.
        for (int round = 0; round < 400; ++round) {
            std::vector<int> v(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i;
            M_Mathf::ListRandom(v);
            ASSERT_NE(v.back(), n - 1) << n << " items";
            // Each value starts at its own index, so n - 1 marks the item that was last, and its
            // new index is where it landed.
            landed.insert(static_cast<int>(std::find(v.begin(), v.end(), n - 1) - v.begin()));
        }
        EXPECT_EQ(static_cast<int>(landed.size()), n - 1) << n << " items: every other position";
    }
}

namespace {
// The type name is the one that appears in the duplicate message and in the name of an object made
// on demand. Counting Init calls shows whether an instance is set up exactly once.
struct Probe : ComponentSingleton<Probe> {
    static constexpr const char* kTypeName = "Probe";
    int inits = 0;
    void Init() override { ++inits; }
};
}  // namespace

TEST(ComponentSingleton, FirstWinsSecondDestroysItsObject) {
    Engine::reset();
    auto& scene = Engine::instance().scene();
    GameObject* a = scene.createObject("A");
    Probe* first = a->addComponent<Probe>();
    EXPECT_EQ(Probe::Instance(), first);
    GameObject* b = scene.createObject("B");
    // Adding a second instance destroys the whole object that carries it, not just the component,
    // and the first stays in place.
    b->addComponent<Probe>();
    EXPECT_TRUE(b->isDestroyed());
    EXPECT_TRUE(Logger::instance().contains("在物体：A 上已存在Probe 销毁本物体：B"));
    scene.destroy(a);
    // A frame runs after the destroy and before the next Instance() call, so the engine has had
    // its turn to deal with the removed object.
    Engine::instance().runFrames(1);
    Probe* made = Probe::Instance();  // none left: one is made on its own object
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Singleton of  Probe");
    EXPECT_EQ(made->inits, 1);
    Engine::reset();
}

TEST(SceneTreeUtils, FindInChildAndDirection) {
    Engine::reset();
    auto& scene = Engine::instance().scene();
    GameObject* root = scene.createObject("R");
    GameObject* a = scene.createObject("A", root);
    GameObject* deep = scene.createObject("X", a);
    scene.createObject("X", root);
    EXPECT_EQ(SceneTreeUtils::FindInChild(root, "R"), root);
    // The other "X" is a direct child of the root and so less deep, but it was added after "A"; a
    // search level by level would have returned that one.
    EXPECT_EQ(SceneTreeUtils::FindInChild(root, "X"), deep);  // first child's subtree first
    EXPECT_EQ(SceneTreeUtils::FindInChild(root, "none"), nullptr);
    // Rotation 0 faces up and positive angles turn counterclockwise, so a target on the right
    // gives -90 and one on the left gives 90.
    SceneTreeUtils::Direction(*a, {100, 0}, Space::World);
    EXPECT_NEAR(a->worldRotation(), -90, 1e-3);  // target to the right: turn clockwise
    SceneTreeUtils::Direction(*a, {-100, 0}, Space::World);
    EXPECT_NEAR(a->worldRotation(), 90, 1e-3);
    Engine::reset();
}
