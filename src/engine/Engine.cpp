/*
 * Owns one engine per thread and steps its parts in a fixed order each frame. frame moves the
 * clock, then polls, takes input, updates, runs timers, coroutines and tweens, and finishes with
 * late updates, destruction and rendering; the other drivers call it in a loop until they are done
 * or quit is requested. The constructor ties the parts together with callbacks that capture the
 * engine, and the destructor unties them in a deliberate order. Pollers live in a separate list
 * per thread, so they survive a reset.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Tween.h"

namespace corvel {
namespace {
std::unique_ptr<Engine>& slot() {
    thread_local std::unique_ptr<Engine> engine;
    return engine;
}
// Per thread, as the engine will be: each engine context polls its own facilities.
std::vector<FramePoller*>& pollers() {
    thread_local std::vector<FramePoller*> list;
    return list;
}
}  // namespace

Engine& Engine::instance() {
    auto& e = slot();
    if (!e) e.reset(new Engine());  // private constructor
    return *e;
}

void Engine::reset() {
    auto& e = slot();
    // The old engine must be gone before the new one is built. Its destructor clears the platform
    // clock's time source, which would otherwise wipe out the one the new constructor had just
    // set.
    e.reset();
    e.reset(new Engine());
}

Engine::Engine() {
    scene_ = std::make_unique<Scene>();
    tasks_ = std::make_unique<TaskScheduler>([this] { return time_.time(); },
                                             [this] { return time_.unscaledTime(); },
                                             [this] { return time_.frameCount(); });
    tweens_ = std::make_unique<TweenManager>();
    pool_ = std::make_unique<ObjectPool>(*scene_);
    // Deactivating an object stops its tasks but leaves its tweens; destroying it ends both.
    scene_->onDeactivated = [this](GameObject& o) { tasks_->stopAllOwnedBy(o); };
    scene_->onDestroyed = [this](GameObject& o) {
        tasks_->stopAllOwnedBy(o);
        tweens_->killByTarget(&o, false);
    };
    Platform::instance().clock().setTimeSource([this] { return time_.unscaledTime(); });
}

Engine::~Engine() {
    // The driver is shared beyond this engine, so a held engine lifts its pause before it goes.
    if (held_) Audio::driver().pauseAll(false);
    // The source captures this engine, so it is removed while the engine still exists. A virtual
    // clock keeps its last reading.
    Platform::instance().clock().setTimeSource(nullptr);
    tasks_->stopAll();
    timers_.CancelAll();
    // Scene teardown may touch tweens and tasks; keep them until the scene is gone.
    pool_.reset();
    scene_.reset();
    tweens_.reset();
    tasks_.reset();
}

void Engine::addPoller(FramePoller& poller) {
    auto& list = pollers();
    // Adding a poller twice has no effect, so it is polled once a frame and one removal is enough.
    if (std::find(list.begin(), list.end(), &poller) == list.end()) list.push_back(&poller);
}

void Engine::removePoller(FramePoller& poller) {
    std::erase(pollers(), &poller);
}

void Engine::pollAll() {
    // By index: a poller may add or remove pollers while it runs.
    for (std::size_t i = 0; i < pollers().size(); ++i) {
        // Caught for each poller, so one that fails does not keep the rest from running.
        try {
            pollers()[i]->pollFrame();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("frame poll failed: ") + e.what());
        }
    }
}

void Engine::frame(double realDelta) {
    if (inFrame_) return;  // no re-entrant frames from inside callbacks
    inFrame_ = true;
    // A held frame leaves before beginFrame, so no time passes and nothing timed on the clock
    // moves.
    if (held_) {
        pollAll();
        if (onRender) onRender();
        inFrame_ = false;
        return;
    }
    // The delta goes by reference, so the hook can replace it before the clock uses it.
    if (onFrameBegin) onFrameBegin(realDelta);
    time_.beginFrame(realDelta);
    if (onFrameClock) onFrameClock();
    const float dt = time_.deltaTime();
    pollAll();
    input_.process(*scene_, time_.unscaledTime());
    scene_->runPendingStarts();
    scene_->forEachUpdatable([dt](Component& c) {
        try {
            c.update(dt);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("update failed: ") + e.what());
        }
    });
    // A second pass, for starts that became pending during the updates, ahead of timers, tasks and
    // late updates.
    scene_->runPendingStarts();
    timers_.update(time_.time(), time_.unscaledTime());
    tasks_->stepCoroutines();
    tweens_->update(dt, time_.unscaledDeltaTime());
    scene_->forEachUpdatable([dt](Component& c) {
        try {
            c.lateUpdate(dt);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("late update failed: ") + e.what());
        }
    });
    tasks_->stepEndOfFrame();
    scene_->flushDestroyed();
    if (onRender) onRender();
    inFrame_ = false;
}

void Engine::runFrames(int count, double step) {
    for (int i = 0; i < count && !quit_; ++i) frame(step);
}

void Engine::advance(double seconds, double step) {
    if (step <= 0) step = kDefaultStep;
    // Rounds to the nearest whole frame: 0.02 s at 1/60 is 1.2 steps, so one frame runs.
    const auto frames = static_cast<long long>(seconds / step + 0.5);
    for (long long i = 0; i < frames && !quit_; ++i) frame(step);
}

bool Engine::runUntil(const std::function<bool()>& pred, double maxSeconds, double step) {
    double t = 0;
    // Tested before the first frame, so a condition that already holds runs none, and again after
    // the last one before giving up.
    while (!pred()) {
        if (t >= maxSeconds || quit_) return false;
        frame(step);
        t += step;
    }
    return true;
}

void Engine::setFocus(bool focused) {
    if (focused_ == focused) return;
    // The observer hears of the change while focused() still gives the old value.
    if (appStateObserver) appStateObserver(false, focused);
    focused_ = focused;
    scene_->forEachComponent([focused](Component& c) { c.onApplicationFocus(focused); });
}

void Engine::setHeld(bool held) {
    // Dropping repeats means pauseAll is called only on a real change.
    if (held_ == held) return;
    held_ = held;
    Audio::driver().pauseAll(held);
}

void Engine::setPaused(bool paused) {
    // No pause state is kept here, so unlike setFocus a repeated call is delivered again.
    if (appStateObserver) appStateObserver(true, paused);
    scene_->forEachComponent([paused](Component& c) { c.onApplicationPause(paused); });
}

}  // namespace corvel
