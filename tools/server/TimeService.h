#pragma once
// The time server: GET /time answers {"time": Unix seconds} from this machine's clock.
#include <cstdint>
#include <functional>

#include "server/ReferenceServer.h"

namespace corvel::refserver {

class TimeService final : public ServerModule {
  public:
    static constexpr const char* kName = "time";
    static constexpr const char* kPath = "/time";

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    // Settings: {"offset_seconds": N} shifts the answers from the machine's clock.
    void applySettings(const nlohmann::json& section) override;

    static std::int64_t unixSecondsNow();

  private:
    std::atomic<std::int64_t> offsetSeconds_{0};
};

}  // namespace corvel::refserver
