#pragma once
// Builds the game's scene and registers its automation operations.
#include <string>

namespace corvel {

struct GameOptions {
    bool headless = false;
    std::string scene = "game";
    std::string server;    // --server: every outside service at this URL
    std::string serverCa;  // --server-ca
};

void BuildGame(const GameOptions& options);
// Leaving the app, as a phone does when it is sent away and closed: focus lost, paused,
// everything persisted.
void LeaveGame();

}  // namespace corvel
