#pragma once
// The platform facilities of this thread's game: the random generator, the device clock and
// country, the app's folders and identity. The app (or a test fixture) fills them in at start.
#include <filesystem>
#include <string>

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
