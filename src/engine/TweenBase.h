#pragma once
// The tween base and the concrete tweens (values, integer counters, shakes, callbacks).
// Include platform/Tween.h for the whole library.
//
// Time model. A tween's own timeline is its delay followed by `loops` passes of its loop
// duration. The playhead only ever moves through that timeline by walking it: every pass
// end, every sequence callback and every child start or end that lies between the old and
// the new position is reached in order, however large the step, and each fires exactly
// once per pass. Values are set through a setter; start values are read from the getter
// when the tween starts (after its delay, or when its sequence reaches it) and are kept
// for later loops.
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math2D.h"
#include "engine/TweenEase.h"

namespace corvel {

class Tween;
class TweenSequence;
class TweenManager;
using TweenPtr = std::shared_ptr<Tween>;
using TweenCallback = std::function<void()>;
// Uniform float in [lo, hi]; shakes draw from it (by default the platform generator).
using TweenRandom = std::function<float(float, float)>;

// A callback slot; the version tells whether it was set again while it ran.
struct TweenCallbackSlot {
    TweenCallback fn;
    std::uint32_t version = 0;
    void set(TweenCallback f) {
        fn = std::move(f);
        ++version;
    }
};

enum class LoopType {
    Restart,      // every pass plays from the start
    Yoyo,         // odd passes play backwards
    Incremental,  // every pass continues from the last end (value tweens; sequences restart)
};

class Tween : public std::enable_shared_from_this<Tween> {
  public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- Settings (chainable). Timing settings of a tween inside a sequence are fixed
    // when it is added; changing them later is refused with a warning.
    Tween& setDelay(float seconds);
    // loops: number of passes, -1 for endless (not allowed inside a sequence).
    Tween& setLoops(int loops, LoopType type = LoopType::Restart);
    Tween& setEase(Ease ease, float param1 = kEaseOvershoot, float param2 = 0.f);
    Tween& setEase(const EaseCurve& curve);
    // Unscaled tweens run on the unscaled frame delta (they ignore the game's time scale).
    Tween& setUnscaled(bool unscaled = true);
    // Speed factor of this tween (of its slot, when it is added to a sequence).
    Tween& setTimeScale(float scale);
    Tween& setId(std::string id);
    Tween& setId(int id);
    // Opaque key for killByTarget; normally the object whose values the tween sets.
    Tween& setTarget(const void* target);

    // ---- Callbacks (chainable). A callback may kill or complete any tween, create new
    // ones (they start on the next update) or kill everything.
    Tween& onStart(TweenCallback cb);         // once, when the delay has passed
    Tween& onUpdate(TweenCallback cb);        // after each step that set values
    Tween& onStepComplete(TweenCallback cb);  // at the end of every pass
    Tween& onComplete(TweenCallback cb);      // at the end of the last pass
    Tween& onKill(TweenCallback cb);          // when it leaves the manager (kill or end)

    // ---- Control. Only top-level tweens are controlled; a tween inside a sequence follows
    // its sequence and refuses these with a warning.
    void play();
    void pause();
    // complete: jump to the end first (firing what lies on the way), then kill.
    void kill(bool complete = false);
    // Moves to the end, firing every callback still ahead once, and kills the tween.
    // Endless tweens cannot complete (a warning; kill(true) just kills them).
    void complete();
    // Moves the playhead to `time` seconds after the delay (loops included). Values and
    // onUpdate follow; sequence callbacks on the way are skipped. Reaching the end completes.
    void goTo(float time, bool andPlay = false);

    // ---- Queries.
    bool isActive() const;   // not yet killed or finished (for a nested tween: its root)
    bool isPlaying() const;  // active and not paused
    bool isComplete() const;
    bool isNested() const { return parent_ != nullptr; }
    bool hasStarted() const { return started_; }
    float delay() const { return delay_; }
    int loops() const { return loops_; }
    LoopType loopType() const { return loopType_; }
    int completedLoops() const;
    float loopDuration() const { return static_cast<float>(loopLength()); }
    // All passes without the delay; +infinity when endless.
    float duration() const;
    // Time played after the delay, loops included.
    float elapsed() const;
    // elapsed / duration in [0, 1]; for endless tweens the progress of the current pass.
    float progress() const;
    float timeScale() const { return timeScale_; }
    bool isUnscaled() const { return unscaled_; }
    const std::string& id() const { return id_; }
    bool hasIntId() const { return hasIntId_; }
    int intId() const { return intId_; }
    const void* target() const { return target_; }
    // True when this tween or one inside it has the target.
    virtual bool usesTarget(const void* target) const { return target_ == target; }

    TweenPtr ptr() { return shared_from_this(); }

  protected:
    Tween() = default;

    // ---- Content: what one pass does. Content time ct runs over [0, loopLength()];
    // -1 stands for "before the start", which is where a pass enters (and a backwards
    // pass leaves), so that things at time 0 are crossed once per pass.
    virtual double loopLength() const = 0;
    // First start: read start values.
    virtual void capture() {}
    // Moves the content to ct, firing what lies between.
    virtual void contentMove(double ct) = 0;
    // Puts the content at ct (-1 or loopLength()) without firing anything.
    virtual void contentJump(double ct) { contentMove(ct); }
    // Content time of the next event strictly after (forward) or before the current content
    // time; +/-infinity when none.
    virtual double nextContentEvent(bool forward) const;
    virtual void fireKillTree();

    float easeAt(float t) const;
    bool linearEase() const { return !customEase_ && ease_ == Ease::Linear; }
    int currentLoop() const { return loop_; }
    bool incremental() const { return loopType_ == LoopType::Incremental; }
    bool callbacksMuted() const;
    // Calls a callback slot; the callback may replace or clear its own slot.
    static void fire(TweenCallbackSlot& slot);
    bool timingLocked(const char* what) const;
    bool controlRefused(const char* what) const;

  private:
    friend class TweenSequence;
    friend class TweenManager;

    void tick(float scaledDelta, float unscaledDelta);
    void moveTo(double target);
    void moveForward(double target, const Tween* root, std::uint32_t gen);
    void moveBackward(double target, const Tween* root, std::uint32_t gen);
    double nextEvent(bool forward) const;
    void jumpToStart();
    void jumpToEnd();
    double fullLength() const;  // delay + all passes
    bool oddYoyo() const { return loopType_ == LoopType::Yoyo && (loop_ & 1) != 0; }
    double toContent(double u) const { return oddYoyo() ? loopLength() - u : u; }
    double entryState() const { return oddYoyo() ? loopLength() : -1.0; }
    double exitState() const { return oddYoyo() ? -1.0 : loopLength(); }
    const Tween* root() const;
    static bool aborted(const Tween* root, std::uint32_t gen);
    void finishIfComplete();
    void markKilled();

    // Settings.
    float delay_ = 0;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    float timeScale_ = 1;
    bool unscaled_ = false;
    Ease ease_ = Ease::Linear;
    float easeParam1_ = kEaseOvershoot;
    float easeParam2_ = 0;
    std::function<float(float)> customEase_;
    std::string id_;
    int intId_ = 0;
    bool hasIntId_ = false;
    const void* target_ = nullptr;
    TweenCallbackSlot onStart_, onUpdate_, onStepComplete_, onComplete_, onKill_;

    // State. pos_ is the own playhead: -1 before the start, then [0, fullLength()].
    double pos_ = -1;
    int loop_ = 0;
    bool finished_ = false;
    bool started_ = false;
    bool playing_ = true;
    bool killed_ = false;
    int muted_ = 0;            // goTo in progress: sequence callbacks stay silent
    std::uint32_t gen_ = 0;    // bumped by every top-level move; a change aborts the one under way
    Tween* parent_ = nullptr;  // the sequence holding this tween
};

// ---- Concrete tweens (made through TweenManager).

enum class TweenMode {
    To,      // from the current value to the given end
    From,    // from the given value to the current one
    By,      // from the current value by the given offset
    FromTo,  // between two given values (no getter needed)
};

template <typename T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Color> || std::same_as<T, int>;

// A value tween of float, Vec2, Vec3, Color, or int (the integer counter, rounded).
template <TweenValue T>
class ValueTween final : public Tween {
  public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    ValueTween(Getter get, Setter set, TweenMode mode, T a, T b, float duration);

  protected:
    double loopLength() const override { return duration_; }
    void capture() override;
    void contentMove(double ct) override;

  private:
    Getter get_;
    Setter set_;
    TweenMode mode_;
    T a_, b_;  // the arguments, resolved against the current value at capture
    T start_{}, end_{};
    double duration_;
    double ct_ = -2;  // last rendered content time (-2: none yet)
};

// Shakes a 2D value around the value it had at the start and returns it there exactly.
class ShakeTween final : public Tween {
  public:
    using Getter = std::function<Vec2()>;
    using Setter = std::function<void(Vec2)>;
    // vibrato: direction changes per second; randomness: degrees of scatter (0..180) around
    // the opposite of the last direction; fadeOut: the strength falls to 0 along the shake.
    ShakeTween(Getter get, Setter set, float duration, Vec2 strength, int vibrato, float randomness,
               bool fadeOut, TweenRandom random);

  protected:
    double loopLength() const override { return duration_; }
    void capture() override;
    void contentMove(double ct) override;

  private:
    Getter get_;
    Setter set_;
    double duration_;
    Vec2 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    TweenRandom random_;
    Vec2 origin_{};
    std::vector<Vec2> points_;  // offsets at the end of each segment; the last is zero
    double ct_ = -2;
};

// A zero-length step that calls back when crossed (sequence callbacks, delayed calls).
class CallbackTween final : public Tween {
  public:
    explicit CallbackTween(TweenCallback cb) { cb_.set(std::move(cb)); }

  protected:
    double loopLength() const override { return 0; }
    void contentMove(double ct) override;
    void contentJump(double ct) override { ct_ = ct; }

  private:
    TweenCallbackSlot cb_;
    double ct_ = -1;
};

}  // namespace corvel
