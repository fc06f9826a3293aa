/*
 * Shows the engine's scene in a plain SDL window. Open() takes a reference on SDL's video
 * subsystem and makes the window and its renderer; each Present() empties the event queue, has the
 * shared offscreen renderer draw the scene, and copies that picture in. The destructor gives the
 * video reference back.
 */
#include "sdl/ReplayWindow.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "sdl/SdlApp.h"

namespace corvel {

// Owns the SDL handles; the renderer goes before the window it draws into.
struct ReplayWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Impl() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

ReplayWindow::ReplayWindow() = default;

ReplayWindow::~ReplayWindow() {
    // Without an Impl there is no video reference to give back: Open() was not called, or it
    // failed and released its own.
    if (!impl_) return;
    impl_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool ReplayWindow::Open(int width, int height, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    auto impl = std::make_unique<Impl>();
    impl_ = std::move(impl);
    impl_->window = SDL_CreateWindow("Corvel Puzzle — replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     width, height, SDL_WINDOW_RESIZABLE);
    if (impl_->window) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, 0);
    if (!impl_->renderer) {
        // The reason is read before the clean-up, whose own SDL calls could replace it.
        if (error) *error = std::string("no window: ") + SDL_GetError();
        impl_.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

bool ReplayWindow::Present() {
    if (!impl_) return false;
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) return false;
    // The surface belongs to the offscreen renderer and must not be freed here.
    SDL_Surface* frame = OffscreenRenderer::shared().render(Engine::instance().scene());
    if (!frame) return false;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(impl_->renderer, frame);
    if (!texture) return false;
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &ww, &wh);
    // Fitted whole into the window, centred.
    const float scale = std::min(static_cast<float>(ww) / static_cast<float>(frame->w),
                                 static_cast<float>(wh) / static_cast<float>(frame->h));
    // A 1080 x 1920 frame in a 540 x 1200 window has scale min(0.5, 0.625) = 0.5, so it is drawn
    // 540 x 960 at (0, 120).
    const int w = static_cast<int>(static_cast<float>(frame->w) * scale),
              h = static_cast<int>(static_cast<float>(frame->h) * scale);
    const SDL_Rect to{(ww - w) / 2, (wh - h) / 2, w, h};
    SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(impl_->renderer);
    SDL_RenderCopy(impl_->renderer, texture, nullptr, &to);
    SDL_RenderPresent(impl_->renderer);
    SDL_DestroyTexture(texture);
    return true;
}

}  // namespace corvel
