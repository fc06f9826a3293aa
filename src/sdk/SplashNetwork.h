#pragma once
// The second ad network, which the game uses for one format: the app-open splash. There is no
// vendor network here, so this layer plays one, in the same way as the simulated mediation
// network: initialisation and loads take time and may fail, a shown splash is a full-screen
// overlay with a countdown and a skip control, and impressions and clicks are reported.
//
// Behaviour comes from splash_settings.json in the data folder (written with the defaults when
// absent). Callbacks arrive on the main thread one frame or more after their cause.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace corvel {

class GameObject;

struct SplashSettings {
    double initSeconds = 0.2;
    double initFailRate = 0.0;
    double fillRate = 1.0;
    double loadSecondsMin = 0.5, loadSecondsMax = 1.0;
    double showSeconds = 5.0;  // the countdown; the splash finishes and closes at its end
    double showFailRate = 0.0;
    std::string versionName = "5.2.1";
    int versionCode = 5210;

    nlohmann::json toJson() const;
    // Fields absent keep their value; a wrong type or a value out of range is rejected.
    bool applyJson(const nlohmann::json& j, std::string& error);
};

struct SplashConfig {
    std::string appId, channel;
    bool debug = false;
};

struct SplashError {
    int code = 0;
    std::string message;
};

class SplashAd;

class SplashInitListener {
  public:
    virtual ~SplashInitListener() = default;
    virtual void OnSplashSdkInitialized() = 0;
    virtual void OnSplashSdkInitFailed(const SplashError& e) = 0;
};

class SplashLoadListener {
  public:
    virtual ~SplashLoadListener() = default;
    virtual void OnSplashLoaded(std::shared_ptr<SplashAd> ad) = 0;
    virtual void OnSplashLoadError(const SplashError& e) = 0;
};

class SplashInteractionListener {
  public:
    virtual ~SplashInteractionListener() = default;
    virtual void OnSplashError(const SplashError& e) = 0;
    virtual void OnSplashImpression() = 0;
    virtual void OnSplashClicked() = 0;
    virtual void OnSplashOpened() = 0;
    virtual void OnSplashSkipped() = 0;
    virtual void OnSplashFinished() = 0;
    virtual void OnSplashClosed() = 0;
};

// One loaded splash.
class SplashAd : public std::enable_shared_from_this<SplashAd> {
  public:
    static constexpr const char* kOverlayName = "SplashAd";
    explicit SplashAd(std::string slotId) : slotId_(std::move(slotId)) {}
    ~SplashAd();
    const std::string& slotId() const { return slotId_; }
    void setInteractionListener(SplashInteractionListener* l) { listener_ = l; }
    // Puts the splash on screen; false when it was destroyed or is already showing.
    bool show();
    void destroy();
    bool showing() const { return overlay_ != nullptr; }
    bool destroyed() const { return destroyed_; }
    // The player's taps (automation, tests).
    bool skip();
    bool click();

  private:
    friend class SplashNetwork;
    void close(bool finished);
    void tick();
    std::string slotId_;
    SplashInteractionListener* listener_ = nullptr;
    GameObject* overlay_ = nullptr;
    double endsAt_ = 0;
    bool destroyed_ = false;
    bool closing_ = false;
};

class SplashNetwork {
  public:
    static constexpr const char* kSettingsFile = "splash_settings.json";
    static constexpr int kErrNoFill = 40001;
    static constexpr int kErrNotInitialized = 40002;
    static constexpr int kErrInitFailed = 40003;
    static constexpr int kErrShowFailed = 40004;

    static SplashNetwork& instance();
    static void reset();

    void init(const SplashConfig& config, SplashInitListener* listener);
    bool isInitialized() const { return initialized_; }
    const std::string& versionName() const { return settings_.versionName; }
    int versionCode() const { return settings_.versionCode; }
    // Loads a splash for the slot; the listener hears of it later.
    void load(const std::string& slotId, SplashLoadListener* listener);

    const SplashSettings& settings() const { return settings_; }
    void setSettings(const SplashSettings& s) { settings_ = s; }
    void loadSettingsFile();

    // The splash on screen, if any.
    std::shared_ptr<SplashAd> showingAd() const { return showing_.lock(); }

    struct Stats {
        int inits = 0, loads = 0, fills = 0, shows = 0, impressions = 0, clicks = 0;
    };
    const Stats& stats() const { return stats_; }

  private:
    friend class SplashAd;
    SplashNetwork() = default;
    double now() const;
    SplashSettings settings_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::weak_ptr<SplashAd> showing_;
    Stats stats_;
    std::shared_ptr<int> generation_ = std::make_shared<int>(0);  // answers of a reset network are dropped
};

}  // namespace corvel
