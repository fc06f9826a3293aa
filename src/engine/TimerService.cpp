/*
 * Keeps timed actions in a list and runs the due ones from update, which also samples both clocks.
 * Register counts its delay from the clocks of the last update. While update runs, new timers wait
 * in added_, so entries_ does not grow under the loop and a new timer gets its first turn in a
 * later update.
 */
#include "engine/TimerService.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/Log.h"

namespace corvel {

TimerService::Id TimerService::Register(double delay, std::function<void()> action, bool repeat,
                                        bool realtime) {
    if (delay < 0) delay = 0;
    Entry e{next_++,          (realtime ? unscaledNow_ : scaledNow_) + delay, delay, repeat, realtime,
            std::move(action)};
    (updating_ ? added_ : entries_).push_back(std::move(e));
    return next_ - 1;
}

// Marks the entry and leaves erasing to update, because an action may cancel timers while update
// walks the list.
void TimerService::Cancel(Id id) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id) e.cancelled = true;
}

void TimerService::CancelAll() {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list) e.cancelled = true;
}

bool TimerService::IsPending(Id id) const {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e.id == id && !e.cancelled) return true;
    return false;
}

void TimerService::update(double scaledNow, double unscaledNow) {
    scaledNow_ = scaledNow;
    unscaledNow_ = unscaledNow;
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.cancelled) continue;
        const double now = e.realtime ? unscaledNow : scaledNow;
        if (now + 1e-9 < e.due) continue;
        auto action = e.action;  // the entry may move while the action runs
        // The entry is settled before its action runs, so the action can still cancel its own
        // repeat. Missed repeats fold into one run: due 1.0, interval 0.5 and now 2.2 give 1.0 +
        // 0.5 * 3 = 2.5. A repeat without an interval runs once.
        if (e.repeat && e.interval > 0)
            e.due += e.interval * std::max(1.0, std::floor((now - e.due) / e.interval) + 1);
        else
            e.cancelled = true;
        try {
            if (action) action();
        } catch (const std::exception& ex) {
            Debug::LogException(std::string("timer action failed: ") + ex.what());
        }
    }
    updating_ = false;
    std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
    for (auto& e : added_)
        if (!e.cancelled) entries_.push_back(std::move(e));
    added_.clear();
}

}  // namespace corvel
