// corvel-puzzle: the game. A window by default; --headless runs on the virtual clock and
// --automation takes JSON requests on standard input, one reply line each.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>

#include "app/AppOptions.h"
#include "app/EngineAutomation.h"
#include "app/game/FeatureWiring.h"
#include "app/game/GameAssembly.h"
#include "app/game/OnlineServices.h"
#include "app/game/ReplaySession.h"
#include "app/server/EmbeddedReferenceServer.h"
#include "art/AppIcon.h"
#include "debug/LogWriter.h"
#include "engine/Automation.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/DataFolderLock.h"
#include "services/KeyValueStore.h"
#include "services/ObscuredStore.h"
#include "services/UrlOpener.h"

#ifdef CORVEL_HAS_SDL
#include <SDL.h>

#include "sdl/ReplayWindow.h"
#include "sdl/SdlApp.h"
#endif

using namespace corvel;

namespace {

#ifdef CORVEL_HAS_SDL
// Whether the window last closed on the whole screen: a desktop setting beside the record.
constexpr const char* kFullscreenKey = "WindowFullscreen";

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

// A start that cannot go on: standard error always, a message box when there is a window.
int stopAtStart(const AppOptions& o, const std::string& message) {
    std::fprintf(stderr, "corvel-puzzle: %s\n", message.c_str());
#ifdef CORVEL_HAS_SDL
    if (!o.headless) ShowStartError(message);
#else
    (void)o;
#endif
    return 1;
}

// The data folder, locked for this game, and the record store on it, able to take writes.
// Empty on success, else what to tell the player.
std::string openDataFolder(const AppOptions& o, std::unique_ptr<DataFolderLock>& lock) {
    const std::filesystem::path dir =
        o.dataDir.empty() ? Platform::defaultDataDir() : std::filesystem::path(o.dataDir);
    if (dir.empty())
        return "no data folder: HOME and XDG_DATA_HOME are not set and the working folder is gone; "
               "give one with --data-dir";
    std::string error;
    lock = DataFolderLock::Acquire(dir, error);
    if (!lock) return error;
    // The store's own file too, so a deleted lock file lets no second game in.
    const std::filesystem::path storeFile = dir / KeyValueStore::kDefaultFileName;
    if (!lock->HoldStore(storeFile, error)) return error;
    Platform::instance().setDataDir(dir);
    InstallRecordKeyCustody(o.secretService);
    KeyValueStore& store = KeyValueStore::open(storeFile);
    if (!lock->HoldStore(storeFile, error)) return error;  // a broken file was moved aside
    if (!store.checkWritable(error)) return "cannot keep the player record in " + dir.string() + ": " + error;
    return {};
}

void setUpPlatform(const AppOptions& o) {
    Logger::instance().setShowLog(o.log);
    Platform& p = Platform::instance();
    p.rng().seed(o.seed ? *o.seed : std::random_device{}());
    if (!o.country.empty()) p.setCountry(o.country);
    if (o.utcOffsetMinutes) p.clock().setUtcOffsetMinutes(*o.utcOffsetMinutes);
    if (auto t = LocalDateTime::parse(o.now)) {
        Engine::instance();  // the virtual clock runs on the engine's time
        p.clock().setNow(*t);
    }
}

// One request line, kept to the size limit: a longer one is read to its end and dropped, so a
// line with no end in sight cannot fill the memory. False at the end of input.
bool readRequestLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    std::streambuf* in = std::cin.rdbuf();
    for (;;) {
        const int c = in->sbumpc();
        if (c == std::char_traits<char>::eof()) return !line.empty() || tooLong;
        if (c == '\n') return true;
        if (line.size() < AutomationRegistry::kMaxLine)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
}

int runAutomation(ReplayRecorder* recorder) {
    std::string line;
    bool tooLong = false;
    auto& reg = AutomationRegistry::instance();
    while (!Engine::instance().quitRequested() && readRequestLine(line, tooLong)) {
        if (tooLong) {
            std::cout << automationError("request longer than " +
                                         std::to_string(AutomationRegistry::kMaxLine) + " bytes")
                             .dump()
                      << '\n'
                      << std::flush;
            continue;
        }
        if (line.empty()) continue;
        if (recorder) recorder->OpBegins(line);
        const std::string reply = reg.handleLine(line);
        if (recorder) recorder->OpEnds();
        std::cout << reply << '\n' << std::flush;
    }
    LeaveGame();
    return 0;
}

// Seconds a run without automation lasts: as asked, else 5 headless, 3 for a screenshot, and a
// window stays until it is closed.
double runSeconds(const AppOptions& o) {
    if (o.seconds >= 0) return o.seconds;
    if (!o.screenshot.empty()) return 3.0;
    return o.headless ? 5.0 : -1.0;
}

// The --screenshot file, written through the automation op as a request would write it.
int writeScreenshot(const AppOptions& o) {
    if (o.screenshot.empty()) return 0;
    Json reply = AutomationRegistry::instance().handle(Json{{"op", "screenshot"}, {"file", o.screenshot}});
    if (reply.value("ok", false)) return 0;
    std::fprintf(stderr, "corvel-puzzle: screenshot failed: %s\n",
                 reply.value("error", std::string("?")).c_str());
    return 1;
}

int runHeadless(const AppOptions& o) {
    Engine::instance().advance(runSeconds(o));
    const int rc = writeScreenshot(o);
    LeaveGame();
    return rc;
}

#ifdef CORVEL_HAS_SDL
int runWindow(const AppOptions& o) {
    WindowSettings w;
    w.layout = {static_cast<float>(o.screenW), static_cast<float>(o.screenH)};
    if (o.windowW > 0) {
        w.width = o.windowW;
        w.height = o.windowH;
    } else {
        FitWindowToLayout(w.layout, w.width, w.height);
    }
    w.seconds = runSeconds(o);
    w.firstFrame = o.firstFrame;
    w.fullscreen = KeyValueStore::shared().getInt(kFullscreenKey, 0) != 0;
    w.fullscreenChanged = [](bool on) { KeyValueStore::shared().setInt(kFullscreenKey, on ? 1 : 0); };
    w.icon = PaintAppIcon(64);
    const int rc = RunWindow(w);
    return rc == 0 ? writeScreenshot(o) : rc;  // the last frame the window showed
}
#endif

// A replay to play back: its data folder written into a fresh folder, the run's options taken
// from it, no network. Empty on success, else why not.
std::string prepareReplay(AppOptions& o, ReplayPlayer& player, std::filesystem::path& folder) {
    std::string error;
    if (!player.Load(o.replay, &error)) return o.replay + ": " + error;
    const ReplayStart& s = player.start();
#ifndef CORVEL_DEBUG_SWITCH
    if (s.debug) return o.replay + ": recorded with --debug, which this build leaves out";
#endif
    char tmpl[] = "/tmp/corvel-replay-XXXXXX";
    if (!mkdtemp(tmpl)) return "cannot make a folder for the replay's data";
    folder = tmpl;
    if (!player.WriteDataFolder(folder, &error)) return error;
    o.dataDir = folder.string();
    o.seed = s.seed;
    o.country = s.country;
    o.utcOffsetMinutes = s.utcOffsetMinutes;
    o.now.clear();
    o.screenW = s.screenW;
    o.screenH = s.screenH;
    o.debug = s.debug;
    o.headless = true;  // a window, when asked for, only shows what the replay plays
    o.automation = false;
    o.secretService = false;
    o.server = "http://replay.invalid";  // every answer comes from the recording
    o.screenshot.clear();
    return {};
}

// What the recording starts from: the data folder as it is and the run's settings.
ReplayStart replayStart(const AppOptions& o) {
    ReplayStart s;
    s.build = Platform::instance().app().version;
    s.seed = *o.seed;
    s.country = Platform::instance().country();
    s.utcOffsetMinutes = Platform::instance().clock().utcOffsetMinutes();
    s.nowMs = Platform::instance().clock().nowMs();
    s.screenW = o.screenW;
    s.screenH = o.screenH;
    s.debug = o.debug;
    s.automation = o.automation;
    return s;
}

// The replay of every run goes beside the log ("last.replay"), or to --record's file. A last
// replay without its end was cut short by a crash: it is kept as "crash.replay" first.
bool beginRecording(const AppOptions& o, ReplayRecorder& recorder, std::map<std::string, std::string> files,
                    FixedDeviceUtility& device) {
    const std::filesystem::path dir = Platform::instance().dataDir();
    const std::filesystem::path last = dir / "last.replay";
    std::error_code ec;
    if (std::filesystem::exists(last, ec)) {
        std::ifstream in(last, std::ios::binary);
        std::string tail, line;
        while (std::getline(in, line))
            if (!line.empty()) tail = line;
        if (tail.rfind("{\"end\"", 0) != 0) {
            std::filesystem::rename(last, dir / "crash.replay", ec);
            if (!ec)
                Debug::LogWarning("replay: the last run ended without closing; its replay is crash.replay");
        }
    }
    ReplayStart start = replayStart(o);
    start.files = std::move(files);
    start.device = FixedDeviceUtility::Read(device);
    std::string error;
    if (!recorder.Begin(o.record.empty() ? last : std::filesystem::path(o.record), start, &error)) {
        Debug::LogWarning("replay: " + error + "; this run is not recorded");
        return false;
    }
    // A failure the game caught keeps the play that led to it beside the log.
    Logger::instance().addSink([&recorder, dir, saved = false](LogLevel level, std::string_view) mutable {
        if (level != LogLevel::Exception || saved) return;
        saved = true;
        recorder.SaveCopy(dir / "failure.replay", nullptr);
    });
    return true;
}

#ifdef CORVEL_HAS_SDL
class WindowPresenter final : public ReplayPlayer::Presenter {
  public:
    explicit WindowPresenter(ReplayWindow& w) : window_(w) {}
    bool Present() override { return window_.Present(); }

  private:
    ReplayWindow& window_;
};
#endif

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit fails the write (and the store reports it) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
    AppOptions o = AppOptions::parse(argc, argv);
    if (o.help) {
        std::fputs(AppOptions::usage(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("corvel-puzzle %s\n", AppInfo{}.version.c_str());
        return 0;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "corvel-puzzle: %s\n%s", o.error.c_str(), AppOptions::usage());
        return 2;
    }
    if (std::string error; !Platform::instance().locateAssets(Platform::executablePath(argv[0]), error))
        return stopAtStart(o, error);
    ReplayPlayer player;
    std::filesystem::path replayFolder;
    const bool replaying = !o.replay.empty();
    if (replaying)
        if (const std::string error = prepareReplay(o, player, replayFolder); !error.empty()) {
            std::fprintf(stderr, "corvel-puzzle: %s\n", error.c_str());
            return 2;
        }
    // The seed is always known, so the run can be recorded and played again.
    if (!o.seed) o.seed = std::random_device{}();
    // The data folder as this run finds it, before the game touches it.
    std::map<std::string, std::string> snapshot;
    if (!replaying) {
        const std::filesystem::path dir =
            o.dataDir.empty() ? Platform::defaultDataDir() : std::filesystem::path(o.dataDir);
        if (!dir.empty()) snapshot = SnapshotDataFolder(dir, nullptr);
    }
    std::unique_ptr<DataFolderLock> lock;
    try {
        if (const std::string error = openDataFolder(o, lock); !error.empty()) return stopAtStart(o, error);
    } catch (const std::exception& e) {
        return stopAtStart(o, std::string("cannot use the data folder: ") + e.what());
    }
    setUpPlatform(o);
    if (replaying) {
        Engine::instance();  // the virtual clock runs on the engine's time
        Platform::instance().clock().setNowMs(player.start().nowMs);
    }
    AutomationRegistry::instance().setDebugEnabled(o.debug);
    // The log file follows the log switch: a player's run leaves no "log.txt" behind.
    if (o.log) LogWriter::instance().InitWriter("log");
    // The record's key is looked up once the log is running, so where it is kept is in the log.
    if (std::string why; !ObscuredStore::shared().keyAvailable(why))
        return stopAtStart(
            o, "cannot open the player record in " + Platform::instance().dataDir().string() + ": " + why +
                   ". Start the game where that secret service can be reached; the record is left "
                   "as it is");
    Engine::instance().scene().setScreenSize({static_cast<float>(o.screenW), static_cast<float>(o.screenH)});
    RegisterEngineAutomation();
#ifdef CORVEL_HAS_SDL
    RegisterRenderAutomation();  // art sizes for the layout, and the screenshot op
#endif
    ReplayRecorder recorder;
    DesktopDeviceUtility desktop;
    FixedDeviceUtility device(replaying ? player.start().device : FixedDeviceUtility::Read(desktop));
    const bool recording = !replaying && beginRecording(o, recorder, std::move(snapshot), device);
    GameOptions game;
    game.headless = o.headless;
    game.device = &device;
    if (replaying)
        game.webSource = &player;
    else if (recording)
        game.webSource = &recorder;
    game.scene = o.scene;
    game.server = o.server;
    game.serverCa = o.serverCa;
    game.debug = o.debug;
    game.embeddedServer = ReferenceServerFactory();
#ifdef CORVEL_HAS_SDL
    if (!o.headless) game.urlOpener = std::make_shared<SdlUrlOpener>();
#endif
    BuildGame(game);
    if (recording) ReplayPort::Install(&recorder);

    int rc = 0;
    if (replaying) {
        ReplayOutcome outcome;
#ifdef CORVEL_HAS_SDL
        ReplayWindow window;
        WindowPresenter presenter(window);
        std::string error;
        int ww = o.windowW, wh = o.windowH;
        if (ww <= 0)
            FitWindowToLayout({static_cast<float>(o.screenW), static_cast<float>(o.screenH)}, ww, wh);
        if (o.window && !window.Open(ww, wh, &error)) {
            std::fprintf(stderr, "corvel-puzzle: %s\n", error.c_str());
            rc = 1;
        } else {
            outcome = player.Play(o.window ? &presenter : nullptr);
        }
#else
        outcome = player.Play(nullptr);
#endif
        if (rc == 0) {
            std::printf("%s\n", outcome.message.c_str());
            rc = outcome.ok ? 0 : 1;
        }
    } else if (o.automation)
        rc = runAutomation(recording ? &recorder : nullptr);
    else if (o.headless)
        rc = runHeadless(o);
    else {
#ifdef CORVEL_HAS_SDL
        rc = runWindow(o);
#else
        std::fprintf(stderr, "corvel-puzzle: this build has no window support; run with --headless\n");
        rc = 1;
#endif
    }
    if (recording) recorder.End();
    LogWriter::instance().Stop();
    Engine::reset();
    StopOnlineServices();
    if (replaying) {
        lock.reset();
        std::error_code ec;
        std::filesystem::remove_all(replayFolder, ec);
    }
    return rc;
}
