#pragma once
// The services the reference server plays. Each module adds its endpoints; add a module here
// (in ServerModules.cpp) to serve more.
#include <memory>
#include <vector>

#include "server/ReferenceServer.h"

namespace corvel::refserver {

std::vector<std::unique_ptr<ServerModule>> MakeServerModules(const ServerConfig& config);

}  // namespace corvel::refserver
