/*
 * Runs coroutine tasks against the engine's frame loop. Starting a task executes it at once up to
 * its first wait, and later frames resume it when that wait is over. The task bodies write to
 * logs, counters or flags owned by the test, which shows on which frame and in what order they
 * ran. A task may be tied to an owner object, whose deactivation or destruction ends it, or have
 * no owner and run until it finishes or is stopped through its handle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"

using namespace corvel;

namespace {

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override { Engine::reset(); }
    void TearDown() override { Engine::reset(); }
    Engine& engine() { return Engine::instance(); }
};

// Reference parameters are stored in the coroutine as references, so the log and the engine must
// outlive the task.
Task waitHalfSecond(std::vector<std::string>& log, Engine& e) {
    log.push_back("start");
    co_await WaitSeconds(0.5);
    log.push_back("resumed@" + std::to_string(e.time().frameCount()));
}

Task child(std::vector<std::string>& log) {
    log.push_back("child-begin");
    co_await NextFrame();
    log.push_back("child-end");
}

Task parent(std::vector<std::string>& log) {
    log.push_back("parent-begin");
    co_await child(log);
    log.push_back("parent-end");
}

// Makes the end of a coroutine visible: as a local there, it sets the flag when the coroutine's
// frame is destroyed.
struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
};

// Never returns, so only a stop from outside can set the flag. The step is counted before the
// wait, so the start itself already counts one.
Task forever(bool* destroyed, int* steps) {
    Guard g{destroyed};
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

}  // namespace

TEST_F(EngineTest, WaitSecondsResumesOnTheFrameWhereTheTimeHasPassed) {
    std::vector<std::string> log;
    GameObject* owner = engine().scene().createObject("owner");
    engine().startCoroutine(owner, waitHalfSecond(log, engine()));
    ASSERT_EQ(log, std::vector<std::string>{"start"});  // runs at once to its first wait
    // 29/60 s is about 0.483 s, still short of the half second.
    engine().runFrames(29);
    EXPECT_EQ(log.size(), 1u);
    engine().runFrames(1);  // 30 frames of 1/60 s = 0.5 s
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1], "resumed@30");
}

TEST_F(EngineTest, TaskStopsWhenOwnerIsDeactivatedOrDestroyed) {
    GameObject* parentObj = engine().scene().createObject("parent");
    GameObject* owner = engine().scene().createObject("owner", parentObj);
    bool destroyed = false;
    int steps = 0;
    TaskHandle h = engine().startCoroutine(owner, forever(&destroyed, &steps));
    engine().runFrames(3);
    // One step from the start and one for each of the three frames.
    EXPECT_EQ(steps, 4);
    parentObj->setActive(false);  // deactivating an ancestor ends it too
    // No frame has run since the deactivation, so the task must have ended inside setActive.
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(destroyed);  // its frame was destroyed, locals ran their destructors
    engine().runFrames(3);
    EXPECT_EQ(steps, 4);

    parentObj->setActive(true);
    bool destroyed2 = false;
    int steps2 = 0;
    TaskHandle h2 = engine().startCoroutine(owner, forever(&destroyed2, &steps2));
    engine().scene().destroy(owner);
    // Destroying the owner also ends its task within the call, without waiting for a frame.
    EXPECT_TRUE(h2.done());
    EXPECT_TRUE(destroyed2);
}

TEST_F(EngineTest, NestedTaskRunsInlineAndStopByHandle) {
    std::vector<std::string> log;
    // With a null owner, no object's state can end the task.
    TaskHandle h = engine().startCoroutine(nullptr, parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin"}));
    engine().runFrames(1);
    // The parent goes on in the same frame in which its child finishes, so nesting costs no extra
    // frame.
    EXPECT_EQ(log, (std::vector<std::string>{"parent-begin", "child-begin", "child-end", "parent-end"}));
    EXPECT_TRUE(h.done());

    bool destroyed = false;
    int steps = 0;
    TaskHandle f = engine().startCoroutine(nullptr, forever(&destroyed, &steps));
    f.stop();
    EXPECT_TRUE(destroyed);
    engine().runFrames(2);
    // Still the single step from the start, because the task was stopped before any frame could
    // resume it.
    EXPECT_EQ(steps, 1);
}

namespace {
Task endOfFrameTask(std::vector<std::string>& log, const char* name) {
    co_await EndOfFrame();
    log.push_back(std::string(name) + "-eof1");
    co_await EndOfFrame();
    log.push_back(std::string(name) + "-eof2");
}
// A coroutine may be destroyed only while it is suspended, so the code after the deactivation
// still runs as far as the next wait. The second increment is never reached.
Task selfStopping(GameObject* owner, int* after) {
    co_await NextFrame();
    owner->setActive(false);  // ends this very task
    ++*after;
    co_await NextFrame();
    ++*after;
}
// Marks the two update phases in the log the tasks share. The log pointer must be set before the
// first frame.
struct Recorder : Component {
    std::vector<std::string>* log;
    bool wantsUpdate() const override { return true; }
    void update(float) override { log->push_back("update"); }
    void lateUpdate(float) override { log->push_back("late"); }
};
}  // namespace

TEST_F(EngineTest, EndOfFrameResumesAfterLateUpdateInStartOrder) {
    std::vector<std::string> log;
    GameObject* o = engine().scene().createObject("rec");
    o->addComponent<Recorder>()->log = &log;
    engine().startCoroutine(nullptr, endOfFrameTask(log, "a"));
    engine().startCoroutine(nullptr, endOfFrameTask(log, "b"));
    engine().runFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "a-eof1", "b-eof1"}));
    log.clear();
    engine().runFrames(1);
    // The second wait begins during the end-of-frame phase and is not met by that same phase. It
    // takes one more frame, and the start order is kept.
    EXPECT_EQ(log, (std::vector<std::string>{"update", "late", "a-eof2", "b-eof2"}));
}

TEST_F(EngineTest, TaskMayDeactivateItsOwnOwner) {
    GameObject* o = engine().scene().createObject("o");
    int after = 0;
    TaskHandle h = engine().startCoroutine(o, selfStopping(o, &after));
    engine().runFrames(3);
    EXPECT_TRUE(h.done());
    EXPECT_EQ(after, 1);  // runs on to its next wait, then never again
}

TEST_F(EngineTest, UnscaledWaitIgnoresTimeScaleAndDeltaIsClamped) {
    std::vector<std::string> log;
    engine().time().setTimeScale(0);
    // The log is a parameter, not a capture: a lambda's captures live in the closure object, while
    // parameters are kept in the coroutine itself.
    auto t = [](std::vector<std::string>& l) -> Task {
        co_await WaitSecondsRealtime(0.25);
        l.push_back("real");
        co_await WaitSeconds(0.1);
        l.push_back("scaled");
    };
    engine().startCoroutine(nullptr, t(log));
    // 15 frames of 1/60 s make 0.25 s of real time. The scaled wait that follows can't advance
    // while the time scale is 0.
    engine().runFrames(15);
    EXPECT_EQ(log, std::vector<std::string>{"real"});
    engine().time().setTimeScale(1);
    engine().frame(600.0);  // back from minutes in the background
    EXPECT_NEAR(engine().time().deltaTime(), Time::kMaxDelta, 1e-6);
    // The clamped delta is still long enough to finish the 0.1 s scaled wait within this one
    // frame.
    EXPECT_EQ(log.size(), 2u);
}
