/*
 * Opens an SDL window and drives the engine with measured time until a quit event arrives or the
 * engine asks to stop. Failing to find a display, start SDL or create the window returns 1 with a
 * message on stderr; a finished loop returns 0.
 */
#include "platform/sdl/SdlApp.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace corvel {

int RunWindow(int width, int height) {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // Either variable is enough, and an empty one counts as unset.
    if ((!x || !*x) && (!w || !*w)) {
        std::fprintf(stderr,
                     "corvel-puzzle needs a display to open its window, and none was found (DISPLAY is not set).\n"
                     "Run it on a desktop session, or use --headless / --automation.\n");
        return 1;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "corvel-puzzle could not open a window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Corvel Puzzle", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "corvel-puzzle could not open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Software rendering is the fallback when no accelerated renderer with vsync can be made.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    Engine& engine = Engine::instance();
    Uint64 last = SDL_GetPerformanceCounter();
    bool running = true;
    while (running && !engine.quitRequested()) {
        SDL_Event ev;
        // The queue is drained before each frame; after a quit event the current frame still
        // completes.
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT) running = false;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        // Counter ticks over ticks per second give seconds: 160000 ticks at 10000000 per second is
        // 0.016. The casts matter, as integer division would give 0.
        engine.frame(static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency()));
        last = now;
        SDL_SetRenderDrawColor(renderer, 30, 40, 70, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }
    // Teardown runs in reverse order of creation.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace corvel
