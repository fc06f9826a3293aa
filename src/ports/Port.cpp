/*
 * Keeps the reset functions that ports register and the names already warned about, so ResetPorts
 * can clear both.
 */
#include "ports/Port.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/Log.h"

namespace corvel {

namespace {
std::mutex resetsLock;
std::vector<void (*)()> resets;
GameValue<std::set<std::string>> warned;
}  // namespace

void detail::WarnUnwired(std::string_view port, std::string_view call) {
    if (!warned.get().emplace(port).second) return;
    Debug::LogWarning(std::string(port) + "." + std::string(call) + " used with no provider installed");
}

void detail::RegisterPortReset(void (*reset)()) {
    std::lock_guard<std::mutex> lock(resetsLock);
    resets.push_back(reset);
}

void ResetPorts() {
    std::vector<void (*)()> all;
    {
        // Only the copy is made under the lock; a reset that registered another port would
        // otherwise block on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(resetsLock);
        all = resets;
    }
    for (auto* r : all) r();
    warned.get().clear();
}

}  // namespace corvel
