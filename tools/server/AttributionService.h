#pragma once
// The attribution service's conversion answer: GET /attribution/conversion?device_id=D
// answers the install's conversion data, by default a non-organic install.
//
// Settings ("modules"/"attribution"): {"conversion": {...}} replaces the answer.
#include <mutex>

#include "server/ReferenceServer.h"

namespace corvel::refserver {

class AttributionService final : public ServerModule {
  public:
    static constexpr const char* kName = "attribution";
    static constexpr const char* kPath = "/attribution/conversion";

    AttributionService() : conversion_(DefaultConversion()) {}

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    void applySettings(const nlohmann::json& section) override;

    static nlohmann::json DefaultConversion();

  private:
    std::mutex mutex_;
    nlohmann::json conversion_;
};

}  // namespace corvel::refserver
