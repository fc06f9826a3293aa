/*
 * Counts play time and online minutes with repeating timers, and keeps a stack of screens built by
 * registered factories. SpawnUIScreen and SpawnPrefab turn a name into a resource path, and Spawn
 * builds the screen and may push it. The back key is read in update and offered first to the
 * window service, then to the top of this stack. The stack holds ObjectRefs, so a screen destroyed
 * elsewhere reads as null and is skipped or erased when met.
 */
#include "puzzle/GameController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "puzzle/GamePlayer.h"
#include "engine/SharedInstance.h"
#include "ports/Windows.h"
#include "util/WindowTransition.h"

namespace corvel {

std::map<std::string, GameController::Factory>& GameController::Resources() {
    // Each thread has its own table, so a factory is found only on the thread that registered it.
    thread_local std::map<std::string, Factory> resources;
    return resources;
}

void GameController::RegisterResource(const std::string& path, Factory factory) {
    // An empty factory removes the path, so HasResource answers false for it afterwards.
    if (!factory) {
        Resources().erase(path);
        return;
    }
    Resources()[path] = std::move(factory);
}

bool GameController::HasResource(const std::string& path) {
    return Resources().count(path) != 0;
}

void GameController::awake() {
    if (!ClaimSharedInstance(ins, this)) {
        duplicate_ = true;
        Engine::instance().scene().destroy(&gameObject());
    }
}

void GameController::onDestroy() {
    // A rejected duplicate holds no claim on the shared instance, so it has nothing to release.
    if (duplicate_) return;
    TimerService& timers = Engine::instance().timers();
    // The second timer's callback captures this, so it must be cancelled before the object goes;
    // an id of 0 means none was registered.
    if (secondTimer_) timers.Cancel(secondTimer_);
    if (minuteTimer_) timers.Cancel(minuteTimer_);
    ReleaseSharedInstance(ins, this);
}

void GameController::start() {
    UserData::LaunchCount(SaturatingAdd(UserData::LaunchCount(), 1));
    // The frame-rate target is the engine's fixed 60 frames per second.
    TimerService& timers = Engine::instance().timers();
    // The timer ticks all the time, but both counters move only in the Play state, so time spent
    // on other states is not counted.
    secondTimer_ = timers.Register(
        1.0,
        [this] {
            const GamePlayer* gp = GamePlayer::ins;
            if (gp && gp->GetGameState() == GameState::Play) {
                ++RoundSecond;
                ++AdLastDuration;
            }
        },
        true);
    // Unlike the counters above, this one does not look at the game state.
    minuteTimer_ = timers.Register(
        60.0, [] { UserData::Task_MinutesOnline(SaturatingAdd(UserData::Task_MinutesOnline(), 1)); }, true);
}

void GameController::update(float) {
    if (Engine::instance().input().consumeBack()) OnBackButtonPressed();
}

void GameController::RestartGamePlay() {
    if (GamePlayer::ins) GamePlayer::ins->Restart_Game();
}

GameObject* GameController::Spawn(const std::string& path, const std::string& name, bool push) {
    auto it = Resources().find(path);
    // The lookup comes before the current screen is touched, so an unknown path leaves the stack
    // as it was.
    if (it == Resources().end()) {
        Debug::LogWarning("no screen resource " + path);
        return nullptr;
    }
    // These play screens replace the top screen instead of stacking over it.
    if (name == "GamePlay" || name == "GamePlay_help" || name == "GamePlay_hex") {
        if (GameObject* top = PeekWindow()) RemoveWindow(top);
    }
    GameObject* parent = UICanvas ? UICanvas : &Engine::instance().scene().root();
    GameObject* screen = it->second(parent);
    if (!screen) return nullptr;
    // OnBackButtonPressed chooses its action by this name, so it has to be the name asked for,
    // whatever the factory called the object.
    screen->setName(name);
    screen->stretchToParent();
    screen->setActive(true);
    if (auto* transition = screen->getComponent<WindowTransition>()) transition->Add();
    if (push) PushWindow(screen);
    return screen;
}

GameObject* GameController::SpawnUIScreen(const std::string& name, bool push) {
    return Spawn("UIScreens/" + name, name, push);
}

GameObject* GameController::SpawnPrefab(const std::string& name, bool push) {
    return Spawn("Prefabs/GamePlay/" + name, name, push);
}

// Entries of destroyed screens are dropped first. A screen already on the stack keeps its place
// and is not moved to the top.
void GameController::PushWindow(GameObject* screen) {
    if (!screen) return;
    std::erase_if(WindowStack, [](const ObjectRef& r) { return !r.get(); });
    for (const ObjectRef& r : WindowStack)
        if (r.get() == screen) return;
    WindowStack.emplace_back(screen);
}

void GameController::RemoveWindow(GameObject* screen) {
    if (!screen) return;
    ports::Windows().Closed(*screen);
    // The entry goes before the transition starts, so PeekWindow does not return a screen that is
    // still on its way out.
    std::erase_if(WindowStack, [screen](const ObjectRef& r) { return !r.get() || r.get() == screen; });
    if (auto* transition = screen->getComponent<WindowTransition>())
        transition->Remove();
    else
        Engine::instance().scene().destroy(screen);
}

// Only takes the topmost living screen off the stack; closing or destroying it is left to the
// caller. Gives null when none is left.
GameObject* GameController::PopWindow() {
    while (!WindowStack.empty()) {
        GameObject* top = WindowStack.back().get();
        WindowStack.pop_back();
        if (top) return top;
    }
    return nullptr;
}

GameObject* GameController::PeekWindow() const {
    for (auto it = WindowStack.rbegin(); it != WindowStack.rend(); ++it)
        if (GameObject* o = it->get()) return o;
    return nullptr;
}

void GameController::OnBackButtonPressed() {
    InputSystem& input = Engine::instance().input();
    const double now = Engine::instance().time().unscaledTime();
    // A pop-up over the play screen takes the back key as its close button; the question to
    // quit comes only when none is open.
    if (ports::Windows().Back()) {
        input.disableFor(0.5, now);
        return;
    }
    GameObject* top = PeekWindow();
    const std::string name = top ? top->name() : "";
    if (name == "MainScreen" || name == "GamePlay") {
        // At the bottom screens the key asks before quitting instead of removing them.
        OpenQuitConfirm();
    } else if (name == "GameOver") {
        // Leaving the game-over screen also removes the one below it: GamePlay, GameOver becomes
        // MainScreen.
        RemoveWindow(top);
        if (GameObject* below = PeekWindow()) RemoveWindow(below);
        SpawnUIScreen("MainScreen", true);
    } else if (top) {
        RemoveWindow(top);
    }
    // The half-second lock keeps a quick second press from acting on the screen just uncovered;
    // unscaled time lets it run out even when game time is stopped.
    input.disableFor(0.5, now);
}

// The dialog is put on this stack and also reported to the window service; RemoveWindow takes it
// off the one and tells the other.
void GameController::OpenQuitConfirm() {
    GameObject* screen = SpawnUIScreen("Quit-Confirm-Game", true);
    if (!screen) return;
    WindowRequest request;
    request.name = "QuitConfirm";
    request.priority = WindowPriority::Prompt;
    request.asked = true;  // the back key asked for it: it is up already
    request.window = screen;
    // The request may outlive the screen, so its callback holds a reference that turns null
    // instead of a raw pointer.
    ObjectRef ref(screen);
    request.back = [this, ref] {
        if (GameObject* s = ref.get()) RemoveWindow(s);  // as its "No" does
    };
    ports::Windows().Open(std::move(request));
}


}  // namespace corvel
