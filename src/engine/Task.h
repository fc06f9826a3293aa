#pragma once
// Timed sequences as C++20 coroutines. A task is owned by a scene object: deactivating or
// destroying the owner ends it (its frame is destroyed, locals run their destructors).
//
//   Task Blink(GameObject& o) {
//       co_await WaitSeconds(0.5f);
//       co_await WaitUntil([&] { return ready; });
//       co_await NextFrame();
//       co_await OtherTask();   // runs inline, as part of this task
//   }
//   engine.tasks().start(owner, Blink(o));
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace corvel {

class GameObject;
class TaskScheduler;
struct TaskRoot;

enum class WaitKind { None, Seconds, SecondsUnscaled, Until, NextFrame, EndOfFrame };

class Task {
  public:
    struct promise_type {
        TaskRoot* root = nullptr;
        std::coroutine_handle<> continuation;
        Task get_return_object() { return Task{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }

    // co_await on a task runs it inline as a step of the awaiting task.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// Shared state of one running root task (its innermost frame and what it waits for).
struct TaskRoot {
    std::uint64_t id = 0;
    Task::Handle rootHandle;
    std::coroutine_handle<> resume;  // innermost suspended frame
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;
    std::function<bool()> until;
    std::int64_t suspendedFrame = 0;
    std::uint64_t ownerId = 0;
    bool hasOwner = false;
    bool running = false;
    bool finished = false;
    bool cancelled = false;
    TaskScheduler* scheduler = nullptr;
};

// A move-free view of a running task; reads "done" once it has ended or been stopped.
class TaskHandle {
  public:
    TaskHandle() = default;
    explicit TaskHandle(std::weak_ptr<TaskRoot> r) : root_(std::move(r)) {}
    bool done() const;
    void stop();
    explicit operator bool() const { return !done(); }

  private:
    std::weak_ptr<TaskRoot> root_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace detail

// Scaled game time; resumes on the first frame where at least this much has passed.
inline detail::WaitAwaiter WaitSeconds(double s) {
    return {WaitKind::Seconds, s, {}};
}
inline detail::WaitAwaiter WaitSecondsRealtime(double s) {
    return {WaitKind::SecondsUnscaled, s, {}};
}
// Checked once per frame (the same frame too, at the next coroutine step).
inline detail::WaitAwaiter WaitUntil(std::function<bool()> pred) {
    return {WaitKind::Until, 0, std::move(pred)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> pred) {
    return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }};
}
inline detail::WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline detail::WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
// Waits for an independently running task.
inline detail::WaitAwaiter WaitFor(TaskHandle h) {
    return {WaitKind::Until, 0, [h] { return h.done(); }};
}

class TaskScheduler {
  public:
    using ClockFn = std::function<double()>;
    TaskScheduler(ClockFn scaled, ClockFn unscaled, std::function<std::int64_t()> frame);
    ~TaskScheduler();

    // Runs the task at once up to its first wait, then steps it each frame. A null owner
    // means the task lives until it ends or is stopped.
    TaskHandle start(GameObject* owner, Task task);
    void stop(const TaskHandle& h) { h.done() ? void() : const_cast<TaskHandle&>(h).stop(); }
    void stopAllOwnedBy(const GameObject& owner);
    void stopAll();

    // Frame phases.
    void stepCoroutines();
    void stepEndOfFrame();

    std::size_t runningCount() const;

  private:
    friend class TaskHandle;
    friend struct detail::WaitAwaiter;
    void resumeRoot(TaskRoot& r);
    void cancel(TaskRoot& r);
    void reap();

    ClockFn scaled_, unscaled_;
    std::function<std::int64_t()> frame_;
    std::vector<std::shared_ptr<TaskRoot>> tasks_;
    std::uint64_t nextId_ = 1;
    bool stepping_ = false;  // inside the end-of-frame pass
    int iterating_ = 0;
};

}  // namespace corvel
