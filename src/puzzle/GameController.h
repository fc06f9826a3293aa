#pragma once
// Time counters while a round is played, and the older screen stack with the back button.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/TimerService.h"

namespace corvel {

class GameController : public ComponentOf<GameController> {
  public:
    static constexpr const char* kTypeName = "GameController";
    static inline GameValue<GameController*> ins;

    GameObject* UICanvas = nullptr;
    int RoundSecond = 0;
    int AdLastDuration = 0;
    std::vector<ObjectRef> WindowStack;

    // Screens and prefabs by their resource path ("UIScreens/<name>", "Prefabs/GamePlay/<name>").
    using Factory = std::function<GameObject*(GameObject* parent)>;
    static void RegisterResource(const std::string& path, Factory factory);
    static bool HasResource(const std::string& path);

    void awake() override;
    void start() override;
    void onDestroy() override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

    void RestartGamePlay();
    GameObject* SpawnUIScreen(const std::string& name, bool push);
    GameObject* SpawnPrefab(const std::string& name, bool push);
    void PushWindow(GameObject* screen);
    GameObject* PopWindow();
    // Takes the screen off the stack and sends it away: through its window transition when it
    // has one (which destroys it when done), else destroyed at once.
    void RemoveWindow(GameObject* screen);
    GameObject* PeekWindow() const;
    void OnBackButtonPressed();
    // "Are you sure you want to quit?", through the window stack.
    void OpenQuitConfirm();

  private:
    GameObject* Spawn(const std::string& path, const std::string& name, bool push);
    static std::map<std::string, Factory>& Resources();
    TimerService::Id secondTimer_ = 0;
    TimerService::Id minuteTimer_ = 0;
    bool duplicate_ = false;
};

}  // namespace corvel
