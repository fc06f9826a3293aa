#pragma once
// The platform facilities of this thread's game: the random generator, the device clock and
// country, the app's folders and identity. The app (or a test fixture) fills them in at start.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"
#include "engine/Random.h"

namespace corvel {

struct AppInfo {
    std::string version = CORVEL_VERSION;
    std::string productName = "Corvel Puzzle";
    std::string packageId = "com.corvel.puzzle";
};

class Platform {
  public:
    static Platform& instance();

    Rng& rng() { return rng_; }
    DeviceClock& clock() { return clock_; }
    const AppInfo& app() const { return app_; }

    // Two-letter ISO country of the device (from --country or the locale), upper case.
    const std::string& country() const { return country_; }
    void setCountry(std::string cc);

    // Where all persisted data lives (created on demand).
    const std::filesystem::path& dataDir() const { return dataDir_; }
    void setDataDir(std::filesystem::path dir);
    // Packed assets (catalogue, tables, texts, art, sounds).
    const std::filesystem::path& assetDir() const { return assetDir_; }
    void setAssetDir(std::filesystem::path dir) { assetDir_ = std::move(dir); }

    // Where a program looks for the assets, in order: beside its own executable (the installed
    // tree's ../share/corvel-puzzle, a build tree's link assets/), then corvel-puzzle in each
    // XDG data folder ($XDG_DATA_HOME, $XDG_DATA_DIRS).
    static std::vector<std::filesystem::path> assetCandidates(const std::filesystem::path& executable);
    // True when dir holds the assets (the piece catalogue and the art table).
    static bool holdsAssets(const std::filesystem::path& dir);
    // Points assetDir() at the assets for the program at executable: $CORVEL_ASSET_DIR when set,
    // else the first candidate holding them, and exports it as $CORVEL_ASSET_DIR for the
    // process's other threads. False, with a message naming every place looked at, when there
    // are none.
    bool locateAssets(const std::filesystem::path& executable, std::string& error);
    // This process's executable (/proc/self/exe), else fallback.
    static std::filesystem::path executablePath(const char* fallback);

    // Empty when there is no home and no working folder to put it in.
    static std::filesystem::path defaultDataDir();
    static std::string localeCountry();

  private:
    Platform();
    Rng rng_;
    DeviceClock clock_;
    AppInfo app_;
    std::string country_;
    std::filesystem::path dataDir_;
    std::filesystem::path assetDir_;
};

}  // namespace corvel
