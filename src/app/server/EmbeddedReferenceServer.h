#pragma once
// The reference servers of tools/server as the game's embedded server; the programs that start
// the game (corvel-puzzle, corvel-gallery) hand this factory to BuildGame.
#include <memory>

#include "app/game/EmbeddedServer.h"

namespace corvel {

std::shared_ptr<EmbeddedServerFactory> ReferenceServerFactory();

}  // namespace corvel
