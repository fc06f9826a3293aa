#pragma once
// Single delayed actions (and repeating ones) on game or real time.
#include <cstdint>
#include <functional>
#include <vector>

namespace corvel {

class TimerService {
  public:
    using Id = std::uint64_t;
    // Runs action once after delay seconds (scaled time unless realtime); repeat reruns it
    // every delay seconds until cancelled. Returns an id for Cancel.
    Id Register(double delay, std::function<void()> action, bool repeat = false, bool realtime = false);
    void Cancel(Id id);
    void CancelAll();
    bool IsPending(Id id) const;

    void update(double scaledNow, double unscaledNow);

  private:
    struct Entry {
        Id id;
        double due;
        double interval;
        bool repeat, realtime;
        std::function<void()> action;
        bool cancelled = false;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    Id next_ = 1;
    double scaledNow_ = 0, unscaledNow_ = 0;
    bool updating_ = false;
};

}  // namespace corvel
