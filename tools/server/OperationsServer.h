#pragma once
// The operations server: POST /v2/user registers the device's player and answers the incentive
// card; the switch endpoints ("/v2/switch", "/v2/integralWall", "/v2/okSpin", "/v2/ta",
// "/v2/generalSwitch", "/v2/ promotes") and the push configuration ("/v2/push") answer from
// the module's settings. The defaults turn every cash feature on.
//
// Settings ("modules"/"operations"; missing members keep the defaults):
//   {"incentive_card": true, "country": "US", "switches": {...AllSwitchData...},
//    "push": {...PushDataConfigs...}}
// Players are kept in users.db under the server's data folder (in memory without one).
#include <memory>
#include <mutex>

#include "server/ReferenceServer.h"
#include "server/UserRegistry.h"

namespace corvel::refserver {

class OperationsServer final : public ServerModule {
  public:
    static constexpr const char* kName = "operations";

    OperationsServer(const std::filesystem::path& dataDir, std::string appKey, std::string pushAppKey);

    std::string name() const override { return kName; }
    std::vector<Endpoint> endpoints() override;
    void applySettings(const nlohmann::json& section) override;
    // "users": [{"device_no","user_id","is_organic","source","logins"}]; "requests": the
    // requests received, each {"path","app_key","version","device_no"}.
    nlohmann::json query(const std::string& what) override;

    static nlohmann::json DefaultSwitches();
    static nlohmann::json DefaultPush();

  private:
    ServerAnswer Login(const ServerRequest& request);
    // Status 401 unless the request carries key as app_key.
    std::optional<ServerAnswer> Refused(const ServerRequest& request, const std::string& key);
    ServerAnswer Switches(const ServerRequest& request, const std::string& path);

    std::string appKey_, pushAppKey_;
    UserRegistry users_;
    std::mutex mutex_;
    bool incentiveCard_ = true;
    std::string country_ = "US";
    nlohmann::json switches_;
    nlohmann::json push_;
    nlohmann::json requests_ = nlohmann::json::array();
};

}  // namespace corvel::refserver
