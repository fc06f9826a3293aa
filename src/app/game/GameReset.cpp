#include "app/game/GameReset.h"

#include "engine/Engine.h"
#include "ports/Port.h"
#include "ports/RewardedVideo.h"

namespace corvel {

void ResetGameState() {
    // The scene first: managers leaving it drop their shared instances.
    Engine::reset();
    ResetPorts();
    RewardedVideoService::Install(nullptr);
}

}  // namespace corvel
