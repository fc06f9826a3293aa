#pragma once
// The attribution service: GET /attribution/conversion?device_id=D answers the install's
// conversion data, by default a non-organic install; POST /attribution/events takes the game's
// attribution events in batches {"events": [{"uuid", "event", "values", ...}]}, each uuid once
// (kept in server-attribution.db in the server's data folder, else in memory), and answers the
// same receipt as the collector. The control query "events" lists them in arrival order as
// {"id","name","values","additional"}; "count" gives {"events","repeats"}.
//
// Settings ("modules"/"attribution"): {"conversion": {...}} replaces the conversion answer.
#include <mutex>

#include "server/EventInbox.h"
#include "server/ReferenceServer.h"

namespace corvel::refserver {

class AttributionService final : public ServerModule {
  public:
    static constexpr const char* kName = "attribution";
    static constexpr const char* kPath = "/attribution/conversion";
    static constexpr const char* kEventsPath = "/attribution/events";

    explicit AttributionService(const std::filesystem::path& dataDir = {})
        : conversion_(DefaultConversion()), inbox_(dataDir, "server-attribution.db") {}

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    void applySettings(const nlohmann::json& section) override;
    nlohmann::json query(const std::string& what) override;

    static nlohmann::json DefaultConversion();

  private:
    std::mutex mutex_;
    nlohmann::json conversion_;
    EventInbox inbox_;
};

}  // namespace corvel::refserver
