#pragma once
// A window that only shows: the scene is drawn at its own screen size and fitted into the
// window, and nothing the window receives reaches the game (a replay plays what was recorded).
#include <memory>
#include <string>

namespace corvel {

class ReplayWindow {
  public:
    ReplayWindow();
    ~ReplayWindow();
    // False, with the reason, when no window can be opened.
    bool Open(int width, int height, std::string* error);
    // Draws the engine's scene; false once the window has been closed.
    bool Present();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvel
