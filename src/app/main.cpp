// corvel-puzzle: the game. A window by default; --headless runs on the virtual clock and
// --automation takes JSON requests on standard input, one reply line each.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "app/AppOptions.h"
#include "app/EngineAutomation.h"
#include "app/game/GameAssembly.h"
#include "debug/LogWriter.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/UrlOpener.h"

#ifdef CORVEL_HAS_SDL
#include <SDL.h>

#include "sdl/SdlApp.h"
#endif

using namespace corvel;

namespace {

#ifdef CORVEL_HAS_SDL
// Links go to the system browser.
class SdlUrlOpener final : public UrlOpener {
  public:
    bool open(const std::string& url) override {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Debug::LogWarning("url: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
};
#endif

bool setUpPlatform(const AppOptions& o) {
    Logger::instance().setShowLog(o.log);
    Platform& p = Platform::instance();
    p.setDataDir(o.dataDir.empty() ? Platform::defaultDataDir() : std::filesystem::path(o.dataDir));
    p.rng().seed(o.seed ? *o.seed : std::random_device{}());
    if (!o.country.empty()) p.setCountry(o.country);
    if (!o.now.empty()) {
        auto t = LocalDateTime::parse(o.now);
        if (!t) {
            std::fprintf(stderr, "corvel-puzzle: bad --now value: %s\n", o.now.c_str());
            return false;
        }
        Engine::instance();  // the virtual clock runs on the engine's time
        p.clock().setNow(*t);
    }
    return true;
}

int runAutomation() {
    std::string line;
    auto& reg = AutomationRegistry::instance();
    while (!Engine::instance().quitRequested() && std::getline(std::cin, line)) {
        if (line.empty()) continue;
        std::cout << reg.handleLine(line) << '\n' << std::flush;
    }
    LeaveGame();
    return 0;
}

int runHeadless(const AppOptions& o) {
    auto& e = Engine::instance();
    const double seconds = o.seconds >= 0 ? o.seconds : (o.screenshot.empty() ? 5.0 : 3.0);
    e.advance(seconds);
    int rc = 0;
    if (!o.screenshot.empty()) {
        Json reply =
            AutomationRegistry::instance().handle(Json{{"op", "screenshot"}, {"file", o.screenshot}});
        if (!reply.value("ok", false)) {
            std::fprintf(stderr, "corvel-puzzle: screenshot failed: %s\n",
                         reply.value("error", std::string("?")).c_str());
            rc = 1;
        }
    }
    LeaveGame();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions o = AppOptions::parse(argc, argv);
    if (o.help) {
        std::fputs(AppOptions::usage(), stdout);
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "corvel-puzzle: %s\n%s", o.error.c_str(), AppOptions::usage());
        return 2;
    }
    if (!setUpPlatform(o)) return 2;
    // Every run keeps its log in the data folder ("log.txt", rotated).
    LogWriter::instance().InitWriter("log");
    Engine::instance().scene().setScreenSize({static_cast<float>(o.screenW), static_cast<float>(o.screenH)});
    RegisterEngineAutomation();
#ifdef CORVEL_HAS_SDL
    RegisterRenderAutomation();  // art sizes for the layout, and the screenshot op
#endif
    GameOptions game;
    game.headless = o.headless;
    game.scene = o.scene;
    game.debug = o.debug;
#ifdef CORVEL_HAS_SDL
    if (!o.headless) game.urlOpener = std::make_shared<SdlUrlOpener>();
#endif
    BuildGame(game);

    int rc = 0;
    if (o.automation)
        rc = runAutomation();
    else if (o.headless)
        rc = runHeadless(o);
    else {
#ifdef CORVEL_HAS_SDL
        rc = RunWindow(o.windowW, o.windowH);
#else
        std::fprintf(stderr, "corvel-puzzle: this build has no window support; run with --headless\n");
        rc = 1;
#endif
    }
    LogWriter::instance().Stop();
    Engine::reset();
    return rc;
}
