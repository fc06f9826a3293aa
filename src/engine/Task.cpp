/*
 * Runs coroutines frame by frame. Every started task has a TaskRoot that records its innermost
 * suspended frame and what that frame waits for; tasks awaited inside it share the same root and
 * hand control back through their continuation. The two step methods find the roots whose wait is
 * over and resume them. Ending is done in two stages: a flag is set first, and the frame is
 * destroyed only when it is not executing, after which reap() drops the entry.
 */
#include "engine/Task.h"

#include <algorithm>
#include <exception>

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace corvel {

std::coroutine_handle<> Task::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // An inner task hands control straight to the frame that awaited it. When the root was
    // cancelled meanwhile, the parent must not run on, so control returns to resumeRoot(), which
    // destroys the chain.
    if (p.continuation && !(p.root && p.root->cancelled)) return p.continuation;
    if (p.root && !p.continuation) p.root->finished = true;
    return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("task ended by an error: ") + e.what());
    } catch (...) {
        Debug::LogException("task ended by an unknown error");
    }
    // An error in an inner task ends the whole chain: with this flag set, the final awaiter does
    // not resume the parent.
    if (root) root->cancelled = true;
}

Task& Task::operator=(Task&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Task::~Task() {
    // An awaited task lives in the frame of its parent, so destroying the root frame destroys the
    // nested ones with it.
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Task::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
    // The child must know the root before it runs, as its own waits are recorded there. Returning
    // its handle starts it at once, within the same step.
    handle_.promise().root = parent.promise().root;
    handle_.promise().continuation = parent;
    return handle_;
}

bool TaskHandle::done() const {
    auto r = root_.lock();
    // The scheduler holds the owning pointers, so an expired one means the task was dropped and
    // counts as done.
    return !r || r->finished || r->cancelled;
}

void TaskHandle::stop() {
    if (auto r = root_.lock(); r && r->scheduler) r->scheduler->cancel(*r);
}

void detail::WaitAwaiter::await_suspend(Task::Handle h) noexcept {
    TaskRoot* root = h.promise().root;
    if (!root) return;
    TaskScheduler& s = *root->scheduler;
    // The innermost frame is stored, so the next step continues there directly and not at the
    // root.
    root->resume = h;
    root->wait = kind;
    root->suspendedFrame = s.frame_();
    root->until = std::move(until);
    if (kind == WaitKind::Seconds) root->wakeAt = s.scaled_() + seconds;
    if (kind == WaitKind::SecondsUnscaled) root->wakeAt = s.unscaled_() + seconds;
    if (kind == WaitKind::EndOfFrame) root->wakeAt = s.stepping_ ? 1 : 0;  // 1: asked during end-of-frame
}

TaskScheduler::TaskScheduler(ClockFn scaled, ClockFn unscaled, std::function<std::int64_t()> frame)
    : scaled_(std::move(scaled)), unscaled_(std::move(unscaled)), frame_(std::move(frame)) {}

TaskScheduler::~TaskScheduler() {
    stopAll();
}

TaskHandle TaskScheduler::start(GameObject* owner, Task task) {
    if (!task.valid()) return {};
    // On refusal the task parameter still owns the frame and destroys it without running its body.
    if (owner && (owner->isDestroyed() || !owner->activeInHierarchy())) {
        Debug::LogWarning("coroutine not started: " + owner->name() + " is inactive");
        return {};
    }
    auto root = std::make_shared<TaskRoot>();
    root->id = nextId_++;
    root->scheduler = this;
    root->rootHandle = task.release();
    root->rootHandle.promise().root = root.get();
    root->resume = root->rootHandle;
    if (owner) {
        root->hasOwner = true;
        // The id is kept instead of the pointer, so a destroyed owner is never dereferenced later.
        root->ownerId = owner->id();
    }
    // Listed before the first step, so a stop made from inside that step can find it. The task may
    // already have ended when the handle is returned.
    tasks_.push_back(root);
    resumeRoot(*root);
    return TaskHandle{root};
}

void TaskScheduler::resumeRoot(TaskRoot& r) {
    // While this is set, cancel() only flags the task; destroying a frame that is executing would
    // be undefined. The cleanup after resume() then finishes the job.
    r.running = true;
    r.wait = WaitKind::None;
    r.until = nullptr;
    auto h = r.resume;
    h.resume();
    r.running = false;
    if ((r.finished || r.cancelled) && r.rootHandle) {
        auto root = r.rootHandle;
        // Cleared before destroy(), because destructors of the task's locals may call back into
        // the scheduler.
        r.rootHandle = {};
        root.destroy();
    }
}

void TaskScheduler::cancel(TaskRoot& r) {
    if (r.finished || r.cancelled) return;
    r.cancelled = true;
    if (!r.running && r.rootHandle) {
        auto root = r.rootHandle;
        r.rootHandle = {};
        root.destroy();
    }
}

void TaskScheduler::stopAllOwnedBy(const GameObject& owner) {
    // Destructors run by cancel() may start new tasks and grow the vector, hence indexes instead
    // of iterators. Those new tasks lie beyond n and are left alone.
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        auto r = tasks_[i];
        if (r->hasOwner && r->ownerId == owner.id()) cancel(*r);
    }
}

void TaskScheduler::stopAll() {
    // The size is read anew each round, so tasks started by destructors during the loop are
    // stopped as well.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        auto r = tasks_[i];
        cancel(*r);
    }
    if (iterating_ == 0) tasks_.clear();
}

void TaskScheduler::stepCoroutines() {
    const std::int64_t frame = frame_();
    const double now = scaled_(), nowU = unscaled_();
    // Tasks started during this pass have already run their first step and are not visited.
    const std::size_t n = tasks_.size();
    ++iterating_;
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        // The copy keeps the root alive even if the list is cleared while the task runs.
        auto r = tasks_[i];
        if (r->finished || r->cancelled || r->running) continue;
        if (r->suspendedFrame >= frame) continue;  // never twice in the frame it waited in
        bool ready = false;
        switch (r->wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                // The small tolerance keeps a rounding error in the summed clock from costing an
                // extra frame.
                ready = now + 1e-9 >= r->wakeAt;
                break;
            case WaitKind::SecondsUnscaled:
                ready = nowU + 1e-9 >= r->wakeAt;
                break;
            case WaitKind::Until: {
                try {
                    ready = !r->until || r->until();
                } catch (...) {
                    Debug::LogException("coroutine wait condition failed");
                    cancel(*r);
                }
                break;
            }
            case WaitKind::EndOfFrame:
                break;
        }
        // Checked again because the wait condition may have thrown or stopped its own task.
        if (ready && !r->cancelled) resumeRoot(*r);
    }
    --iterating_;
    reap();
}

void TaskScheduler::stepEndOfFrame() {
    const std::int64_t frame = frame_();
    // Tells the wait awaiter that a new EndOfFrame() comes from within this pass. A task looping
    // on it at frame 10 therefore resumes next at the end of frame 11.
    stepping_ = true;
    ++iterating_;
    const std::size_t n = tasks_.size();
    for (std::size_t i = 0; i < n && i < tasks_.size(); ++i) {
        auto r = tasks_[i];
        if (r->finished || r->cancelled || r->running || r->wait != WaitKind::EndOfFrame) continue;
        // Asked during an end-of-frame pass: wait for the next frame's end.
        if (r->wakeAt > 0.5 && r->suspendedFrame >= frame) continue;
        resumeRoot(*r);
    }
    --iterating_;
    stepping_ = false;
    reap();
}

void TaskScheduler::reap() {
    // The step loops rely on positions in the list, so nothing is erased while one is active.
    if (iterating_ != 0) return;
    std::erase_if(tasks_, [](const std::shared_ptr<TaskRoot>& r) {
        return (r->finished || r->cancelled) && !r->running && !r->rootHandle;
    });
}

std::size_t TaskScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& r) { return !r->finished && !r->cancelled; }));
}

}  // namespace corvel
