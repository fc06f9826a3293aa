/*
 * Keeps each thread's warned port names and reset callbacks, which ResetPorts uses to return that
 * thread's ports to their null providers.
 */
#include "ports/Port.h"

#include <set>
#include <string>

#include "engine/Log.h"

namespace corvel {

namespace {
thread_local std::vector<void (*)()> resets;
thread_local std::set<std::string> warned;
}  // namespace

void detail::WarnUnwired(std::string_view port, std::string_view call) {
    if (!warned.emplace(port).second) return;
    Debug::LogWarning(std::string(port) + "." + std::string(call) + " used with no provider installed");
}

void detail::RegisterPortReset(void (*reset)()) {
    resets.push_back(reset);
}

void ResetPorts() {
    // The callbacks stay listed, because Port::Install registers each only once per thread.
    for (auto* r : resets) r();
    warned.clear();
}

}  // namespace corvel
