/*
 * Builds a fresh set of modules on each call and hands ownership to the caller, giving dataDir
 * only to the three services whose constructors take it.
 */
#include "server/ServerModules.h"

#include "server/AnalyticsCollector.h"
#include "server/AttributionService.h"
#include "server/OperationsServer.h"
#include "server/RemoteConfigService.h"
#include "server/TimeService.h"

namespace corvel::refserver {

// Deleting through these base pointers reaches the concrete class because ServerModule's
// destructor is virtual.
std::vector<std::unique_ptr<ServerModule>> MakeServerModules(const ServerConfig& config) {
    std::vector<std::unique_ptr<ServerModule>> modules;
    modules.push_back(std::make_unique<TimeService>());
    modules.push_back(std::make_unique<AnalyticsCollector>(config.dataDir));
    modules.push_back(
        std::make_unique<OperationsServer>(config.dataDir, CORVEL_GIFT_APP_KEY, CORVEL_GIFT_PUSH_APP_KEY));
    modules.push_back(std::make_unique<RemoteConfigService>(CORVEL_REMOTE_CONFIG_KEY));
    modules.push_back(std::make_unique<AttributionService>(config.dataDir));
    return modules;
}

}  // namespace corvel::refserver
