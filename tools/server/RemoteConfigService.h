#pragma once
// The remote-configuration server: GET /api/config with the game's exact query text
// ("key=<key>&version1.3.7&source=default") answers the configuration record; any other query
// is refused with 400.
//
// Settings ("modules"/"config"): {"default_config": {...}, "version_config": {...},
// "source_config": {...}} replace the answer's layers.
#include <mutex>

#include "server/ReferenceServer.h"

namespace corvel::refserver {

class RemoteConfigService final : public ServerModule {
  public:
    static constexpr const char* kName = "config";
    static constexpr const char* kPath = "/api/config";

    explicit RemoteConfigService(std::string key) : key_(std::move(key)), data_(DefaultData()) {}

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    void applySettings(const nlohmann::json& section) override;

    static nlohmann::json DefaultData();

  private:
    std::string key_;
    std::mutex mutex_;
    nlohmann::json data_;
};

}  // namespace corvel::refserver
