#pragma once
// The desktop backend's entry points.
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/ArtPen.h"
#include "engine/RenderList.h"

namespace corvel {

class Scene;
class SdlRenderer;

struct WindowSettings {
    int width = 540, height = 960;  // window size in screen points
    Vec2 layout{1080, 1920};        // the screen the layout is shown on: the window letterboxes its shape
    double seconds = -1;            // 0 or more: close after that much time
    bool firstFrame = false;  // close after the first frame, printing the CPU and clock time it was shown at
    bool fullscreen = false;
    std::function<void(bool)> fullscreenChanged;  // told when the player switches (F11, Alt+Enter)
    Pixmap icon;                                  // the window's icon; none when empty
};

// The window size for a layout when none is asked for: its shape, 960 points on the long side.
void FitWindowToLayout(Vec2 layout, int& width, int& height);

// The desktop window: runs the engine's frame loop on real time, maps mouse, touch and keys
// to engine input, draws every frame and plays sound, until it is closed or, with seconds of 0
// or more, until that much time has run. Without SDL_VIDEODRIVER it opens on the desktop's
// display (X11 or Wayland) or not at all. Returns the process exit code.
int RunWindow(const WindowSettings& settings);

// F11 and Alt+Enter switch between a window and the whole screen.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key);
// Puts the window on the whole screen (the desktop's mode) or back; false when SDL refused.
bool SetFullscreen(SDL_Window* window, bool on);

// A message box for a start that cannot go on (no window of the game's own yet).
void ShowStartError(const std::string& message);

// Loads the art table (native sizes for the layout) and registers the automation op
// {"op":"screenshot","file":"out.png"[,"width":w,"height":h]}. Call before building the scene.
void RegisterRenderAutomation();

// Draws the scene with SDL's software renderer into a surface, no display needed.
class OffscreenRenderer {
  public:
    static OffscreenRenderer& shared();
    ~OffscreenRenderer();
    // Renders the scene at its screen size; the surface stays owned by the renderer.
    SDL_Surface* render(Scene& scene);
    // Renders and writes a PNG; false with a message on failure.
    bool savePng(Scene& scene, const std::filesystem::path& file, std::string& error);
    const RenderList& lastList() const { return list_; }
    SdlRenderer* renderer() { return renderer_.get(); }

  private:
    OffscreenRenderer() = default;
    bool ensure(int w, int h);
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    RenderList list_;
};

// 0xAARRGGBB of a pixel of an ARGB8888 surface (tests).
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y);

}  // namespace corvel
