/*
 * Runs the game in an SDL window and draws scenes into memory for screenshots. RunWindow() opens a
 * Window, installs the audio and enters its loop, where each pass handles events, fits the
 * viewport, advances the engine and draws. OffscreenRenderer draws the same kind of render list
 * with a software renderer onto a surface it keeps, and the "screenshot" automation command saves
 * that as a PNG. Both paths load the art table before they draw, and the two share the engine's
 * scene, whose screen size each has to respect.
 */
#include "sdl/SdlApp.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/ArtTable.h"
#include "engine/AtomicFile.h"
#include "engine/Audio.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlRenderer.h"

namespace corvel {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

double clockSeconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The layout's shape fitted into the drawable area, centred, with bars on the long sides.
SDL_Rect letterbox(int w, int h, Vec2 layout) {
    // A 1080 x 1920 layout in a 1920 x 1080 area: full width would need a height of 3413, so the
    // height becomes 1080 and the width 607.5, rounded to 608, which gives {656, 0, 608, 1080}. A
    // side is at least 1, so the scene does not get an empty screen.
    const float aspect = layout.x / layout.y;
    int vw = w, vh = static_cast<int>(std::lround(static_cast<float>(w) / aspect));
    if (vh > h) {
        vh = h;
        vw = static_cast<int>(std::lround(static_cast<float>(h) * aspect));
    }
    return {(w - vw) / 2, (h - vh) / 2, std::max(vw, 1), std::max(vh, 1)};
}

// The caller frees the surface. Null means an empty icon or a failed allocation, and the window
// then goes without one.
SDL_Surface* iconSurface(const Pixmap& icon) {
    if (icon.w <= 0 || icon.h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, icon.w, icon.h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    const auto bytes = icon.toRgba8();
    const auto row = static_cast<std::size_t>(icon.w) * 4;
    // Copied row by row because the surface's pitch may be larger than the width times four.
    for (int y = 0; y < icon.h; ++y)
        std::copy_n(bytes.data() + row * static_cast<std::size_t>(y), row,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
    return s;
}

// SDL's video, on the driver asked for in SDL_VIDEODRIVER, else on the desktop's own display:
// never one of SDL's drivers that show nothing. Empty on success, else why not.
std::string startVideo() {
    // A variable set to an empty string counts as not set.
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v ? v : nullptr;
    };
    // A driver named by the user is the sole one tried; its failure is reported instead of falling
    // through to another display.
    if (set("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) return {};
        return std::string("SDL_VIDEODRIVER=") + set("SDL_VIDEODRIVER") + ": " + SDL_GetError();
    }
    const struct {
        const char *driver, *variable;
    } displays[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
    std::string why;
    // X11 comes first when both variables are set. Each failure is added to the reason, so the
    // final message names both attempts.
    for (const auto& d : displays) {
        const char* where = set(d.variable);
        if (!where) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, d.driver);
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) == 0) return {};
        why += std::string(why.empty() ? "" : "; ") + d.variable + "=" + where + ": " + SDL_GetError();
        // Clears what the failed attempt left, so the next driver starts from an uninitialised
        // SDL.
        SDL_Quit();
    }
    if (why.empty()) return "no display was found (DISPLAY and WAYLAND_DISPLAY are not set)";
    return "the display cannot be reached (" + why + ")";
}

// The game's window for one run. open() must succeed before run() is called; after a failed open()
// the destructor still releases whatever was made, as the handles start out null.
class Window {
  public:
    bool open(const WindowSettings& settings) {
        // Linear filtering; SDL reads the hint when a texture is created, so it is set before
        // there are any.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // a finger arrives as the mouse
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
        if (const std::string why = startVideo(); !why.empty()) {
            std::fprintf(stderr,
                         "corvel-puzzle cannot open its window: %s.\n"
                         "Run it on a desktop session, or use --headless / --automation.\n",
                         why.c_str());
            return false;
        }
        layout_ = settings.layout;
        fullscreenChanged_ = settings.fullscreenChanged;
        // With high-DPI allowed, the drawable area may have more pixels than the window has
        // points; layout() measures the ratio for the mouse.
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(Platform::instance().app().productName.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
        if (!window_) {
            std::fprintf(stderr, "corvel-puzzle could not open a window: %s\n", SDL_GetError());
            return false;
        }
        if (SDL_Surface* icon = iconSurface(settings.icon)) {
            SDL_SetWindowIcon(window_, icon);
            // SDL keeps its own copy of the icon, so the surface can go at once.
            SDL_FreeSurface(icon);
        }
        SDL_SetWindowMinimumSize(window_, 180, 320);
        Debug::Log(std::string("window: on ") + SDL_GetCurrentVideoDriver() +
                   (settings.fullscreen ? ", full screen" : ", windowed"));
        sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Without an accelerated renderer the game still runs, drawn by the CPU.
        if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdl_) {
            std::fprintf(stderr, "corvel-puzzle could not draw in its window: %s\n", SDL_GetError());
            return false;
        }
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl_, &info);
        // Asked of the renderer as it was made, since vsync is a request that may not be granted.
        // Without it, run() paces the frames itself.
        vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Debug::Log(std::string("window: renderer ") + info.name +
                   (vsync_ ? " with vsync" : " without vsync"));
        renderer_ = std::make_unique<SdlRenderer>(sdl_);
        // The art painted by this build is kept for the next start.
        renderer_->keepPaintedIn(
            PaintedCache(Platform::instance().dataDir() / "painted", PaintedCache::ProgramBuild()));
        return true;
    }

    ~Window() {
        // Built on sdl_, so it goes first; the SDL renderer then goes before its window.
        renderer_.reset();
        if (sdl_) SDL_DestroyRenderer(sdl_);
        if (window_) SDL_DestroyWindow(window_);
    }

    // Loops until the window closes, the engine asks to quit, or the given seconds have passed; a
    // negative value sets no limit. With firstFrame it stops after one drawn frame and prints the
    // timings. Every way out of the loop passes through leave().
    int run(double seconds, bool firstFrame) {
        Engine& engine = Engine::instance();
        Uint64 last = SDL_GetPerformanceCounter();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        // Counted on the game's clock, so a slow first frame shows the same moment a run
        // without a window would.
        const double begin = engine.time().unscaledTime();
        while (running_ && !engine.quitRequested()) {
            if (seconds >= 0 && engine.time().unscaledTime() - begin >= seconds) break;
            const Uint64 frameStart = SDL_GetPerformanceCounter();
            StartPendingSdlAudio();
            pump(engine);
            // A closed window gets no further drawn frame; leave() still follows.
            if (!running_) break;
            // Before the engine's frame, so that the frame already works with the current screen
            // size.
            layout(engine);
            const Uint64 now = SDL_GetPerformanceCounter();
            // Measured from the previous call to this one, so drawing, vsync and sleeping are all
            // part of the step.
            engine.frame(static_cast<double>(now - last) / freq);
            last = now;
            // The engine's frame above still runs while minimised, at no more than about 20 passes
            // a second, so events keep being handled and a restore is noticed.
            if (minimised_) {
                SDL_Delay(50);  // nothing to show, and the game's clock stands still
                continue;
            }
            list_.build(engine.scene());
            renderer_->draw(list_, viewport_);
            SDL_RenderPresent(sdl_);
            if (firstFrame) {
                std::printf("first frame: cpu %.6f s, clock %.6f s\n", clockSeconds(CLOCK_PROCESS_CPUTIME_ID),
                            clockSeconds(CLOCK_MONOTONIC));
                std::fflush(stdout);
                break;
            }
            // Sleeps away the rest of a 60th of a second: after 5 ms of work 11.67 ms remain, cut
            // to 11 whole milliseconds.
            if (!vsync_) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
                if (spent < kFrameSeconds) SDL_Delay(static_cast<Uint32>((kFrameSeconds - spent) * 1000.0));
            }
        }
        leave(engine);
        return 0;
    }

  private:
    void layout(Engine& engine) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(sdl_, &ow, &oh);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        // Output pixels per window point: a 960-point window with 1920 pixels gives 2. A window
        // reported with no width falls back to 1 instead of dividing by zero.
        pointScale_ = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f;
        const SDL_Rect v = letterbox(ow, oh, layout_);
        // A change of position alone, such as wider bars, keeps the painted pictures. The first
        // call always gets here, as viewport_ starts at zero size and letterbox() returns at least
        // 1 x 1.
        if (v.w != viewport_.w || v.h != viewport_.h) {
            engine.scene().setScreenSize({static_cast<float>(v.w), static_cast<float>(v.h)});
            renderer_->clearCaches();  // pictures are painted for the old size
        }
        viewport_ = v;
    }

    // From window points to scene pixels: with scale 2 and a viewport at (656, 0), the point (400,
    // 100) becomes (144, 200). Points on the bars are not clamped and come out negative or beyond
    // the screen size.
    Vec2 toScreen(int x, int y) const {
        return {static_cast<float>(x) * pointScale_ - static_cast<float>(viewport_.x),
                static_cast<float>(y) * pointScale_ - static_cast<float>(viewport_.y)};
    }

    // Empties SDL's queue into the engine's input. Touches need no cases of their own, because the
    // hints set in open() turn them into mouse events.
    void pump(Engine& engine) {
        SDL_Event ev;
        InputSystem& in = engine.input();
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    // The rest of the queue is still handled; run() looks at the flag afterwards.
                    running_ = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (ev.button.button == SDL_BUTTON_LEFT) {
                        mouseDown_ = true;
                        in.pushPress(toScreen(ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Movement without the button held is not passed on: the game gets press,
                    // moves, release, as from a finger.
                    if (mouseDown_) in.pushMove(toScreen(ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    // A release whose press has already been ended by a loss of focus is dropped,
                    // so the game does not hear it twice.
                    if (ev.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                        mouseDown_ = false;
                        in.pushRelease(toScreen(ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_KEYDOWN:
                    // Tested before the other keys so that Alt+Return does not also reach the game
                    // as Return. Repeats are swallowed as well, or holding the key would flip the
                    // window back and forth.
                    if (IsFullscreenToggle(ev.key)) {
                        if (!ev.key.repeat) toggleFullscreen();
                        break;
                    }
                    if (ev.key.keysym.sym == SDLK_ESCAPE || ev.key.keysym.sym == SDLK_AC_BACK) in.pushBack();
                    // Backspace and Return produce no text event, so they are passed on as keys;
                    // typed characters arrive through SDL_TEXTINPUT below.
                    if (ev.key.keysym.sym == SDLK_BACKSPACE) in.pushKey(SDLK_BACKSPACE);
                    if (ev.key.keysym.sym == SDLK_RETURN) in.pushKey(SDLK_RETURN);
                    break;
                case SDL_TEXTINPUT:
                    in.pushText(ev.text.text);
                    break;
                case SDL_WINDOWEVENT:
                    window(engine, ev.window.event);
                    break;
                default:
                    break;
            }
        }
    }

    // Keeps three engine states in step with the window: focus, paused (while minimised) and held
    // (while minimised or without focus). The events may come in either order, so each branch that
    // ends one condition checks whether the other still holds.
    void window(Engine& engine, Uint8 what) {
        switch (what) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
                if (mouseDown_) {  // a drag cut off by the focus change ends where it was
                    int x = 0, y = 0;
                    SDL_GetMouseState(&x, &y);
                    engine.input().pushRelease(toScreen(x, y));
                    mouseDown_ = false;
                }
                engine.setFocus(false);
                // Away from the game: its clock, countdowns, music and ads wait for it.
                engine.setHeld(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                engine.setFocus(true);
                // Focus may return before the restore event; the game then stays held until the
                // window is back.
                engine.setHeld(minimised_);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised_ = true;
                engine.setFocus(false);
                engine.setPaused(true);
                engine.setHeld(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                // SDL also sends these when a visible window changes size, and then there is no
                // pause to undo.
                if (minimised_) {
                    minimised_ = false;
                    engine.setPaused(false);
                    // A window restored without focus remains held until the focus arrives.
                    engine.setHeld(!engine.focused());
                }
                break;
            default:
                break;
        }
    }

    void toggleFullscreen() {
        // The desktop full-screen flag contains this bit, so the test recognises the mode that
        // SetFullscreen() sets.
        const bool on = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0;
        if (!SetFullscreen(window_, on)) return;
        Debug::Log(on ? "window: full screen" : "window: windowed");
        // Called after a switch that worked, so the listener is not told of a state the window did
        // not reach.
        if (fullscreenChanged_) fullscreenChanged_(on);
    }

    // Closing the window is the app being sent away and ended: everything saves on the way.
    static void leave(Engine& engine) {
        engine.setFocus(false);
        engine.setPaused(true);
        // One more frame of zero length lets the engine act on the two changes without moving its
        // clock.
        engine.frame(0);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;
    RenderList list_;
    Vec2 layout_{1080, 1920};
    std::function<void(bool)> fullscreenChanged_;
    // Where the scene is drawn, in output pixels; layout() compares against the last size here.
    SDL_Rect viewport_{0, 0, 0, 0};
    float pointScale_ = 1.f;
    // mouseDown_ is true between a press passed to the game and its release, whether real or made
    // by a loss of focus.
    bool vsync_ = false, running_ = true, mouseDown_ = false, minimised_ = false;
};

}  // namespace

// Scales the layout so that its longer side is 960: 1080 x 1920 gives k = 0.5 and a window of 540
// x 960. The 1 in the maximum keeps an empty layout from dividing by zero, and both sides come out
// at least 1.
void FitWindowToLayout(Vec2 layout, int& width, int& height) {
    constexpr float kLongSide = 960;
    const float k = kLongSide / std::max({layout.x, layout.y, 1.f});
    width = std::max(1, static_cast<int>(std::lround(layout.x * k)));
    height = std::max(1, static_cast<int>(std::lround(layout.y * k)));
}

// F11, or Alt with either Enter key; Enter without Alt stays an ordinary key.
bool IsFullscreenToggle(const SDL_KeyboardEvent& key) {
    const SDL_Keycode k = key.keysym.sym;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return k == SDLK_F11 || (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
}

bool SetFullscreen(SDL_Window* window, bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
    Debug::LogWarning(std::string("window: cannot switch full screen: ") + SDL_GetError());
    return false;
}

// Returns 0 after a run and 1 when the window could not be opened.
int RunWindow(const WindowSettings& settings) {
    ArtTable::instance().ensureLoaded();
    int rc = 1;
    {
        // The inner scope destroys the window and its renderers before the audio and SDL itself
        // are shut down.
        Window win;
        if (win.open(settings)) {
            // The sounds synthesised by this build are kept for the next start too.
            InstallSdlAudio(
                SoundCache(Platform::instance().dataDir() / "sounds", PaintedCache::ProgramBuild()));
            SDL_StartTextInput();
            rc = win.run(settings.seconds, settings.firstFrame);
        }
    }
    ShutdownSdlAudio();
    SDL_Quit();
    return rc;
}

// ---- Offscreen ----

OffscreenRenderer& OffscreenRenderer::shared() {
    static OffscreenRenderer r;
    return r;
}

OffscreenRenderer::~OffscreenRenderer() {
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool OffscreenRenderer::ensure(int w, int h) {
    if (surface_ && surface_->w == w && surface_->h == h) return true;
    // Same order as in the destructor: what draws goes before what it draws on.
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (surface_) SDL_FreeSurface(surface_);
    // Cleared at once, so that a return for want of a surface leaves no pointer to a destroyed
    // renderer.
    sdl_ = nullptr;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) return false;
    sdl_ = SDL_CreateSoftwareRenderer(surface_);
    if (!sdl_) {
        Debug::LogError(std::string("render: no software renderer: ") + SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlRenderer>(sdl_);
    return true;
}

// The result stays owned by this object: the next call draws over it, and a call at another screen
// size frees it. Callers copy what they want to keep and check for null.
SDL_Surface* OffscreenRenderer::render(Scene& scene) {
    ArtTable::instance().ensureLoaded();
    const Vec2 s = scene.screenSize();
    const int w = std::max(1, static_cast<int>(std::lround(s.x))),
              h = std::max(1, static_cast<int>(std::lround(s.y)));
    if (!ensure(w, h)) return nullptr;
    list_.build(scene);
    renderer_->draw(list_, SDL_Rect{0, 0, w, h});
    // SDL may batch drawing commands; presenting makes sure they have reached the surface.
    SDL_RenderPresent(sdl_);
    return surface_;
}

bool OffscreenRenderer::savePng(Scene& scene, const std::filesystem::path& file, std::string& error) {
    const Vec2 size = scene.screenSize();
    // Checked before rendering, because the surface is allocated at the scene's size.
    if (size.x > Scene::kMaxScreenSide || size.y > Scene::kMaxScreenSide ||
        static_cast<double>(size.x) * size.y > static_cast<double>(Scene::kMaxScreenPixels)) {
        error = "screen too large for a screenshot";
        return false;
    }
    SDL_Surface* s = render(scene);
    if (!s) {
        error = "cannot render";
        return false;
    }
    // Beside the target and renamed over it: a link at the target is replaced, never followed.
    AtomicFile out(file);
    if (!out.stream()) {
        error = out.error();
        return false;
    }
    // SDL_FALSE leaves the stream open for AtomicFile, which owns it; the 1 below frees just the
    // SDL wrapper around it.
    SDL_RWops* rw = SDL_RWFromFP(out.stream(), SDL_FALSE);
    if (!rw || IMG_SavePNG_RW(s, rw, 1) != 0) {
        error = std::string("cannot write ") + file.string() + ": " + IMG_GetError();
        return false;
    }
    return out.commit(&error);
}

// The surface must have 32-bit pixels, as the offscreen one has. Outside it the answer is 0, which
// a fully transparent black pixel gives too.
std::uint32_t PixelAt(const SDL_Surface* s, int x, int y) {
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
    // The pitch counts bytes, so the row is found through a byte pointer before x is applied in
    // whole pixels.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    return reinterpret_cast<const std::uint32_t*>(row)[x];
}

// Works without a window of the game's own; if no box can be shown either, the log gets the
// reason.
void ShowStartError(const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Corvel Puzzle", message.c_str(), nullptr) != 0)
        Debug::LogWarning(std::string("no message box: ") + SDL_GetError());
}

// The command checks the whole request before it touches the scene, so a refused request changes
// nothing.
void RegisterRenderAutomation() {
    ArtTable::instance().ensureLoaded();
    AutomationRegistry::instance().add("screenshot", [](const Json& req) -> Json {
        if (!req.contains("file") || !req["file"].is_string())
            return automationError("screenshot needs \"file\"");
        const std::filesystem::path file = req["file"].get<std::string>();
        // Only PNG files in folders that exist: the request names where to write, nothing more.
        if (file.extension() != ".png") return automationError("screenshot file must end in .png");
        std::error_code ec;
        // A bare name such as shot.png has no parent path and goes into the current folder.
        const auto dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
        if (!std::filesystem::is_directory(dir, ec))
            return automationError("no such folder: " + dir.string());
        Scene& scene = Engine::instance().scene();
        const Vec2 old = scene.screenSize();
        // Zero stands for "not given". The size changes when both are present; one alone is
        // checked for range and otherwise has no effect.
        int w = 0, h = 0;
        for (auto [key, out] : {std::pair{"width", &w}, std::pair{"height", &h}}) {
            if (!req.contains(key)) continue;
            const Json& v = req[key];
            // Compared as a double, so a huge whole number is refused before it is narrowed to
            // int.
            if (!v.is_number_integer() || v.get<double>() < 1 || v.get<double>() > Scene::kMaxScreenSide)
                return automationError(std::string(key) + " must be a whole number 1.." +
                                       std::to_string(Scene::kMaxScreenSide));
            *out = v.get<int>();
        }
        // Multiplied as long long, as the product of two permitted sides need not fit an int.
        if (static_cast<long long>(w) * h > Scene::kMaxScreenPixels)
            return automationError("width x height must be at most " +
                                   std::to_string(Scene::kMaxScreenPixels) + " pixels");
        const bool resized = w > 0 && h > 0;
        if (resized) scene.setScreenSize({static_cast<float>(w), static_cast<float>(h)});
        std::string error;
        const bool ok = OffscreenRenderer::shared().savePng(scene, file, error);
        const Vec2 used = scene.screenSize();
        // The old size is put back before the result is looked at, so a failed screenshot does not
        // leave the game at the requested size.
        if (resized) scene.setScreenSize(old);
        if (!ok) return automationError(error);
        return Json{{"file", file.string()},
                    {"width", static_cast<int>(used.x)},
                    {"height", static_cast<int>(used.y)}};
    });
}

}  // namespace corvel
