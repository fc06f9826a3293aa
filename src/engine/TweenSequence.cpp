/*
 * Builds a timeline of child tweens and moves them all from one content time. The build methods
 * check editable() and adoptable(), then place() stores the child in start order and extends
 * length_. In play, contentMove() passes the time through the sequence's own ease and stepTo()
 * walks the children there from event to event, while contentJump() sets them to either end
 * without a walk. ct_ is the time the children have reached and linCt_ the same before easing; -1
 * in both means before the start.
 */
#include "engine/TweenSequence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"

namespace corvel {
namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

// Starts and length_ must stay fixed once children are being driven by them, or once a parent has
// computed its own length from this one.
bool TweenSequence::editable(const char* what) const {
    if (parent_ || started_ || pos_ >= 0 || killed_) {
        Debug::LogError(std::string("tween sequence: ") + what +
                        " refused, the sequence has begun or sits inside another");
        return false;
    }
    return true;
}

bool TweenSequence::adoptable(Tween& tween, const char* what) const {
    // A sequence holding itself would own itself for ever, and usesTarget() and fireKillTree()
    // would recurse without end.
    if (&tween == this) {
        Debug::LogError(std::string("tween sequence: ") + what + " of the sequence into itself refused");
        return false;
    }
    // A tween already in another sequence would be moved by two clocks.
    if (tween.parent_ || tween.started_ || tween.pos_ >= 0 || tween.killed_) {
        Debug::LogError(std::string("tween sequence: ") + what + " refused, the tween is already in use");
        return false;
    }
    return true;
}

void TweenSequence::place(double at, TweenPtr tween) {
    // length_ has to cover every child in full, which an endless one cannot allow. This must come
    // before fullLength() is read below.
    if (tween->loops_ < 0) {
        Debug::LogWarning("tween sequence: an endless tween inside a sequence plays once");
        tween->loops_ = 1;
    }
    // Converts the child's time to sequence time: a child 3 long with time scale 2, placed at 1,
    // ends at 1 + 3 / 2 = 2.5. The scale is a divisor, so 0 or less falls back to 1. It is read
    // once, and later changes to timeScale_ do not reach the stored copy.
    const double scale = tween->timeScale_ > 0 ? tween->timeScale_ : 1.0;
    tween->parent_ = this;
    length_ = std::max(length_, at + tween->fullLength() / scale);
    lastStart_ = at;
    // upper_bound lands behind equal starts, which keeps insertion order: with starts 0, 1, 1, 3 a
    // new child at 1 goes in just before the 3.
    const auto it = std::upper_bound(children_.begin(), children_.end(), at,
                                     [](double t, const Child& c) { return t < c.start; });
    children_.insert(it, Child{at, scale, std::move(tween)});
}

TweenSequence& TweenSequence::append(Tween& tween) {
    if (!editable("append") || !adoptable(tween, "append")) return *this;
    // The sequence shares ownership of its children, so a tween that no shared_ptr owns, such as
    // one on the stack, cannot be taken.
    TweenPtr p = tween.weak_from_this().lock();
    if (!p) {
        Debug::LogError("tween sequence: append refused, the tween is not shared");
        return *this;
    }
    place(length_, std::move(p));
    return *this;
}

TweenSequence& TweenSequence::join(Tween& tween) {
    if (!editable("join") || !adoptable(tween, "join")) return *this;
    TweenPtr p = tween.weak_from_this().lock();
    if (!p) {
        Debug::LogError("tween sequence: join refused, the tween is not shared");
        return *this;
    }
    // lastStart_ follows every kind of addition, so after insert() this joins at the inserted
    // time, and on an empty sequence at 0.
    place(lastStart_, std::move(p));
    return *this;
}

TweenSequence& TweenSequence::insert(float atSeconds, Tween& tween) {
    if (!editable("insert") || !adoptable(tween, "insert")) return *this;
    TweenPtr p = tween.weak_from_this().lock();
    if (!p) {
        Debug::LogError("tween sequence: insert refused, the tween is not shared");
        return *this;
    }
    // Negative times become 0. A following append() still goes to the end of the whole sequence,
    // not behind this tween.
    place(std::max(0.f, atSeconds), std::move(p));
    return *this;
}

TweenSequence& TweenSequence::appendInterval(float seconds) {
    if (!editable("appendInterval")) return *this;
    // The interval counts as the last element: with length 2 and an interval of 0.5, a join() then
    // starts at 2 and an append() at 2.5.
    lastStart_ = length_;
    length_ += std::max(0.f, seconds);
    return *this;
}

TweenSequence& TweenSequence::prependInterval(float seconds) {
    if (!editable("prependInterval")) return *this;
    const double s = std::max(0.f, seconds);
    // All starts shift by the same amount, so the children stay sorted. lastStart_ shifts along to
    // keep join() aligned with the same element.
    for (Child& c : children_) c.start += s;
    length_ += s;
    lastStart_ += s;
    return *this;
}

TweenSequence& TweenSequence::appendCallback(TweenCallback cb) {
    if (!editable("appendCallback")) return *this;
    // The callback tween is made here and unused, so it needs no adoptable() check. It is owned by
    // the sequence alone and never enters the manager's lists.
    place(length_, std::make_shared<CallbackTween>(std::move(cb)));
    return *this;
}

TweenSequence& TweenSequence::insertCallback(float atSeconds, TweenCallback cb) {
    if (!editable("insertCallback")) return *this;
    place(std::max(0.f, atSeconds), std::make_shared<CallbackTween>(std::move(cb)));
    return *this;
}

bool TweenSequence::usesTarget(const void* target) const {
    if (this->target() == target) return true;
    return std::any_of(children_.begin(), children_.end(),
                       [target](const Child& c) { return c.tween->usesTarget(target); });
}

void TweenSequence::contentMove(double ct) {
    double to = ct;
    if (ct >= 0 && length_ > 0 && !linearEase()) {
        // With length 4, ct 2 and InQuad the ease gives 0.25, so the children go to 1. The clamp
        // keeps the result within 0 and length_.
        to = length_ * std::clamp(static_cast<double>(easeAt(static_cast<float>(ct / length_))), 0.0, 1.0);
        // An overshooting ease would walk back over callbacks; hold the content instead.
        if (ct_ >= 0) {
            // Direction is judged on the time before easing. Moving forward with the children at
            // 3.8, an eased value of 3.5 leaves them at 3.8.
            if (ct > linCt_) {
                to = std::max(to, ct_);
            } else if (ct < linCt_) {
                to = std::min(to, ct_);
            } else {
                to = ct_;
            }
        }
    }
    linCt_ = ct;
    stepTo(to);
}

void TweenSequence::stepTo(double to) {
    // Taken before any callback runs, so aborted() can tell after each child whether the tree
    // changed under the walk.
    const Tween* r = root();
    const std::uint32_t gen = r->gen_;
    while (ct_ != to) {
        const bool forward = to > ct_;
        // Stop at the nearest child event on the way, so events fire in time order.
        double step = to;
        // Going from 0 to 1 with events at 0.3 and 0.7, the loop makes three passes: to 0.3, 0.7
        // and 1. The comparisons with ct_ are strict, so every pass advances and the walk ends.
        for (const Child& c : children_) {
            const double e = c.tween->nextEvent(forward);
            if (!std::isfinite(e)) continue;
            const double t = c.start + e / c.scale;
            if (forward ? (t > ct_ && t < step) : (t < ct_ && t > step)) step = t;
        }
        auto moveChild = [step](Child& c) {
            // The inverse of the mapping above: a child at start 2 with scale 2 is at its own time
            // 3 when the sequence is at 3.5. A child whose start is not reached gets -1.
            c.tween->moveTo(step < c.start ? -1.0 : (step - c.start) * c.scale);
        };
        if (forward) {
            for (Child& c : children_) {
                moveChild(c);
                // A callback may have ended this run, so neither the children nor ct_ are touched
                // any further.
                if (aborted(r, gen)) return;
            }
        } else {
            for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
                moveChild(*it);
                if (aborted(r, gen)) return;
            }
        }
        ct_ = step;
    }
}

void TweenSequence::contentJump(double ct) {
    // Only the sign of ct matters: any value from 0 up puts the sequence at its very end.
    if (ct < 0) {
        // Latest first, so the earliest start value of a shared property is the one left.
        for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->tween->jumpToStart();
        ct_ = linCt_ = -1;
    } else {
        for (Child& c : children_) c.tween->jumpToEnd();
        ct_ = linCt_ = length_;
    }
}

double TweenSequence::nextContentEvent(bool forward) const {
    // Times under an ease do not map back to the pass; report none.
    if (!linearEase()) return forward ? kInf : -kInf;
    // The same search as in stepTo() without a destination: at ct_ 1 with events at 0.5, 2 and 3
    // it gives 2 forward and 0.5 backward. Infinity means nothing is left that way.
    double best = forward ? kInf : -kInf;
    for (const Child& c : children_) {
        const double e = c.tween->nextEvent(forward);
        if (!std::isfinite(e)) continue;
        const double t = c.start + e / c.scale;
        if (forward ? (t > ct_ && t < best) : (t < ct_ && t > best)) best = t;
    }
    return best;
}

void TweenSequence::fireKillTree() {
    // Children go first, nested sequences with their whole subtree, and the sequence itself last.
    for (Child& c : children_) c.tween->fireKillTree();
    Tween::fireKillTree();
}

}  // namespace corvel
