#pragma once
// Command-line options of the game binary.
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

struct AppOptions {
    bool headless = false;
    bool automation = false;
    std::string dataDir;
    std::optional<unsigned long long> seed;
    std::string country;
    std::string now;                      // device local time at start (with --debug)
    std::optional<int> utcOffsetMinutes;  // local time minus UTC; default the machine's (set: --debug)
    std::string server;                   // base URL of every outside service; empty: settings, else embedded
    std::string serverCa;                 // an extra authority trusted for HTTPS servers
    int screenW = 1080, screenH = 1920;
    bool log = false;
    bool debug = false;         // the debug console and the automation ops that write the record; absent from
                                // release packages
    bool secretService = true;  // --key-store auto: the install key may go to the desktop's secret service
    std::string screenshot;     // write one PNG of the screen and quit
    double seconds = -1;        // without automation: seconds to run (virtual headless, real in a window)
    int windowW = 0, windowH = 0;  // 0: the shape of the screen, 960 points on the long side
    bool firstFrame = false;       // a window: show the first frame, print how long it took, and quit
    bool window = false;           // --window given: a replay is shown in a window at real speed
    std::string record;            // --record: the replay of this run goes to this file too
    std::string replay;            // --replay: play this replay back and check it
    std::string scene = "game";    // "demo": the engine showcase screen
    bool help = false;
    bool version = false;
    std::string error;

    // A headless run is a tool's run: a day of virtual time is more than any needs.
    static constexpr double kMaxSeconds = 86400;

    static AppOptions parse(int argc, char** argv);
    // "WxH" within the screen limits.
    static bool ParseSize(std::string_view text, int& w, int& h);
    static const char* usage();
};

}  // namespace corvel
