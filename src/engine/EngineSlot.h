#pragma once
// The thread's engine, held beside its game context (GameContext.cpp) so it leaves first.
#include <memory>

namespace corvel {

class Engine;

namespace detail {
std::unique_ptr<Engine>& EngineSlot();
}

}  // namespace corvel
