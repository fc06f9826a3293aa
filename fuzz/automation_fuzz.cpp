// Automation request lines on arbitrary bytes, through the parser and the engine's ops with
// their number bounds: every line gets one reply that is a JSON object with "ok", nothing
// crashes, overflows or hangs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/EngineAutomation.h"
#include "engine/Automation.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        corvel::RegisterEngineAutomation();
        corvel::AutomationRegistry::instance().setDebugEnabled(true);
        return true;
    }();
    (void)ready;
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string reply = corvel::AutomationRegistry::instance().handleLine(line);
    const auto parsed = nlohmann::json::parse(reply, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("ok")) std::abort();
    if (reply.size() > 4096 && parsed.contains("error")) std::abort();  // an error never echoes the request
    return 0;
}
