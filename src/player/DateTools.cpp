/*
 * Compares calendar days by their day numbers and converts date-times to and from text, leaving
 * the parsing itself to LocalDateTime.
 */
#include "player/DateTools.h"

#include <cstdio>

namespace corvel {

int DateTools::IsEveryOtherDay(const LocalDateTime& first, const LocalDateTime& last) {
    const auto a = first.dayNumber();
    const auto b = last.dayNumber();
    return b > a ? 1 : (b < a ? -1 : 0);
}

bool DateTools::IsRunningDays(const LocalDateTime& first, const LocalDateTime& last) {
    // Going by day numbers, 23:59 and 00:01 the next day are adjacent although two minutes apart.
    const auto diff = first.dayNumber() - last.dayNumber();
    return diff == 1 || diff == -1;
}

std::string DateTools::ToDateTimeText(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return buf;
}

std::optional<LocalDateTime> DateTools::ParseDateTimeText(std::string_view text) {
    return LocalDateTime::parse(text);
}

std::optional<LocalDateTime> DateTools::ParseDay(std::string_view text) {
    // The length test refuses the longer forms with a time, which the parser would accept.
    if (text.size() != 10) return std::nullopt;
    const auto t = LocalDateTime::parse(text);
    if (!t) return std::nullopt;
    return t->date();
}

double DateTools::DaysSince(const LocalDateTime& now, const LocalDateTime& day) {
    // Only day is cut to midnight: noon on the following day gives 1.5.
    return static_cast<double>(now.toMs() - day.date().toMs()) / 86400000.0;
}

}  // namespace corvel
