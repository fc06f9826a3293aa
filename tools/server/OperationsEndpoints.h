#pragma once
// The operations server's endpoints ("/v2/..."), the remote-configuration answer and the
// attribution service's conversion answer. The answers a new player gets turn every cash
// feature on; each endpoint's answer can be replaced from the server's settings.
#include <functional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "UserRegistry.h"

namespace corvel::server {

struct OperationsKeys {
    std::string appKey;      // every "/v2/..." endpoint but the push one
    std::string pushAppKey;  // "/v2/push"
    std::string configKey;   // "/api/config"
};

struct Endpoint {
    std::string method;
    std::string path;
    std::function<void(const httplib::Request&, httplib::Response&)> handler;
};

class OperationsEndpoints {
  public:
    OperationsEndpoints(UserRegistry& users, OperationsKeys keys);

    // Every endpoint of this file with its handler.
    std::vector<Endpoint> Table();

    // The default answers (the "data" part for the switch endpoints, whole bodies otherwise).
    static nlohmann::json DefaultSwitches();
    static nlohmann::json DefaultPushConfig();
    static nlohmann::json DefaultRemoteConfig();
    static nlohmann::json DefaultConversion();

    // The login's country and incentive card for new and returning players.
    std::string country = "US";
    bool incentiveCard = true;

  private:
    // Status 401 (and false) unless the query carries key as app_key.
    bool CheckAppKey(const httplib::Request& req, httplib::Response& res, const std::string& key) const;
    void Login(const httplib::Request& req, httplib::Response& res);
    void Switch(const httplib::Request& req, httplib::Response& res, const nlohmann::json& data);
    void Config(const httplib::Request& req, httplib::Response& res);

    UserRegistry& users_;
    OperationsKeys keys_;
};

}  // namespace corvel::server
