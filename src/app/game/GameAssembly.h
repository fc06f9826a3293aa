#pragma once
// Builds the game's scene and registers its automation operations.
#include <string>

namespace corvel {

struct GameOptions {
    bool headless = false;
    std::string scene = "game";
};

void BuildGame(const GameOptions& options);

}  // namespace corvel
