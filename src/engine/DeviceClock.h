#pragma once
// The device's wall clock: local time and its offset from UTC. Real by default; once set
// (--now, automation "clock") local time runs on virtual time from the engine's unscaled clock
// so headless runs repeat. The offset is the machine's unless one is given (--utc-offset).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// A local calendar time with millisecond precision.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;

    static LocalDateTime fromMs(std::int64_t msSinceEpoch);
    std::int64_t toMs() const;
    // Days since 1970-01-01 of the date part.
    std::int64_t dayNumber() const;
    // 0 = Sunday .. 6 = Saturday.
    int dayOfWeek() const;
    LocalDateTime addDays(int days) const;
    LocalDateTime date() const;  // midnight of the same day

    // "yyyy-MM-ddTHH:mm:ss" (optionally ".fff"), "yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd".
    static std::optional<LocalDateTime> parse(std::string_view text);
    std::string isoText() const;  // yyyy-MM-ddTHH:mm:ss
    std::string dayText() const;  // yyyy-MM-dd

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class DeviceClock {
  public:
    // Local wall time, as milliseconds of a calendar that starts at 1970-01-01 00:00 local.
    std::int64_t nowMs() const;
    LocalDateTime now() const { return LocalDateTime::fromMs(nowMs()); }
    // Unix seconds, treating local time as the device's reckoning.
    std::int64_t unixSeconds() const { return nowMs() / 1000; }

    // UTC: Unix milliseconds (local time minus the offset).
    std::int64_t utcNowMs() const { return nowMs() - utcOffsetMinutes() * 60000LL; }
    LocalDateTime utcNow() const { return LocalDateTime::fromMs(utcNowMs()); }
    // Local time minus UTC, in minutes (+120 two hours east of Greenwich).
    int utcOffsetMinutes() const;
    // Fixes the offset; nullopt: the machine's again. A virtual clock keeps its local reading
    // (UTC moves), a real one keeps UTC (the local reading moves).
    void setUtcOffsetMinutes(std::optional<int> minutes) { offset_ = minutes; }
    // "+HH:MM" or "-HH:MM" (also "Z"), within -14:00..+14:00.
    static std::optional<int> parseUtcOffset(std::string_view text);
    static std::string utcOffsetText(int minutes);
    // The same offset in milliseconds.
    std::int64_t utcOffsetMs() const { return utcOffsetMinutes() * 60000LL; }
    void setUtcOffsetMs(std::int64_t ms) { setUtcOffsetMinutes(static_cast<int>(ms / 60000)); }

    void setNow(const LocalDateTime& local);
    void setNowMs(std::int64_t ms);
    bool isVirtual() const { return virtual_; }
    // A real clock read once per frame: every reading in the frame gives `ms` (a replay keeps
    // the readings it can give again). nullopt: read the machine's clock each time.
    void setFrameSample(std::optional<std::int64_t> ms) { sample_ = ms; }
    // The machine's clock, whatever the sample.
    std::int64_t machineNowMs() const;
    // The engine's unscaled seconds; virtual time advances with it.
    void setTimeSource(std::function<double()> unscaledSeconds);

  private:
    static int machineOffsetMinutes();

    bool virtual_ = false;
    std::optional<int> offset_;
    std::optional<std::int64_t> sample_;
    std::int64_t anchorMs_ = 0;
    double anchorSeconds_ = 0.0;
    std::function<double()> source_;
};

}  // namespace corvel
