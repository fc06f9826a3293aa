#pragma once
// The one stack every pop-up, panel and full-screen window opens through. One window takes
// input at a time; a window the game opens while another is up waits its turn, the round's
// own windows first, then rewards, then prompts. A window the player asked for with a tap
// opens at once over the one the tap came from.
#include <functional>
#include <string>
#include <vector>

#include "ports/Port.h"

namespace corvel {

class GameObject;

// Lower goes first when several wait.
enum class WindowPriority : int {
    Splash = 0,  // the app-open splash
    Round = 1,   // revive offer, game over
    Reward = 2,  // wheel, gifts, reward panels, scratch cards, cash-out
    Prompt = 3,  // rating, hints, spotlight, settings, quit
};

struct WindowRequest {
    std::string name;  // for the log, tests and automation
    WindowPriority priority = WindowPriority::Reward;
    // The window's root. It is raised over the play screen when it opens; it counts as open
    // until it is deactivated or destroyed, or Closed is called.
    GameObject* window = nullptr;
    // Shows it, once, when its turn comes. A window still inactive afterwards did not open.
    std::function<void()> open;
    // What the back key does while it is on top; none: the back key presses its close button
    // when one is showing (a window without one waits for its answer).
    std::function<void()> back;
    // Another window went over it (true) or away again (false): its countdowns hold meanwhile.
    std::function<void(bool covered)> covered;
    // Asked by the player with a tap: opens at once, over the window the tap came from.
    bool asked = false;
    // For a window drawn by someone else (no object here to raise): open while this holds.
    std::function<bool()> showing;
};

class WindowStackService {
  public:
    virtual ~WindowStackService() = default;
    // Opens now or queues; never drops a request.
    virtual void Open(WindowRequest request) = 0;
    // The window went away (its close button, its own end); the next one gets its turn.
    virtual void Closed(GameObject& window) = 0;
    // The back key: the top window's close button; false when no window is open.
    virtual bool Back() = 0;
    // A window is open or waiting.
    virtual bool Busy() = 0;
    // Open (not only waiting), covered or not.
    virtual bool IsOpen(const GameObject& window) = 0;
    // Names of the open windows, bottom first, then of the waiting ones in turn order.
    virtual std::vector<std::string> OpenNames() = 0;
    virtual std::vector<std::string> WaitingNames() = 0;
};

// Without a shell every window opens at once, as each did on its own.
class NullWindowStackService final : public WindowStackService {
  public:
    void Open(WindowRequest request) override {
        if (request.open) request.open();
    }
    void Closed(GameObject&) override {}
    bool Back() override { return false; }
    bool Busy() override { return false; }
    bool IsOpen(const GameObject&) override { return false; }
    std::vector<std::string> OpenNames() override { return {}; }
    std::vector<std::string> WaitingNames() override { return {}; }
};

using WindowStackPort = Port<WindowStackService, NullWindowStackService>;

namespace ports {
inline WindowStackService& Windows() {
    return WindowStackPort::Get();
}
}  // namespace ports

}  // namespace corvel
