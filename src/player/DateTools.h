#pragma once
// Calendar comparisons for the start-of-app day bookkeeping, and the record's date-time text.
#include <optional>
#include <string>
#include <string_view>

#include "engine/DeviceClock.h"

namespace corvel {

class DateTools {
  public:
    // Calendar dates only: 1 when last is on a later day than first, -1 when earlier, 0 same day.
    static int IsEveryOtherDay(const LocalDateTime& first, const LocalDateTime& last);
    // Adjacent calendar days in either order (across month and year ends).
    static bool IsRunningDays(const LocalDateTime& first, const LocalDateTime& last);

    // Date-time text kept in the record: "yyyy-MM-ddTHH:mm:ss.fff". The parser reads that form
    // back exactly and also accepts "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" and no milliseconds.
    static std::string ToDateTimeText(const LocalDateTime& t);
    static std::optional<LocalDateTime> ParseDateTimeText(std::string_view text);
    // "yyyy-MM-dd".
    static std::string ToDayString(const LocalDateTime& t) { return t.dayText(); }
    // A "yyyy-MM-dd" day (its midnight); nullopt when the text is no such day.
    static std::optional<LocalDateTime> ParseDay(std::string_view text);
    // now - the midnight of day, in days (fractional; negative before that day).
    static double DaysSince(const LocalDateTime& now, const LocalDateTime& day);
    // The smallest date-time, as text (the default of never-written date-time slots).
    static std::string MinDateTimeText() { return "0001-01-01T00:00:00.000"; }
};

}  // namespace corvel
