#pragma once
// A timeline of tweens, intervals and callbacks; itself a tween, so sequences nest and loop.
// Build it completely before its first update: a sequence that has begun playing, or that
// sits inside another, refuses changes. A tween can be added only while it is unused (made
// but not yet updated) and belongs to one sequence; the manager stops driving it itself.
//
// Order: children are kept sorted by start time (insertion order among equal starts).
// Walking forward they are processed in that order, backwards in reverse, and the walk
// stops at every child event in between, so callbacks fire in time order even when one
// update jumps over several of them. Every callback fires once per pass of the sequence,
// also in the backwards passes of a yoyo. A restart loop puts every child back to its
// captured start (latest first) and never reads start values again.
#include <vector>

#include "engine/TweenBase.h"

namespace corvel {

class TweenSequence final : public Tween {
  public:
    TweenSequence() = default;

    // At the end of the sequence (after everything added so far, intervals included).
    TweenSequence& append(Tween& tween);
    TweenSequence& append(const TweenPtr& tween) { return tween ? append(*tween) : *this; }
    // In parallel with the element added last (same start time).
    TweenSequence& join(Tween& tween);
    TweenSequence& join(const TweenPtr& tween) { return tween ? join(*tween) : *this; }
    // At an absolute time of the sequence; may lengthen it.
    TweenSequence& insert(float atSeconds, Tween& tween);
    TweenSequence& insert(float atSeconds, const TweenPtr& tween) {
        return tween ? insert(atSeconds, *tween) : *this;
    }
    // Empty time at the end / at the start (shifting everything already added).
    TweenSequence& appendInterval(float seconds);
    TweenSequence& prependInterval(float seconds);
    // A callback at the end / at an absolute time.
    TweenSequence& appendCallback(TweenCallback cb);
    TweenSequence& insertCallback(float atSeconds, TweenCallback cb);

    std::size_t childCount() const { return children_.size(); }
    bool usesTarget(const void* target) const override;

  protected:
    double loopLength() const override { return length_; }
    void contentMove(double ct) override;
    void contentJump(double ct) override;
    double nextContentEvent(bool forward) const override;
    void fireKillTree() override;

  private:
    struct Child {
        double start;
        double scale;  // the child's own time per sequence second
        TweenPtr tween;
    };
    bool editable(const char* what) const;
    bool adoptable(Tween& tween, const char* what) const;
    void place(double at, TweenPtr tween);
    void stepTo(double to);

    std::vector<Child> children_;
    double length_ = 0;
    double lastStart_ = 0;
    double ct_ = -1;     // content time of the children
    double linCt_ = -1;  // content time before this sequence's own ease
};

}  // namespace corvel
