#pragma once
// Round state and game mode of the play screen.
#include <string_view>

namespace corvel {

enum class GameState { Help = 0, Play = 1, GameOverGrayscale = 2, GameOver = 3 };

// The single mode; its name keys the per-mode score records.
enum class GameMode { classic = 0 };

constexpr std::string_view GameStateName(GameState s) {
    switch (s) {
        case GameState::Help:
            return "Help";
        case GameState::Play:
            return "Play";
        case GameState::GameOverGrayscale:
            return "GameOverGrayscale";
        case GameState::GameOver:
            return "GameOver";
    }
    return "Play";
}

constexpr const char* GameModeName(GameMode) {
    return "classic";
}

}  // namespace corvel
