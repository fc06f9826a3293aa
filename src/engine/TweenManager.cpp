#include "engine/TweenManager.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace corvel {

// A push into active_ during the walk could reallocate the vector under it, so updating_ diverts
// new tweens to pending_.
void TweenManager::adopt(const TweenPtr& tween) {
    (updating_ ? pending_ : active_).push_back(tween);
}

template <TweenValue T>
TweenPtr TweenManager::makeValue(std::function<T()> get, std::function<void(T)> set, TweenMode mode, T a, T b,
                                 float duration) {
    // Missing functions are logged, not refused, so the caller still gets a handle it can chain
    // on. The checks have to stand before the moves below, which leave get and set unspecified.
    if (!set) Debug::LogError("tween: a value tween without a setter does nothing");
    if (!get && mode != TweenMode::FromTo)
        Debug::LogError("tween: a value tween without a getter starts from zero");
    auto tween = std::make_shared<ValueTween<T>>(std::move(get), std::move(set), mode, a, b, duration);
    // Every value tween, counters included, gets the default ease here. A later setDefaultEase()
    // does not touch tweens that already exist.
    tween->ease_ = defaultEase_;
    adopt(tween);
    return tween;
}

// The header's to(), from(), by() and fromTo() call makeValue, but its body is only in this file,
// so each type they use needs an instantiation here or the program fails to link. int is
// instantiated by the two counter functions below.
template TweenPtr TweenManager::makeValue<float>(std::function<float()>, std::function<void(float)>,
                                                 TweenMode, float, float, float);
template TweenPtr TweenManager::makeValue<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, TweenMode,
                                                Vec2, Vec2, float);
template TweenPtr TweenManager::makeValue<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, TweenMode,
                                                Vec3, Vec3, float);
template TweenPtr TweenManager::makeValue<Color>(std::function<Color()>, std::function<void(Color)>,
                                                 TweenMode, Color, Color, float);

TweenPtr TweenManager::countTo(std::function<int()> get, std::function<void(int)> set, int end,
                               float duration) {
    return makeValue<int>(std::move(get), std::move(set), TweenMode::To, end, end, duration);
}

TweenPtr TweenManager::countFromTo(std::function<void(int)> set, int from, int to, float duration) {
    // FromTo takes its start from the argument, so the null getter passes the check in makeValue
    // without an error.
    return makeValue<int>(nullptr, std::move(set), TweenMode::FromTo, from, to, duration);
}

// Goes round makeValue, so defaultEase_ is not applied to shakes.
TweenPtr TweenManager::shake(std::function<Vec2()> get, std::function<void(Vec2)> set, float duration,
                             Vec2 strength, int vibrato, float randomness, bool fadeOut, TweenRandom random) {
    if (!set) Debug::LogError("tween: a shake without a setter does nothing");
    auto tween = std::make_shared<ShakeTween>(std::move(get), std::move(set), duration, strength, vibrato,
                                              randomness, fadeOut, std::move(random));
    adopt(tween);
    return tween;
}

std::shared_ptr<TweenSequence> TweenManager::sequence() {
    auto seq = std::make_shared<TweenSequence>();
    adopt(seq);
    return seq;
}

TweenPtr TweenManager::delayedCall(float delay, TweenCallback cb) {
    auto call = std::make_shared<CallbackTween>(std::move(cb));
    call->setDelay(delay);
    adopt(call);
    return call;
}

void TweenManager::update(float scaledDelta, float unscaledDelta) {
    // A nested run would clear updating_ and compact active_ while the outer loop is still
    // indexing it.
    if (updating_) {
        Debug::LogWarning("tween manager: update from inside an update ignored");
        return;
    }
    updating_ = true;
    // New tweens go to pending_ meanwhile, so this list keeps its size and order.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A raw pointer is enough: active_ keeps its owner until the sweep below, even if a
        // callback kills the tween or drops its last outside handle.
        Tween* t = active_[i].get();
        // Tested just before each tick, so a kill or pause made by an earlier tween's callback
        // takes effect in the same frame. A tween with a parent_ is driven by its sequence, and a
        // tick here would advance it twice.
        if (t->killed_ || t->parent_ || !t->playing_) continue;
        try {
            t->tick(scaledDelta, unscaledDelta);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("tween: a callback failed, tween killed: ") + e.what());
            t->killed_ = true;
        } catch (...) {
            Debug::LogError("tween: a callback failed, tween killed");
            t->killed_ = true;
        }
    }
    updating_ = false;

    // Dead tweens are released only after the list is whole again: their captured state may
    // run code that reaches back into the manager.
    std::size_t kept = 0;
    // Compacts in place and keeps the order. With A, dead B and C, kept goes to 1 for A, stays 1
    // for B, then C moves into slot 1 and the list shrinks to 2.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        if (active_[i]->killed_ || active_[i]->parent_) {
            graveyard_.push_back(std::move(active_[i]));
        } else {
            if (kept != i) active_[kept] = std::move(active_[i]);
            ++kept;
        }
    }
    active_.resize(kept);
    // A tween made in a callback may already have been killed or put into a sequence by that
    // callback, so it is sorted the same way. The survivors get their first tick in the next
    // update.
    for (TweenPtr& t : pending_) {
        if (t->killed_ || t->parent_) {
            graveyard_.push_back(std::move(t));
        } else {
            active_.push_back(std::move(t));
        }
    }
    // Holds only moved-from pointers by now. It is emptied before the graveyard so that
    // destructors there find both lists in order.
    pending_.clear();
    graveyard_.clear();
}

// Applies action to each live top-level tween that pred accepts and returns how many there were.
// Indices are used because an action may append to the list and reallocate it. The second bound
// covers an action that shrinks it, as a callback calling update() can.
template <typename Pred, typename Action>
int TweenManager::forEachLive(Pred pred, Action action) {
    int count = 0;
    auto visit = [&](std::vector<TweenPtr>& list) {
        // Only the tweens there now: an action may add tweens (completion callbacks).
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n && i < list.size(); ++i) {
            const TweenPtr t = list[i];  // kept alive while its callbacks run
            if (!t || t->killed_ || t->parent_ || !pred(*t)) continue;
            action(*t);
            ++count;
        }
    };
    visit(active_);
    visit(pending_);
    return count;
}

int TweenManager::killByTarget(const void* target, bool complete) {
    return forEachLive([target](const Tween& t) { return t.usesTarget(target); },
                       [complete](Tween& t) { t.kill(complete); });
}

int TweenManager::killById(std::string_view id, bool complete) {
    return forEachLive([id](const Tween& t) { return t.id() == id; },
                       [complete](Tween& t) { t.kill(complete); });
}

int TweenManager::killById(int id, bool complete) {
    // hasIntId() comes first so that a tween without an integer id cannot match any number, 0
    // included.
    return forEachLive([id](const Tween& t) { return t.hasIntId() && t.intId() == id; },
                       [complete](Tween& t) { t.kill(complete); });
}

int TweenManager::killAll(bool complete) {
    return forEachLive([](const Tween&) { return true; }, [complete](Tween& t) { t.kill(complete); });
}

// Paused and not yet started tweens count as tweening; only killed ones and those inside a
// sequence are left out.
bool TweenManager::isTweening(const void* target) const {
    auto match = [target](const TweenPtr& t) { return !t->killed_ && !t->parent_ && t->usesTarget(target); };
    return std::any_of(active_.begin(), active_.end(), match) ||
           std::any_of(pending_.begin(), pending_.end(), match);
}

// Dead tweens stay in the lists until the next sweep, so the sizes alone would count too many.
std::size_t TweenManager::activeCount() const {
    auto live = [](const TweenPtr& t) { return !t->killed_ && !t->parent_; };
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), live) +
                                    std::count_if(pending_.begin(), pending_.end(), live));
}

}  // namespace corvel
