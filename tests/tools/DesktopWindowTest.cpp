// The game's window as started from the command line: the screen's shape in the window, the
// full-screen setting at start, and a clear stop where no display can be reached.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/KeyValueStore.h"
#include "support/TestFolders.h"

namespace fs = std::filesystem;

namespace corvel {
namespace {

const fs::path kGame = fs::path(CORVEL_BINARY_DIR) / "corvel-puzzle";

// A file that cannot be opened gives an empty string, so a missing screenshot or log shows up as a
// failed comparison in the test.
std::string FileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A status of -1 means that the command did not exit normally.
struct GameRun {
    int status = -1;
    std::string err;
};

// The game with `args`, in a window on SDL's offscreen driver unless `env` says otherwise.
GameRun Game(const testing::TempDir& dir, const std::string& args,
             const std::string& env = "SDL_VIDEODRIVER=offscreen") {
    const fs::path err = dir.path() / "stderr.txt";
    // Both display variables and the video driver are unset first, so the desktop running the
    // tests has no influence; env then sets only what the case needs. The timeout tool ends a hung
    // game after 120 seconds, with status 124. args is pasted in unquoted, so the shell splits it
    // into separate options.
    const std::string line =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "
        "ASAN_OPTIONS=detect_leaks=0 " +
        env + " timeout 120 " + kGame.string() + " --key-store file --data-dir " +
        (dir.path() / "data").string() + " " + args + " 2>" + err.string();
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(err)};
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string png = FileText(file);
    // Width and height are the four-byte numbers at offsets 16 and 20, so 24 bytes are needed;
    // shorter input gives {0, 0}.
    if (png.size() < 24) return {0, 0};
    auto word = [&](std::size_t at) {
        int v = 0;
        // Most significant byte first: bytes 0, 0, 2, 28 give 2 * 256 + 28 = 540.
        for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(png[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The expected sizes keep the screen's ratio: 1080x2400 at height 960 is 960 * 1080 / 2400 = 432
// wide, and at height 600 it is 270 wide.
TEST(DesktopWindow, TheScreensShapeIsTheWindowsLayout) {
    const struct {
        const char* args;
        int w, h;  // what the window shows: the layout letterboxed into it
    } cases[] = {
        {"", 540, 960},
        {"--screen 1080x2400", 432, 960},
        {"--screen 1080x2400 --window 600x600", 270, 600},
        {"--screen 1920x1080", 960, 540},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        testing::TempDir dir;
        const fs::path png = dir.path() / "window.png";
        const GameRun r = Game(dir, std::string(c.args) + " --seconds 1 --screenshot " + png.string());
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 3000);
        EXPECT_EQ(PngSize(png), std::make_pair(c.w, c.h));
    }
}

// Each value gets a fresh folder, so the second run cannot see what the first one stored.
TEST(DesktopWindow, AWindowLastLeftFullScreenOpensFullScreen) {
    for (int stored : {0, 1}) {
        testing::TempDir dir;
        fs::create_directories(dir.path() / "data");
        KeyValueStore::open(dir.path() / "data" / KeyValueStore::kDefaultFileName)
            .setInt("WindowFullscreen", stored);
        // The store is closed before the game starts, since the game opens the same file from its
        // own process.
        KeyValueStore::closeShared();
        const GameRun r = Game(dir, "--seconds 1 --log");
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 3000);
        EXPECT_NE(r.err.find(stored ? "window: on offscreen, full screen" : "window: on offscreen, windowed"),
                  std::string::npos)
            << r.err.substr(0, 3000);
    }
}

TEST(DesktopWindow, AnUnreachableDisplayStopsWithAMessage) {
    // With a display at that number the first case could open a window and would prove nothing.
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X191")) << "a display :191 is running here";
    const struct {
        const char* env;
        const char* says;
    } cases[] = {
        {"DISPLAY=:191", "DISPLAY=:191"},
        {"WAYLAND_DISPLAY=corvel-no-such-display", "WAYLAND_DISPLAY=corvel-no-such-display"},
        {"", "DISPLAY and WAYLAND_DISPLAY are not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        testing::TempDir dir;
        // Passing c.env replaces the default offscreen driver, so the game has to look for a real
        // display. The empty case leaves both display variables unset.
        const GameRun r = Game(dir, "--seconds 30", c.env);
        // Exactly 1 tells the game's own refusal from a timeout (124) or a normal run (0).
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("cannot open its window"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    }
}

TEST(DesktopWindow, VersionNamesTheGameAndItsRelease) {
    testing::TempDir dir;
    const fs::path out = dir.path() / "version.txt";
    const int status = std::system((kGame.string() + " --version > " + out.string()).c_str());
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The whole output is compared, so an extra line on standard output fails too.
    EXPECT_EQ(FileText(out), std::string("corvel-puzzle ") + CORVEL_VERSION + "\n");
}

}  // namespace
}  // namespace corvel
