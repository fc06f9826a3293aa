// Replay files through their reader: any bytes are refused with a reason or read, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/game/ReplayFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto replay =
        corvel::ParseReplay(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (replay)
        for (const auto& e : replay->events) (void)corvel::ReplayEventLine(e);
    return 0;
}
