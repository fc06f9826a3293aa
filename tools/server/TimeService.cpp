/*
 * Answers the machine's clock in whole seconds plus an offset; applySettings stores the offset and
 * the handler loads it, through an atomic instead of a lock.
 */
#include "server/TimeService.h"

#include <chrono>

namespace corvel::refserver {

std::int64_t TimeService::unixSecondsNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::vector<Endpoint> TimeService::endpoints() {
    return {{"GET", kPath, [this](const ServerRequest&) {
                 return ServerAnswer::Json({{"time", unixSecondsNow() + offsetSeconds_.load()}});
             }}};
}

void TimeService::applySettings(const nlohmann::json& section) {
    // A missing or non-integer offset stays 0, which also clears an earlier shift.
    std::int64_t offset = 0;
    if (section.is_object() && section.contains("offset_seconds") &&
        section["offset_seconds"].is_number_integer())
        offset = section["offset_seconds"].get<std::int64_t>();
    // 3,162,240,000 seconds, too many for 32 bits; an offset beyond it is dropped to 0, not
    // clamped.
    constexpr std::int64_t kCentury = 100LL * 366 * 86400;
    if (offset < -kCentury || offset > kCentury) offset = 0;
    offsetSeconds_ = offset;
}

}  // namespace corvel::refserver
