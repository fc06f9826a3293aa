#pragma once
// The revive offer at game over: a six-second countdown and a button that plays a rewarded
// video for one more go with three single cells.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"
#include "player/GameConfig.h"
#include "puzzle/GameState.h"

namespace corvel {

class Button;
class Image;
class Text;

class GameOver_Revive : public ComponentOf<GameOver_Revive> {
  public:
    static constexpr const char* kTypeName = "GameOver_Revive";
    static constexpr int kCountdownSeconds = GameConfig::ReviveCountDown;

    int score = 0;
    int bestScore = 0;
    GameMode mode = GameMode::classic;
    int count = 0;  // offers shown since launch

    GameObject* title = nullptr;
    Text* tipText = nullptr;
    Button* btnRevive = nullptr;
    Button* btnNo = nullptr;
    GameObject* countDown = nullptr;
    Text* countNumber = nullptr;
    Image* countFill = nullptr;
    GameObject* countPointer = nullptr;
    GameObject* countLight = nullptr;

    void awake() override;
    void onDestroy() override;

    void Show(bool revived, GameMode mode, int score, int best);
    // Straight to the game-over screen with the remembered figures.
    void Cancel();
    void Hide();
    bool IsShown() const { return gameObject().activeSelf(); }

    void OnReviveButton();
    void OnNoButton();

    bool CountdownRunning() const { return countdown_ && countdown_->isActive(); }
    bool RequestPending() const { return requestPending_; }
    float Fill() const;

  private:
    void StartCountdown();
    void OnCountdownUpdate();
    void StopCountdown();
    void DisableFor3s(Button* button);
    void OnAdComplete();
    void OnAdError();
    void OnAdClosed();

    TweenPtr countdown_;
    int lastNumber_ = kCountdownSeconds;
    bool requestPending_ = false;
    std::uint64_t requestId_ = 0;
};

}  // namespace corvel
