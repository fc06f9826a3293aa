/*
 * Drives a TweenManager by hand, one update call per simulated frame, and checks the values its
 * tweens write, the order of their callbacks and the state their handles report. A tween reads its
 * start through a getter, writes through a setter, and takes its options from chained calls on the
 * handle. Most options are set before the first update, because that update is what starts the
 * tween or its delay. The tests share no fixture state: gtest builds a new manager, value and log
 * for each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Tween.h"

using namespace corvel;

namespace {

constexpr float kStep = 1.f / 60.f;

class TweenTest : public ::testing::Test {
  protected:
    TweenManager tm;
    float x = 0;
    std::vector<std::string> log;

    // Passes the same dt as scaled and unscaled time. A test that needs a paused game calls
    // tm.update(0.f, kStep) itself.
    void step(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) tm.update(dt, dt);
    }
    std::function<float()> getX() {
        return [this] { return x; };
    }
    std::function<void(float)> setX() {
        return [this](float v) { x = v; };
    }
    TweenCallback note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

}  // namespace

TEST_F(TweenTest, StartsOnNextUpdateAndCapturesAfterDelay) {
    x = 5;
    auto t = tm.to(getX(), setX(), 10.f, 1.f);
    t->setEase(Ease::Linear).setDelay(0.5f);
    EXPECT_TRUE(t->isActive());
    EXPECT_FALSE(t->hasStarted());
    step(15);  // 0.25 s into the delay: nothing read or written yet
    EXPECT_EQ(x, 5.f);
    x = 7;     // moved by someone else while the tween waits
    // 15 + 45 frames make 1 s, of which 0.5 s was delay, so the linear tween is halfway: 7 + (10 -
    // 7) * 0.5 = 8.5. A start captured at creation would give 7.5.
    step(45);  // 0.5 s after the delay ends
    EXPECT_TRUE(t->hasStarted());
    EXPECT_NEAR(x, 8.5f, 1e-4f);  // from 7, not from 5
    step(30);
    EXPECT_EQ(x, 10.f);
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(t->isComplete());
}

TEST_F(TweenTest, PausedBeforeFirstUpdateWaitsForPlay) {
    x = 1;
    auto t = tm.to(getX(), setX(), 2.f, 0.1f);
    t->pause();
    step(20);
    EXPECT_EQ(x, 1.f);
    EXPECT_FALSE(t->isPlaying());
    t->play();
    step(6);
    EXPECT_EQ(x, 2.f);
}

TEST_F(TweenTest, ModesAndValueTypes) {
    // from: the given value to the current one; by: relative to the start.
    x = 3;
    tm.from(getX(), setX(), 0.f, 0.5f)->setEase(Ease::Linear);
    // from() takes the current 3 as the end and starts at 0, so one frame gives 3 * (1/60) / 0.5 =
    // 0.1. The next 30 frames make 31, one more than 0.5 s needs.
    step(1);
    EXPECT_NEAR(x, 3.f * kStep / 0.5f, 1e-5f);
    step(30);
    EXPECT_EQ(x, 3.f);
    tm.by(getX(), setX(), 2.f, 0.5f);
    step(40);
    EXPECT_EQ(x, 5.f);

    Vec2 p{1, 1};
    Vec3 s{1, 1, 1};
    Color c = Color::white();
    int n = 0;
    tm.to<Vec2>([&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{4, -2}, 0.25f);
    tm.by<Vec3>([&] { return s; }, [&](Vec3 v) { s = v; }, Vec3{0.5f, 0.5f, 0}, 0.25f);
    tm.fromTo<Color>([&](Color v) { c = v; }, Color::clear(), Color(1, 0, 0, 1), 0.25f);
    tm.countFromTo([&](int v) { n = v; }, 0, 1000, 0.25f)->setEase(Ease::Linear);
    // 0.25 s is 15 frames, so after 8 the counter stands near 1000 * 8 / 15 = 533; the tolerance
    // of 1 allows for rounding to int.
    step(8);
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 1000);
    EXPECT_NEAR(n, 1000 * 8 / 15, 1);
    step(8);
    EXPECT_EQ(p, Vec2(4, -2));
    EXPECT_EQ(s, Vec3(1.5f, 1.5f, 1));
    EXPECT_EQ(c, Color(1, 0, 0, 1));
    EXPECT_EQ(n, 1000);
}

TEST_F(TweenTest, CallbackOrderOfOneTween) {
    auto t = tm.to(getX(), setX(), 1.f, 0.5f);
    t->setLoops(2)
        .onStart(note("start"))
        .onUpdate(note("update"))
        .onStepComplete(note("step"))
        .onComplete(note("complete"))
        .onKill(note("kill"));
    // Two passes of 0.5 s take four of these frames. Frame 1 gives start and update, frame 2
    // update and step, frame 3 update, frame 4 update, step, complete and kill. The last two
    // frames must add nothing.
    step(6, 0.25f);
    const std::vector<std::string> want = {"start",  "update", "update",   "step", "update",
                                           "update", "step",   "complete", "kill"};
    EXPECT_EQ(log, want);
}

TEST_F(TweenTest, LoopsCarryOvershoot) {
    int steps = 0;
    auto t = tm.to(getX(), setX(), 10.f, 0.1f);
    t->setEase(Ease::Linear).setLoops(3).onStepComplete([&] { ++steps; });
    // 0.25 s over passes of 0.1 s finishes two and leaves 0.05 s in the third, hence x = 5.
    // elapsed() and progress() span all three passes, 0.25 of 0.3 s. The next 0.06 s goes past the
    // end.
    tm.update(0.25f, 0.25f);  // two passes and half of the third in one step
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(t->completedLoops(), 2);
    EXPECT_NEAR(x, 5.f, 1e-4f);
    EXPECT_NEAR(t->elapsed(), 0.25f, 1e-6f);
    EXPECT_NEAR(t->progress(), 0.25f / 0.3f, 1e-5f);
    tm.update(0.06f, 0.06f);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(x, 10.f);
    EXPECT_FALSE(t->isActive());
}

TEST_F(TweenTest, YoyoAndIncrementalLoops) {
    auto yoyo = tm.to(getX(), setX(), 1.f, 0.5f);
    yoyo->setEase(Ease::Linear).setLoops(2, LoopType::Yoyo);
    step(30);
    EXPECT_NEAR(x, 1.f, 1e-5f);
    step(15);
    EXPECT_NEAR(x, 0.5f, 1e-4f);  // on the way back
    step(15);
    EXPECT_EQ(x, 0.f);  // an even yoyo ends where it began
    EXPECT_FALSE(yoyo->isActive());

    float y = 2;
    tm.by<float>([&] { return y; }, [&](float v) { y = v; }, 3.f, 0.1f)->setLoops(3, LoopType::Incremental);
    // Each incremental pass starts where the last one ended: 2, 5, 8, 11. 20 frames are 0.33 s,
    // enough for three passes of 0.1 s.
    step(20);
    EXPECT_FLOAT_EQ(y, 11.f);
}

TEST_F(TweenTest, UnscaledIgnoresTimeScaleZeroAndOwnTimeScaleApplies) {
    float scaled = 0, unscaled = 0, fast = 0;
    tm.to<float>([&] { return scaled; }, [&](float v) { scaled = v; }, 1.f, 0.5f);
    tm.to<float>([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.f, 0.5f)->setUnscaled();
    for (int i = 0; i < 30; ++i) tm.update(0.f, kStep);  // the game is paused
    EXPECT_EQ(scaled, 0.f);
    EXPECT_EQ(unscaled, 1.f);

    tm.to<float>([&] { return fast; }, [&](float v) { fast = v; }, 1.f, 0.5f)->setTimeScale(2.f);
    step(15);
    EXPECT_EQ(fast, 1.f);
    EXPECT_LT(scaled, 1.f);
}

TEST_F(TweenTest, KillWithAndWithoutComplete) {
    float a = 0, b = 0;
    int completes = 0, kills = 0;
    auto ta = tm.to<float>([&] { return a; }, [&](float v) { a = v; }, 1.f, 1.f);
    auto tb = tm.to<float>([&] { return b; }, [&](float v) { b = v; }, 1.f, 1.f);
    for (auto* t : {ta.get(), tb.get()}) t->onComplete([&] { ++completes; }).onKill([&] { ++kills; });
    step(30);
    const float mid = a;
    EXPECT_GT(mid, 0.f);
    // kill() leaves the value where it was and runs onKill; kill(true) also writes the end value
    // and runs onComplete. That makes one completion and two kills.
    ta->kill();
    tb->kill(true);
    ta->kill();  // a second kill does nothing
    EXPECT_EQ(a, mid);
    EXPECT_EQ(b, 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 2);
    EXPECT_FALSE(ta->isActive());
    step(30);
    EXPECT_EQ(a, mid);
    EXPECT_EQ(tm.activeCount(), 0u);
    // Handles outlive the manager's bookkeeping.
    EXPECT_FALSE(tb->isActive());
    EXPECT_TRUE(tb->isComplete());
}

TEST_F(TweenTest, KillByTargetAndId) {
    int ownerA = 0, ownerB = 0;
    float v = 0;
    auto make = [&] { return tm.to(getX(), setX(), 1.f, 1.f); };
    make()->setTarget(&ownerA);
    make()->setTarget(&ownerA).setId("pulse");
    make()->setTarget(&ownerB).setId(7);
    tm.to<float>([&] { return v; }, [&](float n) { v = n; }, 1.f, 1.f)->setId("pulse");
    step(1);
    EXPECT_TRUE(tm.isTweening(&ownerA));
    EXPECT_EQ(tm.killById(7), 1);
    EXPECT_FALSE(tm.isTweening(&ownerB));
    // Two tweens carry &ownerA, and one of them also has the id "pulse", so this leaves a single
    // "pulse" for the next call to find.
    EXPECT_EQ(tm.killByTarget(&ownerA), 2);
    EXPECT_EQ(tm.killById("pulse"), 1);  // the one left
    EXPECT_EQ(tm.killById("pulse"), 0);
    EXPECT_EQ(tm.activeCount(), 0u);
    // Endless tweens cannot complete; kill(true) just ends them.
    auto endless = make();
    endless->setLoops(-1);
    endless->complete();
    EXPECT_TRUE(endless->isActive());
    EXPECT_EQ(tm.killAll(true), 1);
    EXPECT_FALSE(endless->isActive());
}

// A tween writing into an object must be stoppable by that object before it goes away.
TEST_F(TweenTest, KilledByTargetBeforeTheTargetDies) {
    struct Node {
        Vec2 pos;
    };
    auto node = std::make_unique<Node>();
    Node* raw = node.get();
    auto seq = tm.sequence();
    // The child is not counted apart from its sequence, so the kill below returns 2, not 3. The
    // lambdas hold a plain pointer that does not keep the node alive, so the kill must come before
    // node.reset().
    seq->append(tm.to<Vec2>([raw] { return raw->pos; }, [raw](Vec2 p) { raw->pos = p; }, Vec2{5, 5}, 1.f)
                    ->setTarget(raw));
    tm.shake([raw] { return raw->pos; }, [raw](Vec2 p) { raw->pos = p; }, 1.f, 3.f)->setTarget(raw);
    step(10);
    EXPECT_EQ(tm.killByTarget(raw), 2);  // the sequence matches through its child
    node.reset();
    step(120);  // under the sanitizer a stray write would be caught here
    EXPECT_FALSE(seq->isActive());
}

TEST_F(TweenTest, ShakeReturnsToOrigin) {
    Vec2 p{10, 20};
    int draws = 0;
    auto rnd = [&](float lo, float hi) {
        ++draws;
        return lo + (hi - lo) * 0.37f;
    };
    auto t = tm.shake([&] { return p; }, [&](Vec2 v) { p = v; }, 0.5f, Vec2{4, 2}, 20, 60.f, true, rnd);
    float farthest = 0;
    bool moved = false;
    // 29 of the 30 frames that make 0.5 s, so the shake has not ended yet. The offset may not
    // exceed the length of the strength, sqrt(16 + 4) = 4.47.
    for (int i = 0; i < 29; ++i) {
        step();
        const Vec2 d = p - Vec2{10, 20};
        moved = moved || d.length() > 0.5f;
        farthest = std::max(farthest, d.length());
    }
    EXPECT_TRUE(moved);
    EXPECT_LE(farthest, Vec2(4, 2).length() + 1e-4f);
    EXPECT_EQ(draws, 9);  // one direction per segment but the last (10 segments)
    step(2);
    EXPECT_EQ(p, Vec2(10, 20));
    EXPECT_FALSE(t->isActive());
}

// Every callback may kill, complete or create tweens; the others of the frame still step once.
TEST_F(TweenTest, RemovalAndCreationDuringDispatch) {
    std::vector<int> updates(5, 0);
    std::vector<TweenPtr> ts;
    int target = 0;
    for (int i = 0; i < 5; ++i) {
        ts.push_back(tm.to(getX(), setX(), 1.f, 10.f));
        ts.back()->onUpdate([&updates, i] { ++updates[i]; });
    }
    ts[4]->setTarget(&target);
    TweenPtr created;
    bool createdStarted = false;
    // Replaces the counting callback set in the loop, so it has to count for itself. ts[0] and
    // ts[1] have had their update by now, ts[3] and ts[4] have not; ts[4] gets its single one from
    // being completed.
    ts[2]->onUpdate([&] {
        ++updates[2];
        ts[1]->kill();  // already stepped this frame
        ts[3]->kill();  // not yet stepped
        tm.killByTarget(&target, true);
        ts[2]->kill();  // itself
        created = tm.to(getX(), setX(), 1.f, 1.f);
        created->onStart([&] { createdStarted = true; });
    });
    step();
    EXPECT_EQ(updates, (std::vector<int>{1, 1, 1, 0, 1}));  // ts[4] completed via kill(true)
    EXPECT_FALSE(createdStarted);
    EXPECT_TRUE(ts[0]->isActive());
    EXPECT_EQ(tm.activeCount(), 2u);  // ts[0] and the new one
    step();
    EXPECT_TRUE(createdStarted);
    EXPECT_EQ(updates, (std::vector<int>{2, 1, 1, 0, 1}));

    // Killing everything from a callback, including the caller.
    ts[0]->onUpdate([&] { tm.killAll(); });
    step();
    EXPECT_EQ(tm.activeCount(), 0u);
    EXPECT_FALSE(created->isActive());
}

TEST_F(TweenTest, FailingCallbackKillsOnlyItsTween) {
    float y = 0;
    tm.to(getX(), setX(), 1.f, 1.f)->onUpdate([] { throw std::runtime_error("boom"); });
    auto other = tm.to<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.5f);
    const auto mark = Logger::instance().nextIndex();
    // 40 frames are 0.67 s: enough for the 0.5 s tween but not for the 1 s one that throws, so a
    // count of 0 means the exception ended it early.
    step(40);
    EXPECT_EQ(y, 1.f);
    EXPECT_EQ(tm.activeCount(), 0u);
    bool logged = false;
    for (const auto& e : Logger::instance().since(mark))
        logged = logged || e.text.find("boom") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TweenTest, GoToMovesValuesAndCompletesAtTheEnd) {
    auto t = tm.to(getX(), setX(), 10.f, 1.f);
    t->setEase(Ease::Linear).setDelay(2.f).pause();
    t->goTo(0.25f);
    EXPECT_NEAR(x, 2.5f, 1e-4f);
    EXPECT_FALSE(t->isPlaying());
    t->goTo(0.1f, true);
    EXPECT_NEAR(x, 1.f, 1e-4f);
    // Play resumed at 0.1 s, so 6 frames reach 0.2 s and x = 2; the 2 s delay is no longer waited
    // for.
    step(6);
    EXPECT_NEAR(x, 2.f, 1e-3f);
    EXPECT_EQ(t->duration(), 1.f);
    t->goTo(5.f);
    EXPECT_EQ(x, 10.f);
    EXPECT_FALSE(t->isActive());
}

TEST_F(TweenTest, DelayedCallAndReplacingACallbackFromInside) {
    int calls = 0;
    auto t = tm.to(getX(), setX(), 1.f, 0.1f);
    t->onUpdate([&] {
        ++calls;
        t->onUpdate(nullptr);  // clearing itself while it runs is safe
    });
    bool called = false;
    tm.delayedCall(0.5f, [&] { called = true; })->setUnscaled();
    // 29 frames are 0.483 s, just short of 0.5 s, and the next one reaches it. Scaled time stands
    // still, so the call must count unscaled time.
    for (int i = 0; i < 29; ++i) tm.update(0.f, kStep);
    EXPECT_FALSE(called);
    tm.update(0.f, kStep);
    EXPECT_TRUE(called);
    step(10);
    EXPECT_EQ(calls, 1);
}
