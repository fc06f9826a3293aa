#pragma once
// The desktop backend's entry points.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/RenderList.h"

namespace corvel {

class Scene;
class SdlRenderer;

// The desktop window: runs the engine's frame loop on real time, maps mouse, touch and keys
// to engine input, draws every frame and plays sound, until it is closed or, with seconds of 0
// or more, until that much time has run. Returns the process exit code.
int RunWindow(int width, int height, double seconds = -1);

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
