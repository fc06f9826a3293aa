#pragma once
// Command-line options of the game binary.
#include <optional>
#include <string>

namespace corvel {

struct AppOptions {
    bool headless = false;
    bool automation = false;
    std::string dataDir;
    std::optional<unsigned long long> seed;
    std::string country;
    std::string now;  // device local time at start
    int screenW = 1080, screenH = 1920;
    bool log = false;
    bool debug = false;      // the debug console and the developers' tools
    std::string screenshot;  // headless: write one PNG and quit
    double seconds = -1;     // headless without automation: virtual seconds to run
    int windowW = 540, windowH = 960;
    std::string scene = "game";  // "demo": the engine showcase screen
    bool help = false;
    std::string error;

    static AppOptions parse(int argc, char** argv);
    static const char* usage();
};

}  // namespace corvel
