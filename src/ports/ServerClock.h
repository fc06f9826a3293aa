#pragma once
// The server-corrected clock as features see it: whether the time server has answered, the
// time now, and a request to ask it again.
#include <cstdint>
#include <functional>

#include "engine/Platform.h"
#include "ports/Port.h"

namespace corvel {

class ServerClockService {
  public:
    virtual ~ServerClockService() = default;
    virtual bool Known() = 0;
    // Unix milliseconds, as the clock reckons local time.
    virtual std::int64_t NowMs() = 0;
    virtual void Refresh() = 0;
    // Runs fn once the first answer of the run is in (at once when it already is).
    virtual void WhenKnown(std::function<void()> fn) = 0;
};

// Without a time service the server time is never known.
class NullServerClockService final : public ServerClockService {
  public:
    bool Known() override { return false; }
    std::int64_t NowMs() override { return 0; }
    void Refresh() override { detail::WarnUnwired("ServerClock", "Refresh"); }
    void WhenKnown(std::function<void()>) override { detail::WarnUnwired("ServerClock", "WhenKnown"); }
};

// The device's clock standing in for the server's in a run without the time service (the
// simulator, a scene before the time service is wired): known from the start.
class DeviceServerClock final : public ServerClockService {
  public:
    bool Known() override { return true; }
    std::int64_t NowMs() override { return Platform::instance().clock().nowMs(); }
    void Refresh() override {}
    void WhenKnown(std::function<void()> fn) override {
        if (fn) fn();
    }
};

using ServerClockPort = Port<ServerClockService, NullServerClockService>;

}  // namespace corvel
