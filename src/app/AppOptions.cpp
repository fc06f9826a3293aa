#include "app/AppOptions.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace corvel {

const char* AppOptions::usage() {
    return "usage: corvel-puzzle [--headless] [--automation] [--data-dir DIR] [--seed N] [--country CC]\n"
           "                     [--now YYYY-MM-DDTHH:MM:SS] [--screen WxH] [--window WxH] [--log]\n"
           "                     [--screenshot FILE.png] [--seconds S] [--scene game|demo] [--debug]\n";
}

AppOptions AppOptions::parse(int argc, char** argv) {
    AppOptions o;
    auto need = [&](int& i) -> const char* {
        if (i + 1 >= argc) {
            o.error = std::string("missing value after ") + argv[i];
            return nullptr;
        }
        return argv[++i];
    };
    auto size = [&](const char* v, int& w, int& h) {
        if (!v || std::sscanf(v, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 16384 || h > 16384)
            o.error = std::string("bad size: ") + (v ? v : "");
    };
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const std::string_view a = argv[i];
        if (a == "--headless")
            o.headless = true;
        else if (a == "--automation")
            o.automation = o.headless = true;
        else if (a == "--log")
            o.log = true;
        else if (a == "--debug")
            o.debug = true;
        else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--data-dir") {
            if (auto v = need(i)) o.dataDir = v;
        } else if (a == "--country") {
            if (auto v = need(i)) o.country = v;
        } else if (a == "--scene") {
            if (auto v = need(i)) o.scene = v;
        } else if (a == "--now") {
            if (auto v = need(i)) o.now = v;
        } else if (a == "--screenshot") {
            if (auto v = need(i)) {
                o.screenshot = v;
            }
        } else if (a == "--seed") {
            if (auto v = need(i)) {
                char* end = nullptr;
                o.seed = std::strtoull(v, &end, 10);
                if (!end || *end) o.error = std::string("bad seed: ") + v;
            }
        } else if (a == "--seconds") {
            if (auto v = need(i)) o.seconds = std::atof(v);
        } else if (a == "--screen")
            size(need(i), o.screenW, o.screenH);
        else if (a == "--window")
            size(need(i), o.windowW, o.windowH);
        else
            o.error = std::string("unknown option: ") + std::string(a);
    }
    return o;
}

}  // namespace corvel
