// The desktop window: its size from the layout's shape, the full-screen switch and the keys
// that work it, on SDL's offscreen driver.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "engine/Engine.h"
#include "sdl/SdlApp.h"

namespace corvel {
namespace {

SDL_KeyboardEvent Key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_KeyboardEvent k{};
    k.type = SDL_KEYDOWN;
    k.state = SDL_PRESSED;
    k.keysym.sym = sym;
    k.keysym.mod = mod;
    return k;
}

TEST(Window, F11AndAltEnterSwitchFullScreenOtherKeysDoNot) {
    const struct {
        SDL_Keycode sym;
        Uint16 mod;
        bool toggles;
    } cases[] = {
        {SDLK_F11, KMOD_NONE, true},      {SDLK_F11, KMOD_LSHIFT, true},    {SDLK_RETURN, KMOD_LALT, true},
        {SDLK_RETURN, KMOD_RALT, true},   {SDLK_KP_ENTER, KMOD_LALT, true}, {SDLK_RETURN, KMOD_NONE, false},
        {SDLK_RETURN, KMOD_LCTRL, false}, {SDLK_F10, KMOD_NONE, false},     {SDLK_ESCAPE, KMOD_LALT, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFullscreenToggle(Key(c.sym, c.mod)), c.toggles)
            << SDL_GetKeyName(c.sym) << " mod " << c.mod;
}

TEST(Window, TheWindowTakesTheLayoutsShape) {
    const struct {
        Vec2 layout;
        int w, h;
    } cases[] = {
        {{1080, 1920}, 540, 960},
        {{1080, 2400}, 432, 960},
        {{1920, 1080}, 960, 540},
        {{700, 700}, 960, 960},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        FitWindowToLayout(c.layout, w, h);
        EXPECT_EQ(w, c.w) << c.layout.x << "x" << c.layout.y;
        EXPECT_EQ(h, c.h) << c.layout.x << "x" << c.layout.y;
    }
}

class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Engine::reset();
        Engine::instance().scene().setScreenSize({540, 960});
        // Drawn in software, so the driver loads no GL libraries (which keep allocations to
        // the end of the process).
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // Video started here keeps SDL's event queue across the window's own start, so keys
        // pushed now reach its first frame.
        const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        ASSERT_EQ(started, 0) << SDL_GetError();
    }
    void TearDown() override { Engine::reset(); }
    static void Push(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.key = Key(sym, mod);
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowRun, TheSwitchKeysTellTheSettingEachTime) {
    Push(SDLK_F11);
    Push(SDLK_RETURN);  // no Alt: the game's key, not the switch
    Push(SDLK_RETURN, KMOD_LALT);
    Push(SDLK_F11);
    std::vector<bool> told;
    WindowSettings w;
    w.seconds = 0.3;
    w.fullscreenChanged = [&](bool on) { told.push_back(on); };
    ASSERT_EQ(RunWindow(w), 0);
    EXPECT_EQ(told, (std::vector<bool>{true, false, true}));
}

TEST_F(WindowRun, AWindowStartedFullScreenSwitchesBackFirst) {
    Push(SDLK_F11);
    std::vector<bool> told;
    WindowSettings w;
    w.seconds = 0.3;
    w.fullscreen = true;
    w.fullscreenChanged = [&](bool on) { told.push_back(on); };
    ASSERT_EQ(RunWindow(w), 0);
    EXPECT_EQ(told, std::vector<bool>{false});
}

}  // namespace
}  // namespace corvel
