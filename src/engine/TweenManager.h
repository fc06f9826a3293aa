#pragma once
// Owns the running tweens and steps them once per frame. Tweens made here start on the
// next update (unless paused first); those made during an update, from a callback, start
// on the update after. Handles stay valid after a tween ends and then report inactive.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/TweenBase.h"
#include "engine/TweenSequence.h"

namespace corvel {

template <typename T>
concept TweenLerpValue = TweenValue<T> && !std::same_as<T, int>;

template <typename T>
using TweenGetter = std::type_identity_t<std::function<T()>>;
template <typename T>
using TweenSetter = std::type_identity_t<std::function<void(T)>>;

class TweenManager {
  public:
    TweenManager() = default;
    ~TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // One frame: scaled tweens advance by scaledDelta, unscaled ones by unscaledDelta
    // (both already clamped by the engine). Re-entrant calls are ignored.
    void update(float scaledDelta, float unscaledDelta);

    // ---- Value tweens of float, Vec2, Vec3 or Color. T is taken from the value argument.
    // The start value is read from get when the tween starts.
    template <TweenLerpValue T>
    TweenPtr to(TweenGetter<T> get, TweenSetter<T> set, T end, float duration) {
        return makeValue<T>(std::move(get), std::move(set), TweenMode::To, end, end, duration);
    }
    // From `start` to the value the getter gives when the tween starts.
    template <TweenLerpValue T>
    TweenPtr from(TweenGetter<T> get, TweenSetter<T> set, T start, float duration) {
        return makeValue<T>(std::move(get), std::move(set), TweenMode::From, start, start, duration);
    }
    // From the value at the start, by `delta`.
    template <TweenLerpValue T>
    TweenPtr by(TweenGetter<T> get, TweenSetter<T> set, T delta, float duration) {
        return makeValue<T>(std::move(get), std::move(set), TweenMode::By, delta, delta, duration);
    }
    template <TweenLerpValue T>
    TweenPtr fromTo(TweenSetter<T> set, T from, std::type_identity_t<T> to, float duration) {
        return makeValue<T>(nullptr, std::move(set), TweenMode::FromTo, from, to, duration);
    }

    // ---- Integer counters (score count-ups): whole steps, rounded.
    TweenPtr countTo(std::function<int()> get, std::function<void(int)> set, int end, float duration);
    TweenPtr countFromTo(std::function<void(int)> set, int from, int to, float duration);

    // ---- Shake around the value at the start; ends exactly there. Linear unless eased.
    TweenPtr shake(std::function<Vec2()> get, std::function<void(Vec2)> set, float duration, Vec2 strength,
                   int vibrato = 10, float randomness = 90.f, bool fadeOut = true, TweenRandom random = {});
    TweenPtr shake(std::function<Vec2()> get, std::function<void(Vec2)> set, float duration, float strength,
                   int vibrato = 10, float randomness = 90.f, bool fadeOut = true, TweenRandom random = {}) {
        return shake(std::move(get), std::move(set), duration, Vec2{strength, strength}, vibrato, randomness,
                     fadeOut, std::move(random));
    }

    // ---- Timelines and calls.
    std::shared_ptr<TweenSequence> sequence();
    // Calls cb once after delay seconds (a tween: it can be unscaled, killed, given an id).
    TweenPtr delayedCall(float delay, TweenCallback cb);

    // ---- Bulk control. Each returns how many top-level tweens it touched; only tweens that
    // exist when it is called are touched. A sequence matches a target when it or any tween
    // inside it has that target, so a dying object can stop everything that writes to it.
    int killByTarget(const void* target, bool complete = false);
    int killById(std::string_view id, bool complete = false);
    int killById(int id, bool complete = false);
    int killAll(bool complete = false);
    bool isTweening(const void* target) const;
    // Live top-level tweens (waiting to start included).
    std::size_t activeCount() const;

    // Ease given to new value tweens (sequences, shakes and calls start linear).
    void setDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

  private:
    template <TweenValue T>
    TweenPtr makeValue(std::function<T()> get, std::function<void(T)> set, TweenMode mode, T a, T b,
                       float duration);
    void adopt(const TweenPtr& tween);
    template <typename Pred, typename Action>
    int forEachLive(Pred pred, Action action);

    std::vector<TweenPtr> active_;
    std::vector<TweenPtr> pending_;    // made during an update
    std::vector<TweenPtr> graveyard_;  // released at the end of an update
    bool updating_ = false;
    Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace corvel
