#pragma once
// The engine: one scene, the frame clock, input, tasks, tweens and timers, stepped in a fixed
// order each frame: input -> starts and updates -> timers -> coroutine steps -> tweens ->
// late updates -> end-of-frame resumptions -> destruction of destroyed objects -> render.
#include <functional>
#include <memory>

#include "engine/Input.h"
#include "engine/ObjectPool.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/Time.h"
#include "engine/TimerService.h"

namespace corvel {

class TweenManager;

// A device facility stepped at the start of every frame, before any game code runs (network
// transfers complete here, so a waiting task sees the answer in the same frame).
class FramePoller {
  public:
    virtual ~FramePoller() = default;
    virtual void pollFrame() = 0;
};

class Engine {
  public:
    static constexpr double kDefaultStep = 1.0 / 60.0;

    // This thread's engine, made on first use: a game runs on one thread, and two games on two.
    static Engine& instance();
    // Throw away the scene and every running thing; a fresh engine for tests and restarts.
    static void reset();

    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    InputSystem& input() { return input_; }
    TaskScheduler& tasks() { return *tasks_; }
    TweenManager& tweens() { return *tweens_; }
    TimerService& timers() { return timers_; }
    ObjectPool& pool() { return *pool_; }

    TaskHandle startCoroutine(GameObject* owner, Task task) { return tasks_->start(owner, std::move(task)); }
    // Pollers outlive Engine::reset(); the owner removes its poller before it goes.
    static void addPoller(FramePoller& poller);
    static void removePoller(FramePoller& poller);

    // One frame of realDelta seconds (clamped by the clock).
    void frame(double realDelta);
    // Headless driving on the virtual clock.
    void runFrames(int count, double step = kDefaultStep);
    void advance(double seconds, double step = kDefaultStep);
    // Runs frames until pred holds or maxSeconds of virtual time pass; true when it held.
    bool runUntil(const std::function<bool()>& pred, double maxSeconds, double step = kDefaultStep);

    // App focus and pause, delivered to every active component.
    void setFocus(bool focused);
    void setPaused(bool paused);
    bool focused() const { return focused_; }
    // The app is away (its window lost focus or was minimised): the frame clock stands still,
    // so game time, timers, tweens, tasks and everything timed on them wait, and sound pauses.
    // Frames still poll the network and draw.
    void setHeld(bool held);
    bool held() const { return held_; }

    // Back button (Escape on desktop): listeners run in the update phase.
    std::function<void()> onRender;
    // Runs first in every frame, before the clock moves: a replay records or sets the delta.
    std::function<void(double& realDelta)> onFrameBegin;
    // Runs once the frame's clock has moved, before anything else: a replay samples the wall clock.
    std::function<void()> onFrameClock;
    // Sees focus and pause changes (replay recording).
    std::function<void(bool pause, bool on)> appStateObserver;
    bool quitRequested() const { return quit_; }
    // Whether anything draws this scene. A run that never draws (the simulator) says so, and
    // what only a picture shows, such as where each particle has flown, is left out.
    void setDrawn(bool drawn) { drawn_ = drawn; }
    bool drawn() const { return drawn_; }
    void requestQuit() { quit_ = true; }

  private:
    Engine();
    void pollAll();
    Time time_;
    InputSystem input_;
    TimerService timers_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<TaskScheduler> tasks_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<ObjectPool> pool_;
    bool focused_ = true;
    bool held_ = false;
    bool quit_ = false;
    bool inFrame_ = false;
    bool drawn_ = true;
};

}  // namespace corvel
