/*
 * Works out one thread's country, data folder and asset folder, and lets the app replace them. The
 * constructor reads the locale and folder variables from the environment and falls back to fixed
 * values. Building the defaults creates no folder; that happens in setDataDir.
 */
#include "engine/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace corvel {

Platform& Platform::instance() {
    // Built on a thread's first call, so a value set on one thread is not seen on another.
    thread_local Platform platform;
    return platform;
}

Platform::Platform() : country_(localeCountry()), dataDir_(defaultDataDir()), assetDir_(CORVEL_ASSET_DIR) {
    if (const char* dir = std::getenv("CORVEL_ASSET_DIR"); dir && *dir) assetDir_ = dir;
}

void Platform::setCountry(std::string cc) {
    std::transform(cc.begin(), cc.end(), cc.begin(), [](unsigned char c) { return std::toupper(c); });
    country_ = std::move(cc);
}

void Platform::setDataDir(std::filesystem::path dir) {
    std::error_code ec;
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    // A failure is logged but the path is still stored below, so dataDir() can name a folder that
    // does not exist.
    if (ec) Debug::LogError("cannot create data folder " + dir.string() + ": " + ec.message());
    dataDir_ = std::move(dir);
}

std::filesystem::path Platform::defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "corvel-puzzle";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "corvel-puzzle";
    // With no HOME and the working folder gone there is nowhere to put it: empty, not a throw.
    std::error_code ec;
    const auto here = std::filesystem::current_path(ec);
    if (ec) return {};
    return here / "corvel-data";
}

std::string Platform::localeCountry() {
    // LANG=en_US.UTF-8 -> "US"
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        const auto us = s.find('_');
        // Two characters must follow the underscore: in en_US.UTF-8 it sits at 2, and 2 + 3 fits
        // in 11. A value such as C has none, so the next variable is tried.
        if (us != std::string::npos && us + 3 <= s.size()) {
            std::string cc = s.substr(us + 1, 2);
            if (std::isalpha(static_cast<unsigned char>(cc[0])) &&
                std::isalpha(static_cast<unsigned char>(cc[1]))) {
                std::transform(cc.begin(), cc.end(), cc.begin(),
                               [](unsigned char c) { return std::toupper(c); });
                return cc;
            }
        }
    }
    return "US";
}

}  // namespace corvel
