/*
 * Turns the command line into an AppOptions value and refuses malformed values as they are read.
 * parse walks the arguments once from left to right, hands numbers and sizes to the strict helpers
 * here, and stops at the first problem with a message in error. Options read before that point
 * stay set, so a caller has to look at error before it uses the other fields. Rules that depend on
 * two options together are checked after the loop, so the order on the command line does not
 * matter for them.
 */
#include "app/AppOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/DeviceClock.h"
#include "engine/Scene.h"

namespace corvel {

namespace {

// A whole decimal number and nothing else: no sign, no spaces, no trailing text.
template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) return false;
    // from_chars skips no spaces and takes no plus sign. For a signed T a minus does parse, which
    // is why ParseSize still has to test for values below 1.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Overflow comes back in ec, and trailing text leaves end short of the last character. "12a"
    // stops at the a and is refused although out already holds 12, so callers must ignore out on
    // false.
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// The debug options are listed just in builds with CORVEL_DEBUG_SWITCH; the last newline stands
// outside the #ifdef so both texts end alike.
const char* AppOptions::usage() {
    return "usage: corvel-puzzle [--headless] [--automation] [--data-dir DIR] [--seed N] [--country CC]\n"
           "                     [--screen WxH] [--window WxH] [--log] [--server URL] [--server-ca "
           "FILE.pem]\n"
           "                     [--screenshot FILE.png] [--seconds S] [--scene game|demo]\n"
           "                     [--key-store auto|file] [--record FILE.replay] [--replay FILE.replay "
           "[--window]] [--version]"
#ifdef CORVEL_DEBUG_SWITCH
           "\n                     [--debug [--now YYYY-MM-DDTHH:MM:SS] [--utc-offset +HH:MM]] "
           "[--first-frame]"
#endif
           "\n";
}

bool AppOptions::ParseSize(std::string_view text, int& w, int& h) {
    // The first x splits the text: "1080x1920" gives 1080 and 1920, while "1x2x3" leaves "2x3" for
    // the height, which ParseWhole refuses.
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int a = 0, b = 0;
    if (!ParseWhole(text.substr(0, x), a) || !ParseWhole(text.substr(x + 1), b)) return false;
    if (a <= 0 || b <= 0 || a > Scene::kMaxScreenSide || b > Scene::kMaxScreenSide) return false;
    // Two sides within their limit can still make too many pixels together; the product is widened
    // first so it cannot overflow int.
    if (static_cast<long long>(a) * b > Scene::kMaxScreenPixels) return false;
    // Written only after every check has passed, so a refused size leaves the caller's defaults in
    // place.
    w = a;
    h = b;
    return true;
}

AppOptions AppOptions::parse(int argc, char** argv) {
    AppOptions o;
    // Moves the caller's index onto the value, so the loop does not read it again as an option.
    // Whatever follows is taken, even another option: "--seed --log" tries "--log" as the seed and
    // fails.
    auto need = [&](int& i) -> const char* {
        if (i + 1 >= argc) {
            o.error = std::string("missing value after ") + argv[i];
            return nullptr;
        }
        return argv[++i];
    };
    // A null v means need has already set the error, which must not be overwritten here.
    auto size = [&](const char* option, const char* v, int& w, int& h) {
        if (v && !ParseSize(v, w, h))
            o.error = std::string("bad ") + option + " " + v + ": give WIDTHxHEIGHT, each 1.." +
                      std::to_string(Scene::kMaxScreenSide) + ", at most " +
                      std::to_string(Scene::kMaxScreenPixels) + " pixels";
    };
    // --help and --version do not end the loop, so a bad option after them still sets error.
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const std::string_view a = argv[i];
        if (a == "--headless")
            o.headless = true;
        else if (a == "--automation")
            o.automation = o.headless = true;
        else if (a == "--log")
            o.log = true;
#ifdef CORVEL_DEBUG_SWITCH
        else if (a == "--debug")
            o.debug = true;
        else if (a == "--first-frame")
            o.firstFrame = true;
#endif
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--data-dir") {
            if (auto v = need(i)) {
                o.dataDir = v;
                if (o.dataDir.empty()) o.error = "--data-dir needs a folder";
            }
        } else if (a == "--country") {
            if (auto v = need(i)) {
                o.country = v;
                // The length test comes first so that v[0] and v[1] are known to be letters'
                // places. The casts matter because isalpha is undefined for a negative char.
                const bool letters = o.country.size() == 2 &&
                                     std::isalpha(static_cast<unsigned char>(v[0])) &&
                                     std::isalpha(static_cast<unsigned char>(v[1]));
                if (!letters)
                    o.error = std::string("bad --country ") + v + ": give a two-letter country code";
            }
        } else if (a == "--key-store") {
            if (auto v = need(i)) {
                const std::string_view k = v;
                if (k == "auto" || k == "file")
                    o.secretService = k == "auto";
                else
                    o.error = std::string("bad --key-store ") + v + ": give auto or file";
            }
        } else if (a == "--scene") {
            if (auto v = need(i)) {
                o.scene = v;
                if (o.scene != "game" && o.scene != "demo")
                    o.error = std::string("bad --scene ") + v + ": give game or demo";
            }
        } else if (a == "--now") {
            if (auto v = need(i)) {
                o.now = v;
                // Parsed here just to check it; the text itself is what is kept.
                if (!LocalDateTime::parse(o.now))
                    o.error = std::string("bad --now \"") + v + "\": give YYYY-MM-DDTHH:MM:SS";
            }
        } else if (a == "--utc-offset") {
            if (auto v = need(i)) {
                // Tested for presence, not value, so an offset of 0 minutes still counts as given.
                o.utcOffsetMinutes = DeviceClock::parseUtcOffset(v);
                if (!o.utcOffsetMinutes)
                    o.error = std::string("bad --utc-offset (+HH:MM, -14:00..+14:00): ") + v;
            }
        } else if (a == "--server") {
            if (auto v = need(i)) {
                o.server = v;
                if (o.server.rfind("http://", 0) != 0 && o.server.rfind("https://", 0) != 0)
                    o.error = std::string("bad --server (http://HOST:PORT or https://...): ") + v;
            }
        } else if (a == "--server-ca") {
            if (auto v = need(i)) o.serverCa = v;
        } else if (a == "--screenshot") {
            if (auto v = need(i)) {
                o.screenshot = v;
                if (o.screenshot.empty()) o.error = "--screenshot needs a file name";
            }
        } else if (a == "--seed") {
            if (auto v = need(i)) {
                unsigned long long seed = 0;
                // One above the largest 64-bit value overflows and is refused; seed then stays
                // unset instead of holding a wrapped number.
                if (!ParseWhole(v, seed))
                    o.error =
                        std::string("bad --seed ") + v + ": give a whole number 0..18446744073709551615";
                else
                    o.seed = seed;
            }
        } else if (a == "--seconds") {
            if (auto v = need(i)) {
                char* end = nullptr;
                const double s = std::strtod(v, &end);
                // strtod reads "inf" and "nan" as numbers, and a NaN would pass both range
                // comparisons, hence isfinite. The tests on v and end refuse an empty value and
                // trailing text such as "5s".
                if (!*v || !end || *end || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
                    o.error = std::string("bad --seconds ") + v + ": give 0.." +
                              std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
                else
                    o.seconds = s;
            }
        } else if (a == "--screen")
            size("--screen", need(i), o.screenW, o.screenH);
        else if (a == "--window") {
            // The size may be left out: a replay is then shown in a window of the usual size.
            o.window = true;
            // "--window --log" leaves the size at 0 and --log for the next turn; "--window big"
            // takes "big" as a size and reports it.
            if (i + 1 < argc && std::string_view(argv[i + 1]).rfind("--", 0) != 0)
                size("--window", argv[++i], o.windowW, o.windowH);
        } else if (a == "--record" || a == "--replay") {
            const char* v = need(i);
            if (v && !*v) o.error = std::string(a) + " needs a file name";
            if (v) (a == "--record" ? o.record : o.replay) = v;
        } else
            o.error = std::string("unknown option: ") + std::string(a);
    }
    // The day's allowances and gifts follow the device's date: a player's run takes the machine's.
    if (o.error.empty() && !o.debug && (!o.now.empty() || o.utcOffsetMinutes)) {
#ifdef CORVEL_DEBUG_SWITCH
        // When both clock options are given, --now is the one named.
        o.error =
            std::string(o.now.empty() ? "--utc-offset" : "--now") + " moves the clock: it needs --debug";
#else
        // Without the switch --debug is itself an unknown option, so debug stays false and the
        // clock options always end here.
        o.error = std::string(o.now.empty() ? "--utc-offset" : "--now") +
                  " moves the clock, which this build does not allow";
#endif
    }
    return o;
}

}  // namespace corvel
