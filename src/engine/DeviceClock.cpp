/*
 * Converts between calendar fields and milliseconds, and says what the device's local time is.
 * LocalDateTime works through day numbers in both directions and knows no time zones, so its
 * arithmetic is plain 24-hour days. DeviceClock answers from the virtual time if one was set, else
 * from the frame sample, else from the machine. Virtual time is a pair of anchors, a reading in
 * milliseconds and the source's seconds at that moment, and the two must always be replaced
 * together.
 */
#include "engine/DeviceClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace corvel {
namespace {

// Counts years from March, so the leap day falls at the end of a year, in eras of 400 years or
// 146097 days. 1970-01-01 becomes year 1969, era 4, year 369 of the era, day 306 of the year: 4 *
// 146097 + 135080 - 719468 = 0.
std::int64_t daysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down and keep
    // yoe within 0..399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before it: 0, 31, 61 and
    // so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, using the same March years and 400-year eras.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term matters on the final day of an
    // era: for doe 146096 it gives 145999 / 365 = 399, where 146000 would give year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the March year before, so they get the 1 back.
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

int daysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
    return kDays[m - 1];
}

}  // namespace

LocalDateTime LocalDateTime::fromMs(std::int64_t ms) {
    std::int64_t days = ms / 86400000;
    std::int64_t rem = ms % 86400000;
    // Before 1970 the remainder is negative; borrowing a day puts it back in 0..86399999. For -1
    // ms the result is day -1 at 23:59:59.999.
    if (rem < 0) {
        rem += 86400000;
        --days;
    }
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600000);
    t.minute = static_cast<int>(rem / 60000 % 60);
    t.second = static_cast<int>(rem / 1000 % 60);
    t.millisecond = static_cast<int>(rem % 1000);
    return t;
}

std::int64_t LocalDateTime::dayNumber() const {
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

std::int64_t LocalDateTime::toMs() const {
    return dayNumber() * 86400000 + hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
}

int LocalDateTime::dayOfWeek() const {
    const std::int64_t z = dayNumber();
    // Day 0 was a Thursday, hence the 4. Below -4 the sum would go negative, and so would its
    // remainder; there day -5 gives 0 + 6, a Saturday.
    return static_cast<int>(z >= -4 ? (z + 4) % 7 : (z + 5) % 7 + 6);
}

LocalDateTime LocalDateTime::addDays(int days) const {
    return fromMs(toMs() + days * 86400000LL);
}

LocalDateTime LocalDateTime::date() const {
    LocalDateTime d = *this;
    d.hour = d.minute = d.second = d.millisecond = 0;
    return d;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
    LocalDateTime t;
    const std::string s(text);
    int ms = 0;
    int n = 0;
    char sep = 0;
    const int got = std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &n);
    // %n stores the characters consumed, so demanding 10 enforces the padded width: "2024-1-5" has
    // three numbers but is refused.
    if (got != 3 || n != 10) return std::nullopt;
    if (s.size() > 10) {
        sep = s[10];
        if (sep != 'T' && sep != ' ') return std::nullopt;
        int n2 = 0;
        if (std::sscanf(s.c_str() + 11, "%2d:%2d:%2d%n", &t.hour, &t.minute, &t.second, &n2) != 3 || n2 != 8)
            return std::nullopt;
        std::size_t pos = 19;
        if (pos < s.size() && s[pos] == '.') {
            std::size_t digits = 0;
            ++pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
                // Digits past the third are read but dropped, not rounded, and short fractions are
                // padded below: ".5" is 500 ms, ".1239" is 123.
                if (digits < 3) ms = ms * 10 + (s[pos] - '0');
                ++digits;
                ++pos;
            }
            if (digits == 0) return std::nullopt;
            for (std::size_t k = digits; k < 3; ++k) ms *= 10;
        }
        if (pos != s.size()) return std::nullopt;
    }
    // The month is checked before daysInMonth uses it as an index. The tests below zero are needed
    // because %2d accepts "-1" as two characters.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 59 || t.hour < 0 || t.minute < 0 || t.second < 0)
        return std::nullopt;
    t.millisecond = ms;
    return t;
}

std::string LocalDateTime::isoText() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

std::string LocalDateTime::dayText() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

std::int64_t DeviceClock::nowMs() const {
    if (virtual_) {
        // Without a source virtual time stands still at its anchor.
        const double elapsed = source_ ? source_() - anchorSeconds_ : 0.0;
        return anchorMs_ + static_cast<std::int64_t>(elapsed * 1000.0);
    }
    if (sample_) return *sample_;
    return machineNowMs();
}

std::int64_t DeviceClock::machineNowMs() const {
    const auto now = std::chrono::system_clock::now();
    if (offset_) {
        const auto unixMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        // With a fixed offset the machine's zone plays no part: local time is Unix time plus the
        // offset.
        return unixMs + *offset_ * 60000LL;
    }
    const std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // The zone's local fields go through toMs as if they were a calendar without zones, which
    // gives local milliseconds rather than Unix ones.
    LocalDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,       local.tm_hour,
                    local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
    return t.toMs();
}

int DeviceClock::machineOffsetMinutes() {
    const std::time_t tt = std::time(nullptr);
    std::tm local{};
    localtime_r(&tt, &local);
    return static_cast<int>(local.tm_gmtoff / 60);
}

int DeviceClock::utcOffsetMinutes() const {
    return offset_ ? *offset_ : machineOffsetMinutes();
}

std::optional<int> DeviceClock::parseUtcOffset(std::string_view text) {
    if (text == "Z") return 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':') return std::nullopt;
    int d[4];
    const std::size_t at[] = {1, 2, 4, 5};
    for (int i = 0; i < 4; ++i) {
        const char c = text[at[i]];
        if (c < '0' || c > '9') return std::nullopt;
        d[i] = c - '0';
    }
    const int hours = d[0] * 10 + d[1], minutes = d[2] * 10 + d[3];
    // The limit is on the total, so "+14:00" passes and "+14:01", 841 minutes, does not.
    if (minutes > 59 || hours * 60 + minutes > 14 * 60) return std::nullopt;
    const int total = hours * 60 + minutes;
    return text[0] == '-' ? -total : total;
}

std::string DeviceClock::utcOffsetText(int minutes) {
    char buf[16];
    const int a = minutes < 0 ? -minutes : minutes;
    // The sign is taken off first so both parts print positive: -90 gives "-01:30".
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutes < 0 ? '-' : '+', a / 60 % 100, a % 60);
    return buf;
}

void DeviceClock::setNow(const LocalDateTime& local) {
    setNowMs(local.toMs());
}

void DeviceClock::setNowMs(std::int64_t ms) {
    virtual_ = true;
    anchorMs_ = ms;
    // Elapsed time counts from here, so the next reading starts at exactly ms.
    anchorSeconds_ = source_ ? source_() : 0.0;
}

void DeviceClock::setTimeSource(std::function<double()> unscaledSeconds) {
    if (virtual_) {
        // Keep the current reading across the switch of source.
        anchorMs_ = nowMs();
        source_ = std::move(unscaledSeconds);
        anchorSeconds_ = source_ ? source_() : 0.0;
    } else {
        source_ = std::move(unscaledSeconds);
    }
}

}  // namespace corvel
