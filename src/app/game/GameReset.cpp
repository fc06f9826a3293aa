#include "app/game/GameReset.h"

#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "ports/Port.h"
#include "ports/RewardedVideo.h"

namespace corvel {

void ResetGameState() {
    // The scene first: managers leaving it drop their shared instances. Then the game's
    // context goes with every value kept in it.
    Engine::reset();
    GameContext::Reset();
    ResetPorts();
    RewardedVideoService::Install(nullptr);
}

}  // namespace corvel
