#pragma once
// Builds the game's scene and registers its automation operations.
namespace corvel {

struct GameOptions {
    bool headless = false;
};

void BuildGame(const GameOptions& options);

}  // namespace corvel
