/*
 * Holds the parts and state of the end-of-round screen. The object's own active flag is the shown
 * state, so no second flag has to be kept in step with it.
 */
#pragma once
// The game-over screen: final score, best score with the new-best trophy, retry.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "puzzle/GameState.h"

namespace corvel {

class Button;
class SkeletonAnimation;
class Text;

class GameOver : public ComponentOf<GameOver> {
  public:
    static constexpr const char* kTypeName = "GameOver";

    GameMode mode = GameMode::classic;
    // These pointers are not owned; awake fills the ones still null, and each may stay null.
    Text* txtScore = nullptr;
    Text* txtBest = nullptr;
    GameObject* title = nullptr;
    SkeletonAnimation* trophy = nullptr;
    GameObject* newScorePart = nullptr;
    Text* txtNewScore = nullptr;
    std::vector<GameObject*> confetti;
    GameObject* retryGroup = nullptr;
    Button* btnRetry = nullptr;
    Button* btnNo = nullptr;

    void awake() override;

    void Show(GameMode mode, int score, int best);
    void OnRetryButtonPressed();
    void Hide();
    bool IsShown() const { return gameObject().activeSelf(); }
    // Describes the latest showing and keeps its value after Hide, until the next showing resets
    // it.
    bool ShowedNewBest() const { return newBest_; }
    // Stays false while a new-best trophy sequence is still running.
    bool Revealed() const { return revealed_; }

  private:
    void ShowNow(GameMode mode, int score, int best);
    void Reveal();
    bool waiting_ = false;  // asked to open, its turn not yet come
    bool newBest_ = false;
    bool revealed_ = false;
};

}  // namespace corvel
