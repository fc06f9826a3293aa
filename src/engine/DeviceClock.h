#pragma once
// The device's local wall clock. Real by default; once set (--now, automation "clock") it
// runs on virtual time from the engine's unscaled clock so headless runs repeat.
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
    std::int64_t nowMs() const;
    LocalDateTime now() const { return LocalDateTime::fromMs(nowMs()); }
    // Unix seconds, treating local time as the device's reckoning.
    std::int64_t unixSeconds() const { return nowMs() / 1000; }

    DeviceClock();
    // Local time minus UTC (the machine's zone unless set).
    std::int64_t utcOffsetMs() const { return offsetMs_; }
    void setUtcOffsetMs(std::int64_t ms) { offsetMs_ = ms; }
    std::int64_t utcNowMs() const { return nowMs() - offsetMs_; }

    void setNow(const LocalDateTime& local);
    void setNowMs(std::int64_t ms);
    bool isVirtual() const { return virtual_; }
    // The engine's unscaled seconds; virtual time advances with it.
    void setTimeSource(std::function<double()> unscaledSeconds);

  private:
    std::int64_t offsetMs_ = 0;
    bool virtual_ = false;
    std::int64_t anchorMs_ = 0;
    double anchorSeconds_ = 0.0;
    std::function<double()> source_;
};

}  // namespace corvel
