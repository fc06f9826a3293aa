/*
 * Formats local date-times as JSON strings for analytics properties, reading the current time from
 * the platform clock.
 */
#include "ports/Feedback.h"

#include <cstdio>

#include "engine/Platform.h"

namespace corvel {

nlohmann::json AnalyticsDateTime(const LocalDateTime& t) {
    char buf[40];
    // Zero padding keeps the fields fixed-width, as in "2024-03-05 07:08:09.045".
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return nlohmann::json(std::string(buf));
}

nlohmann::json AnalyticsNow() {
    return AnalyticsDateTime(Platform::instance().clock().now());
}

}  // namespace corvel
