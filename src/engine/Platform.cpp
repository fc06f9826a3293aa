/*
 * Gives each thread its own set of platform settings, filled from the environment on first use and
 * changeable through setters afterwards. The asset folder is settled by testing a list of
 * candidate folders for two known files; the winner goes both into the calling thread's object and
 * into the environment, which is how threads that start later pick it up. Data folder and country
 * come from environment variables with fixed fallbacks, and file system failures turn into empty
 * paths, false or a log line.
 */
#include "engine/Platform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>

#include "engine/Log.h"

namespace corvel {

Platform& Platform::instance() {
    thread_local Platform platform;
    return platform;
}

Platform::Platform() : country_(localeCountry()), dataDir_(defaultDataDir()), assetDir_(CORVEL_ASSET_DIR) {
    // A set, non-empty variable beats the built-in folder, so a thread whose platform is made
    // after locateAssets() starts with the folder found there.
    if (const char* dir = std::getenv("CORVEL_ASSET_DIR"); dir && *dir) assetDir_ = dir;
}

void Platform::setCountry(std::string cc) {
    std::transform(cc.begin(), cc.end(), cc.begin(), [](unsigned char c) { return std::toupper(c); });
    country_ = std::move(cc);
}

void Platform::setDataDir(std::filesystem::path dir) {
    std::error_code ec;
    // An empty path creates nothing, and a failed creation is only logged: the folder is recorded
    // either way.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (ec) Debug::LogError("cannot create data folder " + dir.string() + ": " + ec.message());
    dataDir_ = std::move(dir);
}

std::vector<std::filesystem::path> Platform::assetCandidates(const std::filesystem::path& executable) {
    namespace fs = std::filesystem;
    constexpr const char* kName = "corvel-puzzle";
    std::vector<fs::path> out;
    if (!executable.empty()) {
        const fs::path dir = executable.parent_path();
        // For /opt/bin/game this gives /opt/share/corvel-puzzle, the ".." being folded away as
        // text without touching the disk.
        out.push_back((dir / ".." / "share" / kName).lexically_normal());
        out.push_back(dir / "assets");
    }
    // The XDG base directories; relative entries are invalid there and skipped.
    const char* home = std::getenv("HOME");
    if (const char* v = std::getenv("XDG_DATA_HOME"); v && fs::path(v).is_absolute())
        out.push_back(fs::path(v) / kName);
    else if (home && fs::path(home).is_absolute())
        out.push_back(fs::path(home) / ".local" / "share" / kName);
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share/:/usr/share/";
    // With "/a:/b" the pieces are [0, 2) and [3, 5); with no colon left, end is the length 5, so
    // begin becomes 6 and the loop stops. Empty pieces are not absolute and drop out.
    for (std::size_t begin = 0; begin <= list.size();) {
        const std::size_t end = std::min(list.find(':', begin), list.size());
        const fs::path entry = list.substr(begin, end - begin);
        if (entry.is_absolute()) out.push_back(entry / kName);
        begin = end + 1;
    }
    return out;
}

bool Platform::holdsAssets(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "pieces.json", ec) &&
           std::filesystem::is_regular_file(dir / "art" / "sprites.json", ec);
}

bool Platform::locateAssets(const std::filesystem::path& executable, std::string& error) {
    std::vector<std::filesystem::path> tried;
    // A set variable is the sole place tried, so a wrong value ends in the error and not in a
    // silent fallback.
    if (const char* dir = std::getenv("CORVEL_ASSET_DIR"); dir && *dir)
        tried.emplace_back(dir);
    else
        tried = assetCandidates(executable);
    for (const auto& dir : tried)
        if (holdsAssets(dir)) {
            assetDir_ = dir;
            // Each thread has its own platform, made from the environment.
            setenv("CORVEL_ASSET_DIR", dir.c_str(), 1);
            return true;
        }
    error = "no game assets found (pieces.json and art/sprites.json); looked in";
    for (const auto& dir : tried) error += "\n  " + dir.string();
    if (tried.empty()) error += " no folder at all";
    return false;
}

std::filesystem::path Platform::executablePath(const char* fallback) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) return exe;
    if (!fallback || !*fallback) return {};
    return std::filesystem::absolute(fallback, ec);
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
        // Both letters must fit: "en_US" has us = 2 and 5 <= 5, while "en_U" fails. A value such
        // as "C" has no underscore, so the next variable is tried.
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
