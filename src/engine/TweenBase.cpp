/*
 * Moves a tween's playhead along one timeline, the delay followed by the passes, and turns each
 * move into content updates and callbacks. tick, goTo and complete raise gen_ and call moveTo,
 * which hands over to moveForward or moveBackward; these drive contentMove, where value, shake and
 * callback tweens do their work. Callbacks may kill or move the tween, so a move compares the
 * root's gen_ after calling out and stops when it is outdated. Inside a sequence the root holds
 * the killed, playing and muted state, and the tween refuses to be controlled directly.
 */
#include "engine/TweenBase.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Log.h"
#include "engine/Platform.h"

namespace corvel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// Playheads closer than this count as equal: sums of frame deltas never land exactly on
// the sums of durations, and a pass end missed by a rounding step must not fire twice.
constexpr double kEps = 1e-9;

// A count instead of a flag, so a goTo made from within another goTo does not unmute the outer one
// when it ends.
struct MuteGuard {
    int& count;
    explicit MuteGuard(int& c) : count(c) { ++count; }
    ~MuteGuard() { --count; }
};

}  // namespace

// ---------------------------------------------------------------- settings

bool Tween::timingLocked(const char* what) const {
    if (parent_) {
        Debug::LogWarning(std::string("tween: ") + what + " ignored on a tween inside a sequence");
        return true;
    }
    return false;
}

bool Tween::controlRefused(const char* what) const {
    if (parent_) {
        Debug::LogWarning(std::string("tween: ") + what + " ignored on a tween inside a sequence");
        return true;
    }
    return false;
}

Tween& Tween::setDelay(float seconds) {
    if (timingLocked("setDelay")) return *this;
    // pos_ counts from the start of the delay, so a later change would shift the passes under the
    // playhead.
    if (started_ || pos_ > 0) {
        Debug::LogWarning("tween: setDelay ignored after the tween began");
        return *this;
    }
    delay_ = seconds > 0 ? seconds : 0;
    return *this;
}

Tween& Tween::setLoops(int loops, LoopType type) {
    if (timingLocked("setLoops")) return *this;
    if (loops == 0) loops = 1;
    if (loops < -1) loops = -1;
    // With loop_ at 2, a request for 2 loops becomes 3, so the pass now running is the last.
    if (started_ && loops >= 0 && loops <= loop_) loops = loop_ + 1;  // never behind the playhead
    loops_ = loops;
    loopType_ = type;
    return *this;
}

Tween& Tween::setEase(Ease ease, float param1, float param2) {
    ease_ = ease;
    easeParam1_ = param1;
    easeParam2_ = param2;
    customEase_ = nullptr;
    return *this;
}

Tween& Tween::setEase(const EaseCurve& curve) {
    // The tween keeps its own copy of the curve, so the caller's may go away. easeAt prefers it
    // until the other setEase clears it.
    customEase_ = [c = std::make_shared<const EaseCurve>(curve)](float t) { return c->evaluate(t); };
    return *this;
}

Tween& Tween::setUnscaled(bool unscaled) {
    unscaled_ = unscaled;
    return *this;
}

Tween& Tween::setTimeScale(float scale) {
    if (timingLocked("setTimeScale")) return *this;
    timeScale_ = scale > 0 ? scale : 0;
    return *this;
}

Tween& Tween::setId(std::string id) {
    id_ = std::move(id);
    return *this;
}

Tween& Tween::setId(int id) {
    intId_ = id;
    hasIntId_ = true;
    return *this;
}

Tween& Tween::setTarget(const void* target) {
    target_ = target;
    return *this;
}

Tween& Tween::onStart(TweenCallback cb) {
    onStart_.set(std::move(cb));
    return *this;
}
Tween& Tween::onUpdate(TweenCallback cb) {
    onUpdate_.set(std::move(cb));
    return *this;
}
Tween& Tween::onStepComplete(TweenCallback cb) {
    onStepComplete_.set(std::move(cb));
    return *this;
}
Tween& Tween::onComplete(TweenCallback cb) {
    onComplete_.set(std::move(cb));
    return *this;
}
Tween& Tween::onKill(TweenCallback cb) {
    onKill_.set(std::move(cb));
    return *this;
}

// ---------------------------------------------------------------- control

void Tween::play() {
    if (controlRefused("play")) return;
    playing_ = true;
}

void Tween::pause() {
    if (controlRefused("pause")) return;
    playing_ = false;
}

void Tween::kill(bool complete) {
    if (killed_ || controlRefused("kill")) return;
    // An endless tween has no end to move to and is killed where it stands. Otherwise complete()
    // normally kills through finishIfComplete; if a callback broke that move off, the kill still
    // follows below.
    if (complete && loops_ >= 0) {
        this->complete();
        if (killed_) return;
    }
    markKilled();
}

void Tween::complete() {
    if (killed_ || controlRefused("complete")) return;
    if (loops_ < 0) {
        Debug::LogWarning("tween: an endless tween cannot complete");
        return;
    }
    ++gen_;
    // An infinite target runs through the remaining passes, firing onStepComplete for each, and
    // stops at the last one.
    moveTo(kInf);
    finishIfComplete();
}

void Tween::goTo(float time, bool andPlay) {
    if (killed_ || controlRefused("goTo")) return;
    ++gen_;
    {
        // time leaves out the delay: goTo(0.5) with a delay of 0.2 moves to 0.7. Muting silences
        // the callback tweens that are crossed; onStart, onUpdate and the other slots still fire,
        // as fire() does not look at muted_.
        MuteGuard mute(muted_);
        moveTo(static_cast<double>(delay_) + std::max(0.f, time));
    }
    if (andPlay && !killed_) playing_ = true;
    finishIfComplete();
}

void Tween::tick(float scaledDelta, float unscaledDelta) {
    const double dt = static_cast<double>(unscaled_ ? unscaledDelta : scaledDelta) * timeScale_;
    ++gen_;
    // After jumpToStart pos_ is -1, a mark and not a time; counting from 0 keeps it from adding a
    // second to the delay. A negative delta leaves the playhead in place.
    moveTo(std::max(pos_, 0.0) + std::max(dt, 0.0));
    finishIfComplete();
}

void Tween::finishIfComplete() {
    // A tween inside a sequence stays alive after its end, so moveBackward can clear finished_ and
    // play it back.
    if (finished_ && !killed_ && !parent_) markKilled();
}

void Tween::markKilled() {
    // Set before onKill_ fires, so a kill() made from that callback returns at once.
    killed_ = true;
    fireKillTree();
}

void Tween::fireKillTree() {
    fire(onKill_);
}

// ---------------------------------------------------------------- queries

bool Tween::isActive() const {
    return !root()->killed_;
}
bool Tween::isPlaying() const {
    const Tween* r = root();
    return !r->killed_ && r->playing_;
}
bool Tween::isComplete() const {
    return finished_;
}

int Tween::completedLoops() const {
    if (finished_) return loops_;
    return pos_ < delay_ ? 0 : loop_;
}

float Tween::duration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(loopLength() * loops_);
}

float Tween::elapsed() const {
    return static_cast<float>(std::max(0.0, pos_ - delay_));
}

// An endless tween reports progress within the current pass, any other over all its passes. With
// delay 1, pass length 2 and pos_ 4, three loops give 3 / 6 = 0.5, while an endless tween in loop_
// 1 gives (3 - 2) / 2 = 0.5. The delay counts as 0.
float Tween::progress() const {
    const double d = loopLength();
    if (loops_ < 0) {
        if (d <= 0 || pos_ < delay_) return 0.f;
        return static_cast<float>(std::clamp((pos_ - delay_ - loop_ * d) / d, 0.0, 1.0));
    }
    const double total = d * loops_;
    if (total <= 0) return finished_ ? 1.f : 0.f;
    return static_cast<float>(std::clamp((pos_ - delay_) / total, 0.0, 1.0));
}

// ---------------------------------------------------------------- internals

float Tween::easeAt(float t) const {
    if (customEase_) return customEase_(t);
    return evaluateEase(ease_, t, easeParam1_, easeParam2_);
}

bool Tween::callbacksMuted() const {
    return root()->muted_ > 0;
}

void Tween::fire(TweenCallbackSlot& slot) {
    if (!slot.fn) return;
    // Moved out while it runs; put back unless the callback set the slot itself.
    struct Restore {
        TweenCallbackSlot& slot;
        std::uint32_t version;
        TweenCallback f;
        ~Restore() {
            if (slot.version == version) slot.fn = std::move(f);
        }
    } r{slot, slot.version, std::move(slot.fn)};
    // A moved-from std::function may still hold something; emptying it makes a nested fire of the
    // same slot do nothing.
    slot.fn = nullptr;
    r.f();
}

double Tween::nextContentEvent(bool forward) const {
    return forward ? kInf : -kInf;
}

const Tween* Tween::root() const {
    const Tween* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// True once a callback has killed the root or started another move on it; the caller must then
// return without touching the playhead, which the newer move has already set.
bool Tween::aborted(const Tween* root, std::uint32_t gen) {
    return root->killed_ || root->gen_ != gen;
}

double Tween::fullLength() const {
    if (loops_ < 0) return kInf;
    return delay_ + loopLength() * loops_;
}

void Tween::moveTo(double target) {
    // Written as a negated test so that NaN lands here too. -1 stands for before the start.
    if (!(target >= 0)) target = -1;
    if (std::abs(target - pos_) <= kEps) return;
    const Tween* r = root();
    const std::uint32_t gen = r->gen_;
    if (target > pos_) {
        if (!finished_) moveForward(target, r, gen);
    } else {
        moveBackward(target, r, gen);
    }
}

// With no delay, pass length 1, three loops and pos_ 0.8, a target of 2.3 finishes passes 0 and 1,
// firing onStepComplete for each, then settles 0.3 into pass 2. onUpdate fires once, where the
// move stops.
void Tween::moveForward(double target, const Tween* r, std::uint32_t gen) {
    const double d = loopLength();
    if (pos_ < delay_) {
        if (target < delay_ - kEps) {
            pos_ = target;
            return;
        }
        pos_ = delay_;
        loop_ = 0;
        // The start values are captured when the delay has run out, not when the tween is made.
        // started_ survives a rewind, so a replay neither captures nor fires onStart_ again.
        if (!started_) {
            started_ = true;
            capture();
            fire(onStart_);
            if (aborted(r, gen)) return;
        }
    }
    for (;;) {
        const double passStart = delay_ + loop_ * d;
        const double passEnd = passStart + d;
        if (target < passEnd - kEps) {
            pos_ = target;
            contentMove(toContent(std::max(0.0, target - passStart)));
            if (aborted(r, gen)) return;
            fire(onUpdate_);
            return;
        }
        // An endless tween of no length would never get past this pass.
        const bool last = loops_ < 0 ? d <= 0 : loop_ + 1 >= loops_;
        const bool stopHere = last || target <= passEnd + kEps;
        pos_ = passEnd;
        contentMove(toContent(d));
        if (aborted(r, gen)) return;
        contentMove(exitState());
        if (aborted(r, gen)) return;
        if (stopHere) {
            fire(onUpdate_);
            if (aborted(r, gen)) return;
        }
        fire(onStepComplete_);
        if (aborted(r, gen)) return;
        if (last) {
            finished_ = true;
            fire(onComplete_);
            return;
        }
        // Next pass; the overshoot carries into it.
        ++loop_;
        // A yoyo turns round where its content stands; the other loop types must jump back to the
        // entry first.
        if (loopType_ != LoopType::Yoyo) contentJump(entryState());
        if (aborted(r, gen)) return;
        // Landing on the seam between two passes shows the start of the next one at once; onUpdate
        // has already fired for this move.
        if (stopHere) {
            contentMove(toContent(0));
            return;
        }
    }
}

// Walks back pass by pass without firing onStepComplete. With no delay and pass length 1, going
// from 2.3 to 0.5 undoes pass 2, then pass 1, and settles in the middle of pass 0.
void Tween::moveBackward(double target, const Tween* r, std::uint32_t gen) {
    const double d = loopLength();
    finished_ = false;
    if (pos_ < delay_) {
        pos_ = target;
        return;
    }
    for (;;) {
        const double passStart = delay_ + loop_ * d;
        // Back past the very start only when clearly below it; inner pass starts lead into
        // the end of the pass before.
        const bool crosses = loop_ == 0 ? target < passStart - kEps : target <= passStart + kEps;
        if (!crosses) {
            pos_ = std::max(target, passStart);
            contentMove(toContent(std::max(0.0, target - passStart)));
            if (aborted(r, gen)) return;
            fire(onUpdate_);
            return;
        }
        contentMove(toContent(0));
        if (aborted(r, gen)) return;
        contentMove(entryState());
        if (aborted(r, gen)) return;
        if (loop_ == 0) {
            pos_ = target;
            fire(onUpdate_);
            return;
        }
        --loop_;
        pos_ = passStart;
        if (loopType_ != LoopType::Yoyo) contentJump(exitState());
        if (aborted(r, gen)) return;
        // Going backward, a target on the seam rests at the end of the earlier pass, whereas
        // moveForward rests at the start of the later one.
        if (target >= passStart - kEps) {
            contentMove(toContent(d));
            if (aborted(r, gen)) return;
            fire(onUpdate_);
            return;
        }
    }
}

// Gives the position on the tween's own timeline, delay included, of the next point of interest:
// the end of the delay, an event in the content or a pass boundary. Infinity means there is none
// in that direction.
double Tween::nextEvent(bool forward) const {
    const double d = loopLength();
    if (pos_ < delay_) return forward ? delay_ : -kInf;
    const double passStart = delay_ + loop_ * d;
    const bool odd = oddYoyo();
    // Own forward is content forward except in the backwards passes of a yoyo.
    const double ce = nextContentEvent(forward != odd);
    double u = std::numeric_limits<double>::quiet_NaN();
    // A backwards pass mirrors content time: with pass length 2, an event at content time 0.5 is
    // met 1.5 into the pass. NaN in u means the content has no event.
    if (std::isfinite(ce)) u = std::clamp(odd ? d - ce : ce, 0.0, d);
    if (forward) {
        if (finished_) return kInf;
        const double passEnd = passStart + d;
        return std::isnan(u) ? passEnd : std::min(passEnd, passStart + u);
    }
    return std::isnan(u) ? passStart : std::max(passStart, passStart + u);
}

void Tween::jumpToStart() {
    loop_ = 0;
    // Before the first start nothing has been captured, so there is no start value to go back to.
    if (started_) contentJump(-1);
    pos_ = -1;
    finished_ = false;
}

void Tween::jumpToEnd() {
    // The values must be captured before the jump can show the end; onStart_ is not fired on this
    // path.
    if (!started_) {
        started_ = true;
        capture();
    }
    loop_ = std::max(0, loops_ - 1);
    contentJump(exitState());
    pos_ = fullLength();
    finished_ = true;
}

// ---------------------------------------------------------------- value tweens

template <TweenValue T>
ValueTween<T>::ValueTween(Getter get, Setter set, TweenMode mode, T a, T b, float duration)
    : get_(std::move(get)),
      set_(std::move(set)),
      mode_(mode),
      a_(a),
      b_(b),
      duration_(duration > 0 ? duration : 0) {}

// With a current value of 10 and a_ 4, To runs 10 to 4, From 4 to 10 and By 10 to 14. FromTo does
// not call the getter. Without a getter a_ stands in for the current value.
template <TweenValue T>
void ValueTween<T>::capture() {
    const T current = (mode_ != TweenMode::FromTo && get_) ? get_() : a_;
    switch (mode_) {
        case TweenMode::To:
            start_ = current;
            end_ = a_;
            break;
        case TweenMode::From:
            start_ = a_;
            end_ = current;
            break;
        case TweenMode::By:
            start_ = current;
            end_ = current + a_;
            break;
        case TweenMode::FromTo:
            start_ = a_;
            end_ = b_;
            break;
    }
}

template <TweenValue T>
void ValueTween<T>::contentMove(double ct) {
    if (ct == ct_) return;
    ct_ = ct;
    if (!set_) return;
    // A negative content time means before the start and gives the start value; a tween of no
    // length is at its end from time 0 on.
    const float p = ct < 0 ? 0.f : duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, ct / duration_));
    const float e = easeAt(p);
    T s = start_;
    T f = end_;
    // Each further pass shifts both ends by the full distance: a tween from 10 to 14 runs from 18
    // to 22 in loop 2.
    if (incremental() && currentLoop() > 0) {
        if constexpr (std::is_same_v<T, int>) {
            const T step = (f - s) * currentLoop();
            s += step;
            f += step;
        } else {
            const T step = (f - s) * static_cast<float>(currentLoop());
            s = s + step;
            f = f + step;
        }
    }
    // The end value is set as it is, since lerp could miss it by a rounding error. Other results
    // of the ease are not clamped, so it may overshoot.
    if (e == 1.f) {
        set_(f);
    } else if constexpr (std::is_same_v<T, int>) {
        set_(static_cast<int>(std::lround(static_cast<double>(s) + (static_cast<double>(f) - s) * e)));
    } else {
        set_(lerp(s, f, e));
    }
}

// The member definitions live in this .cpp, so a value type used elsewhere needs its line here to
// link.
template class ValueTween<float>;
template class ValueTween<Vec2>;
template class ValueTween<Vec3>;
template class ValueTween<Color>;
template class ValueTween<int>;

// ---------------------------------------------------------------- shake

ShakeTween::ShakeTween(Getter get, Setter set, float duration, Vec2 strength, int vibrato, float randomness,
                       bool fadeOut, TweenRandom random)
    : get_(std::move(get)),
      set_(std::move(set)),
      duration_(duration > 0 ? duration : 0),
      strength_(strength),
      vibrato_(std::max(1, vibrato)),
      randomness_(std::clamp(randomness, 0.f, 180.f)),
      fadeOut_(fadeOut),
      random_(std::move(random)) {
    // One point per kick: vibrato 10 over 0.5 seconds gives 5. At least two are needed, because
    // the last is the return to rest.
    const int n = std::max(2, static_cast<int>(static_cast<double>(vibrato_) * duration_));
    points_.assign(static_cast<std::size_t>(n), Vec2{});
}

void ShakeTween::capture() {
    origin_ = get_ ? get_() : Vec2{};
    auto draw = [this](float lo, float hi) {
        return random_ ? random_(lo, hi) : Platform::instance().rng().rangeFloat(lo, hi);
    };
    const std::size_t n = points_.size();
    float angle = draw(0.f, 360.f);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Each kick goes roughly against the last one, scattered by the randomness.
        if (i > 0) angle = angle - 180.f + draw(-randomness_, randomness_);
        // With 5 points and fading, the four kicks have strengths 1, 0.8, 0.6 and 0.4; the fifth
        // point is the zero offset set after the loop.
        const float k = fadeOut_ ? static_cast<float>(n - i) / static_cast<float>(n) : 1.f;
        const float rad = angle * kDeg2Rad;
        points_[i] = {std::cos(rad) * strength_.x * k, std::sin(rad) * strength_.y * k};
    }
    points_[n - 1] = Vec2{};
}

void ShakeTween::contentMove(double ct) {
    if (ct == ct_) return;
    ct_ = ct;
    if (!set_) return;
    const float p = ct < 0 ? 0.f : duration_ <= 0 ? 1.f : static_cast<float>(std::min(1.0, ct / duration_));
    // The points cover just 0 to 1, so an ease that overshoots is cut off here. Both ends put the
    // origin back exactly.
    const float e = std::clamp(easeAt(p), 0.f, 1.f);
    if (e >= 1.f || e <= 0.f) {
        set_(origin_);
        return;
    }
    const float x = e * static_cast<float>(points_.size());
    // With 5 points and e at 0.5, x is 2.5, halfway from points_[1] to points_[2]. The min keeps
    // the index valid when e just below 1 rounds x up to the point count.
    const std::size_t i = std::min(points_.size() - 1, static_cast<std::size_t>(x));
    const float frac = x - static_cast<float>(i);
    const Vec2 from = i == 0 ? Vec2{} : points_[i - 1];
    set_(origin_ + lerp(from, points_[i], frac));
}

// ---------------------------------------------------------------- callbacks

void CallbackTween::contentMove(double ct) {
    // Fires when time 0 is crossed in either direction. ct_ is updated even while muted, so a
    // crossing skipped by goTo is not made up for later.
    const bool crossed = (ct >= 0) != (ct_ >= 0);
    ct_ = ct;
    if (crossed && !callbacksMuted()) fire(cb_);
}

}  // namespace corvel
