#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Tween.h"

using namespace corvel;

namespace {

constexpr float kStep = 1.f / 60.f;

class TweenSequenceTest : public ::testing::Test {
  protected:
    TweenManager tm;
    int frame = 0;
    float x = 0;
    std::vector<std::string> log;

    void step(int frames = 1, float dt = kStep) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            tm.update(dt, dt);
        }
    }
    // Runs until the tween ends (bounded), in steps of dt.
    void runOut(const TweenPtr& t, float dt) {
        for (int i = 0; i < 100000 && t->isActive(); ++i) step(1, dt);
    }
    TweenPtr toX(float end, float duration) {
        auto t = tm.to<float>([this] { return x; }, [this](float v) { x = v; }, end, duration);
        t->setEase(Ease::Linear);
        return t;
    }
    TweenCallback note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
    TweenCallback noteFrame(std::string what) {
        return [this, what] { log.push_back(what + "@" + std::to_string(frame)); };
    }
};

}  // namespace

// The tip: two timelines side by side on the 1/60 s clock.
TEST_F(TweenSequenceTest, ParallelTimelinesKeepTheirTiming) {
    float alpha = 0;
    Vec2 pos{0, -500};
    auto fadeTo = [&](float a, float d) {
        return tm.to<float>([&] { return alpha; }, [&](float v) { alpha = v; }, a, d);
    };
    auto moveTo = [&](Vec2 p, float d) {
        return tm.to<Vec2>([&] { return pos; }, [&](Vec2 v) { pos = v; }, p, d);
    };

    auto fade = tm.sequence();
    fade->append(fadeTo(1.f, 0.6f)
                     ->setEase(Ease::InSine)
                     .onStart(noteFrame("fadeIn"))
                     .onComplete(noteFrame("shown")))
        .appendInterval(1.2f)
        .append(fadeTo(0.f, 0.2f)->onStart(noteFrame("fadeOut")))
        .appendCallback(noteFrame("destroy"));
    auto move = tm.sequence();
    move->append(moveTo({0, 0}, 1.2f)
                     ->setEase(Ease::OutElastic, 0.f, 0.6f)
                     .setDelay(0.1f)
                     .onStart(noteFrame("rise"))
                     .onComplete(noteFrame("risen")))
        .appendInterval(0.5f)
        .append(moveTo({0, 50}, 0.2f)->setEase(Ease::OutSine).onStart(noteFrame("lift")));
    auto tip = tm.sequence();
    tip->append(fade).join(move).onComplete(noteFrame("done"));
    EXPECT_FLOAT_EQ(tip->duration(), 2.f);

    step(60);  // t = 1.0: the rise is three quarters through its elastic ease
    EXPECT_EQ(alpha, 1.f);
    EXPECT_NEAR(pos.y, -500.f + 500.f * evaluateEase(Ease::OutElastic, 0.75f, 0.f, 0.6f), 0.05f);
    step(60);
    // lift (0.1 + 1.2 + 0.5 s) comes a hair before fadeOut (0.6 + 1.2 s) in float time.
    const std::vector<std::string> want = {"fadeIn@1", "rise@6",      "shown@36",    "risen@78",
                                           "lift@108", "fadeOut@108", "destroy@120", "done@120"};
    EXPECT_EQ(log, want);
    EXPECT_EQ(alpha, 0.f);
    EXPECT_EQ(pos, Vec2(0, 50));
    EXPECT_FALSE(tip->isActive());
}

// However the time is cut, every callback fires once per pass, in order.
TEST_F(TweenSequenceTest, ExactlyOnceWithAnyStepSize) {
    std::vector<std::string> want;
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i <= 10; ++i) want.push_back(std::to_string(i));
        want.push_back("step");
    }
    want.push_back("complete");
    for (float dt : {kStep, 0.37f, 1.f, 2.55f, 10.f}) {
        SCOPED_TRACE(dt);
        log.clear();
        auto seq = tm.sequence();
        seq->append(toX(1.f, 1.f));
        for (int i = 0; i <= 10; ++i)
            seq->insertCallback(0.1f * static_cast<float>(i), note(std::to_string(i)));
        seq->setLoops(3).onStepComplete(note("step")).onComplete(note("complete"));
        runOut(seq, dt);
        EXPECT_EQ(log, want);
        EXPECT_EQ(x, 1.f);
    }
}

// Overlapping children: one big step still reports their events in time order.
TEST_F(TweenSequenceTest, BigStepFiresOverlappingEventsInTimeOrder) {
    float y = 0;
    auto inner = tm.sequence();
    inner->appendInterval(0.5f).appendCallback(note("inner@0.8"));
    auto seq = tm.sequence();
    seq->insert(0.f, toX(1.f, 2.f)->onComplete(note("long@2")))
        .insertCallback(1.f, note("cb@1"))
        .insert(0.5f, tm.to<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.2f)
                          ->onComplete(note("short@0.7")))
        .insert(0.3f, inner);
    tm.update(3.f, 3.f);
    const std::vector<std::string> want = {"short@0.7", "inner@0.8", "cb@1", "long@2"};
    EXPECT_EQ(log, want);
}

TEST_F(TweenSequenceTest, YoyoFiresCallbacksOncePerPassBothWays) {
    for (float dt : {kStep, 5.f}) {
        SCOPED_TRACE(dt);
        log.clear();
        x = 0;
        auto seq = tm.sequence();
        seq->append(toX(1.f, 1.f)).insertCallback(0.25f, note("a")).insertCallback(0.75f, note("b"));
        seq->setLoops(2, LoopType::Yoyo).onStepComplete(note("step"));
        if (dt == kStep) {
            step(90);
            EXPECT_NEAR(x, 0.5f, 1e-3f);  // half way back
        }
        runOut(seq, dt);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "step", "b", "a", "step"}));
        EXPECT_EQ(x, 0.f);
    }
}

// A restart loop replays the same path: start values and relative ends stay as captured.
TEST_F(TweenSequenceTest, RestartLoopKeepsCapturedValues) {
    x = 0;
    auto seq = tm.sequence();
    seq->append(toX(10.f, 1.f))
        .append(
            tm.by<float>([this] { return x; }, [this](float v) { x = v; }, 5.f, 1.f)->setEase(Ease::Linear));
    seq->setLoops(2);
    tm.update(1.5f, 1.5f);
    EXPECT_NEAR(x, 12.5f, 1e-4f);
    tm.update(0.5f, 0.5f);  // exactly at the loop boundary
    tm.update(0.5f, 0.5f);
    EXPECT_NEAR(x, 5.f, 1e-4f);  // again from 0, not from 15
    x = 100;                     // someone else writes in between; the next pass step does not read it
    tm.update(1.f, 1.f);
    EXPECT_NEAR(x, 12.5f, 1e-4f);
    tm.update(1.f, 1.f);
    EXPECT_EQ(x, 15.f);
    EXPECT_FALSE(seq->isActive());
}

// The ad button pulse: a yoyo child inside an endless sequence.
TEST_F(TweenSequenceTest, EndlessPulseWithNestedYoyo) {
    Vec3 s{1, 1, 1};
    auto scaleTo = [&](Vec3 v, Ease e) {
        auto t = tm.to<Vec3>([&] { return s; }, [&](Vec3 n) { s = n; }, v, 0.3f);
        t->setEase(e);
        return t;
    };
    int passes = 0;
    auto pulse = tm.sequence();
    pulse->append(scaleTo({1.05f, 0.95f, 1}, Ease::OutQuad))
        .append(scaleTo({0.95f, 1.05f, 1}, Ease::InOutQuad)->setLoops(5, LoopType::Yoyo))
        .append(scaleTo({1, 1, 1}, Ease::OutQuad))
        .appendInterval(2.5f)
        .setLoops(-1)
        .onStepComplete([&] { ++passes; });
    EXPECT_FLOAT_EQ(pulse->loopDuration(), 4.6f);
    auto near = [&](Vec3 want) {
        EXPECT_NEAR(s.x, want.x, 1e-3f);
        EXPECT_NEAR(s.y, want.y, 1e-3f);
    };
    step(18);
    near({1.05f, 0.95f, 1});
    step(18);
    near({0.95f, 1.05f, 1});
    step(18);
    near({1.05f, 0.95f, 1});  // the yoyo came back
    step(54);
    near({0.95f, 1.05f, 1});  // five passes end on the far side
    step(18);
    near({1, 1, 1});
    step(150 + 9);  // next pass, half way through the first step
    EXPECT_EQ(passes, 1);
    EXPECT_GT(s.x, 1.f);
    EXPECT_LT(s.x, 1.05f);  // grew from the captured 1 again
    step(9);
    near({1.05f, 0.95f, 1});
    // Many passes in one go, then a kill that leaves the values where they are.
    tm.update(46.f, 46.f);
    EXPECT_EQ(passes, 11);
    pulse->kill();
    EXPECT_FALSE(pulse->isActive());
}

TEST_F(TweenSequenceTest, CompleteFiresWhatIsLeftOnce) {
    auto seq = tm.sequence();
    seq->append(toX(1.f, 1.f))
        .insertCallback(0.2f, note("0.2"))
        .insertCallback(0.4f, note("0.4"))
        .insertCallback(0.6f, note("0.6"))
        .onComplete(note("complete"))
        .onKill(note("kill"));
    step(18);
    EXPECT_EQ(log, (std::vector<std::string>{"0.2"}));
    seq->complete();
    EXPECT_EQ(log, (std::vector<std::string>{"0.2", "0.4", "0.6", "complete", "kill"}));
    EXPECT_EQ(x, 1.f);
    step(60);
    EXPECT_EQ(log.size(), 5u);

    // kill(true) on a sequence that never ran: every callback once, end values set.
    log.clear();
    x = 0;
    auto fresh = tm.sequence();
    fresh->appendCallback(note("first")).append(toX(3.f, 1.f)).appendCallback(note("last"));
    fresh->kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(x, 3.f);
}

TEST_F(TweenSequenceTest, KillsFromInsideNestedCallbacks) {
    int target = 0;
    float y = 0;
    auto inner = tm.sequence();
    inner->appendInterval(0.1f).appendCallback([&] {
        log.push_back("inner");
        tm.killByTarget(&target);  // the outer sequence, through a child's target
        tm.to<float>([&] { return y; }, [&](float v) { y = v; }, 1.f, 0.1f);
    });
    auto outer = tm.sequence();
    outer->append(inner)
        .append(toX(1.f, 1.f)->setTarget(&target))
        .appendCallback(note("never"))
        .onKill(note("killed"));
    tm.update(5.f, 5.f);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "killed"}));
    EXPECT_FALSE(outer->isActive());
    EXPECT_FALSE(inner->isActive());
    EXPECT_EQ(y, 0.f);  // made during the update: starts on the next one
    step(7);
    EXPECT_EQ(y, 1.f);
}

TEST_F(TweenSequenceTest, TimingOfIntervalsAndNestedTimeScale) {
    auto seq = tm.sequence();
    seq->append(toX(1.f, 1.f)->onStart(noteFrame("a")))
        .prependInterval(0.5f)
        .insert(0.f, toX(1.f, 1.f)->setTimeScale(2.f).setLoops(2).onComplete(noteFrame("fast")))
        .appendInterval(0.25f);
    EXPECT_FLOAT_EQ(seq->duration(), 1.75f);
    seq->setLoops(2, LoopType::Yoyo);
    EXPECT_FLOAT_EQ(seq->duration(), 3.5f);
    step(66);
    EXPECT_EQ(log, (std::vector<std::string>{"a@30", "fast@60"}));
}

TEST_F(TweenSequenceTest, GoToSkipsSequenceCallbacks) {
    auto seq = tm.sequence();
    seq->append(toX(1.f, 1.f)).insertCallback(0.5f, note("0.5")).insertCallback(0.8f, note("0.8"));
    seq->goTo(0.7f);
    EXPECT_NEAR(x, 0.7f, 1e-5f);
    EXPECT_TRUE(log.empty());
    runOut(seq, kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"0.8"}));
}

TEST_F(TweenSequenceTest, RefusesChangesOnceInUse) {
    auto used = toX(1.f, 1.f);
    auto seq = tm.sequence();
    seq->append(used);
    auto other = tm.sequence();
    other->append(used);  // already inside seq
    EXPECT_EQ(other->childCount(), 0u);
    used->setLoops(3);  // timing of a nested tween is fixed
    EXPECT_EQ(used->loops(), 1);
    used->pause();  // nested tweens follow their sequence
    EXPECT_TRUE(used->isPlaying());
    step();
    seq->append(toX(2.f, 1.f));  // the sequence has begun
    EXPECT_EQ(seq->childCount(), 1u);
    auto endless = toX(1.f, 1.f);
    endless->setLoops(-1);
    auto fresh = tm.sequence();
    fresh->append(endless);  // plays once inside a sequence
    EXPECT_EQ(fresh->duration(), 1.f);
    runOut(seq, 0.1f);
    EXPECT_EQ(x, 1.f);
}

// The state at a given time must not depend on how the frames cut the time: a nested, looping,
// yoyo timeline is driven to the same checkpoints with very different steps.
TEST(TweenTimeline, StateDependsOnTimeNotOnStepSize) {
    struct Snapshot {
        float a, b;
        Vec2 p;
        std::vector<std::string> log;
    };
    auto run = [](double dt) {
        TweenManager tm;
        float a = 0, b = 0;
        Vec2 p{};
        std::vector<std::string> log;
        auto note = [&log](const char* what) { return [&log, what] { log.emplace_back(what); }; };
        auto inner = tm.sequence();
        inner->insertCallback(0.f, note("inner0"))
            .append(tm.to<float>([&] { return b; }, [&](float v) { b = v; }, 1.f, 0.3f)
                        ->setLoops(3, LoopType::Yoyo)
                        .onStepComplete(note("bStep")))
            .appendCallback(note("innerEnd"));
        inner->setLoops(2);
        auto root = tm.sequence();
        root->insertCallback(0.f, note("r0"))
            .append(tm.to<float>([&] { return a; }, [&](float v) { a = v; }, 2.f, 0.5f)
                        ->setDelay(0.2f)
                        .setEase(Ease::InOutCubic)
                        .onStart(note("aStart"))
                        .onComplete(note("aDone")))
            .join(inner)
            .appendInterval(0.3f)
            .insertCallback(0.65f, note("r.65"))
            .append(tm.by<Vec2>([&] { return p; }, [&](Vec2 v) { p = v; }, Vec2{3, 1}, 0.4f)
                        ->setLoops(2, LoopType::Incremental)
                        .setEase(Ease::OutBack))
            .appendCallback(note("rEnd"));
        root->setLoops(4, LoopType::Yoyo).onStepComplete(note("step")).onComplete(note("done"));
        EXPECT_FLOAT_EQ(root->loopDuration(), 2.9f);

        std::vector<Snapshot> shots;
        double now = 0;
        for (double checkpoint : {0.05, 0.513, 1.234, 2.0, 3.33, 5.111, 6.01, 9.87, 12.0}) {
            while (now < checkpoint - 1e-12) {
                const double d = std::min(dt, checkpoint - now);
                tm.update(static_cast<float>(d), static_cast<float>(d));
                now += d;
            }
            shots.push_back({a, b, p, log});
        }
        EXPECT_FALSE(root->isActive());
        return shots;
    };
    const auto reference = run(1.0 / 240.0);
    ASSERT_EQ(reference.back().log.back(), "done");
    for (double dt : {1.0 / 60.0, 0.05, 0.37, 1.3, 4.0}) {
        SCOPED_TRACE(dt);
        const auto shots = run(dt);
        for (std::size_t i = 0; i < shots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(shots[i].a, reference[i].a, 1e-3f);
            EXPECT_NEAR(shots[i].b, reference[i].b, 1e-3f);
            EXPECT_NEAR(shots[i].p.x, reference[i].p.x, 1e-3f);
            EXPECT_NEAR(shots[i].p.y, reference[i].p.y, 1e-3f);
            EXPECT_EQ(shots[i].log, reference[i].log);
        }
    }
}

TEST_F(TweenSequenceTest, SequenceEaseShapesItsTimeline) {
    auto seq = tm.sequence();
    seq->append(toX(1.f, 1.f)).insertCallback(0.95f, note("late"));
    seq->setEase(Ease::InQuad);
    step(30);
    EXPECT_NEAR(x, 0.25f, 1e-3f);
    runOut(seq, kStep);
    // An overshooting ease runs past the late callback and back over it; it still fires once.
    auto back = tm.sequence();
    back->append(toX(0.f, 1.f)).insertCallback(0.95f, note("late"));
    back->setEase(Ease::OutBack);
    runOut(back, kStep);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "late"}));
    EXPECT_EQ(x, 0.f);
}
