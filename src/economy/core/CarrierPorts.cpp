/*
 * Forwards the carriers' time questions to the installed server clock, turning its milliseconds
 * into a local date and time.
 */
#include "economy/core/CarrierPorts.h"

#include "ports/ServerClock.h"

namespace corvel::ports {

bool ServerTimeKnown() {
    return ServerClockPort::Get().Known();
}

LocalDateTime ServerNow() {
    return LocalDateTime::fromMs(ServerClockPort::Get().NowMs());
}

void WhenServerTimeKnown(std::function<void()> fn) {
    ServerClockPort::Get().WhenKnown(std::move(fn));
}

}  // namespace corvel::ports
