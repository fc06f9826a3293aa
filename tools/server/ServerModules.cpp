#include "server/ServerModules.h"

#include "server/AnalyticsCollector.h"
#include "server/TimeService.h"

namespace corvel::refserver {

std::vector<std::unique_ptr<ServerModule>> MakeServerModules(const ServerConfig& config) {
    std::vector<std::unique_ptr<ServerModule>> modules;
    modules.push_back(std::make_unique<TimeService>());
    modules.push_back(std::make_unique<AnalyticsCollector>(config.dataDir));
    return modules;
}

}  // namespace corvel::refserver
