#pragma once
// Builds the game's scene and registers its automation operations.
#include <string>

namespace corvel {

struct GameOptions {
    bool headless = false;
    std::string scene = "game";
};

void BuildGame(const GameOptions& options);
// Leaving the app, as a phone does when it is sent away and closed: focus lost, paused,
// everything persisted.
void LeaveGame();

}  // namespace corvel
