#pragma once
// The ad mediation network as the game sees it: rewarded videos, interstitials, a bottom
// banner, an offerwall and impression revenue. There is no vendor network here, so this layer
// plays one: loads take time and may not fill, revenue varies per ad, a show may fail, and a
// shown ad is a full-screen overlay in the scene (a countdown "video" with a close control;
// closing a rewarded video before the end grants nothing).
//
// Behaviour comes from ad_settings.json in the data folder (written with the defaults when
// absent) and may be changed at run time (automation). Everything runs on the engine's
// unscaled clock; events are delivered on the main thread one frame after their cause, as a
// real network's callbacks would be.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Selectable.h"

namespace corvel {

class GameObject;

// Description of a loaded ad; revenue is the network's estimate and may be unknown.
struct AdInfo {
    std::string adUnit;        // "rewarded_video", "interstitial", "banner"
    std::string adNetwork;     // the network that filled it
    std::string instanceName;  // the network's ad instance
    std::string country;       // two-letter country of the auction
    std::string precision;     // "BID" or "RATE"
    std::optional<double> revenue;
};

// One paid impression.
struct ImpressionData {
    std::string adUnit;  // "rewarded_video", "interstitial", "banner", "offerwall"
    std::string adNetwork;
    std::string instanceName;
    std::string country;
    std::string placement;
    std::string auctionId;
    std::optional<double> revenue;
};

struct AdError {
    int code = 0;
    std::string description;
};

// The reward a rewarded placement pays.
struct AdPlacement {
    std::string placementName;
    std::string rewardName = "Virtual Item";
    int rewardAmount = 1;
};

enum class AdFormat { Rewarded, Interstitial, Banner, Offerwall };
const char* adFormatUnit(AdFormat f);  // the ad-unit text of impressions

// How the network behaves for one format.
struct AdFormatBehaviour {
    double fillRate = 1.0;          // chance that a load fills, 0..1
    std::optional<double> revenue;  // mean estimated revenue of an impression; none: unknown
    double revenueSpread = 0.0;     // relative spread (0.3 = +-30 %), uniform
    double loadSecondsMin = 1.0;    // load time, uniform in [min, max]
    double loadSecondsMax = 1.0;
    double showSeconds = 15.0;   // length of the "video" (banner: refresh period)
    double showFailRate = 0.0;   // chance that a show fails, 0..1
    double retrySeconds = 10.0;  // rewarded and banner: the network's own reload after a miss

    nlohmann::json toJson() const;
    // Fields absent from j keep their value; a field of the wrong type is rejected.
    bool applyJson(const nlohmann::json& j, std::string& error);
};

struct AdMediationSettings {
    AdFormatBehaviour rewarded;
    AdFormatBehaviour interstitial;
    AdFormatBehaviour banner;
    AdFormatBehaviour offerwall;
    std::string networkName = "CorvelAds";
    int offerwallCreditsPerShow = 100;

    static AdMediationSettings defaults();
    nlohmann::json toJson() const;
    bool applyJson(const nlohmann::json& j, std::string& error);
    AdFormatBehaviour& of(AdFormat f);
};

class AdMediation {
  public:
    static constexpr const char* kSettingsFile = "ad_settings.json";
    // The words the ad view puts around the advertiser's own ("Learn more", "Tap X to close."),
    // in the player's language: the game installs its term lookup; without one they stay as
    // written.
    std::function<std::string(const std::string&)> translate;
    std::string say(const std::string& words) const { return translate ? translate(words) : words; }
    static constexpr const char* kOverlayName = "AdOverlay";
    static constexpr const char* kBannerName = "AdBanner";
    // Error codes, after the usual mediation numbering.
    static constexpr int kErrNoFill = 509;
    static constexpr int kErrNotReady = 520;
    static constexpr int kErrShowFailed = 1038;
    static constexpr int kErrAlreadyShowing = 1036;

    static AdMediation& instance();
    // The network if it exists, without making one.
    static AdMediation* existing();
    // Back to a fresh, uninitialised network (tests; after an engine reset).
    static void reset();

    // ---- start
    void init(const std::string& appKey);
    bool initialized() const { return initialized_; }
    void shouldTrackNetworkState(bool on) { trackNetworkState_ = on; }
    bool trackingNetworkState() const { return trackNetworkState_; }
    // App pause/resume: a paused app neither loads nor counts down its ads.
    void onApplicationPause(bool paused);

    // ---- behaviour
    const AdMediationSettings& settings() const { return settings_; }
    // Replaces the behaviour; loads that depend on it start over.
    void setSettings(const AdMediationSettings& s);
    // Reads the settings file of the data folder (writing the defaults when it is absent).
    // A player's run keeps the built-in behaviour: an edited file would be a lever on rewards
    // (credits per offerwall show, a rewarded video's length).
    void loadSettingsFile();
    void setSettingsFileRead(bool on) { readsSettingsFile_ = on; }
    std::filesystem::path settingsPath() const;

    // ---- rewarded video (loads by itself after init and after every show)
    bool isRewardedVideoAvailable() const;
    void showRewardedVideo(const std::string& placementName);

    // ---- interstitial
    void loadInterstitial();
    bool isInterstitialReady() const;
    void showInterstitial(const std::string& placementName);

    // ---- banner: standard size (320 x 50 points), bottom of the screen
    void loadBanner();
    void displayBanner();
    void hideBanner();
    bool isBannerLoaded() const { return banner_.state == LoadState::Ready; }
    bool isBannerVisible() const;

    // ---- offerwall
    bool isOfferwallAvailable() const;
    void showOfferwall(const std::string& placementName);
    void getOfferwallCredits();

    // ---- the ad on screen
    bool isShowing() const { return showing_.has_value(); }
    std::optional<AdFormat> showingFormat() const;
    // Seconds of the countdown left (0 once it has run out).
    double showingSecondsLeft() const;
    // Ends the ad on screen: completed plays it to the end first (a rewarded video pays).
    // False when no ad is shown.
    bool closeShownAd(bool completed);
    // A tap on the ad's call to action. False when no ad is shown.
    bool clickShownAd();
    GameObject* overlay() const;

    // ---- events (main thread)
    Signal<const AdInfo&> onRewardedVideoAvailable;
    Signal<> onRewardedVideoUnavailable;
    Signal<bool> onRewardedVideoAvailabilityChanged;
    Signal<const AdInfo&> onRewardedVideoOpened;
    Signal<> onRewardedVideoStarted;
    Signal<> onRewardedVideoEnded;
    Signal<const AdInfo&> onRewardedVideoClosed;
    Signal<const AdPlacement&, const AdInfo&> onRewardedVideoRewarded;
    Signal<const AdError&> onRewardedVideoShowFailed;
    Signal<const AdPlacement&> onRewardedVideoClicked;

    Signal<const AdInfo&> onInterstitialReadyWithInfo;
    Signal<> onInterstitialReady;
    Signal<const AdError&> onInterstitialLoadFailed;
    Signal<const AdInfo&> onInterstitialOpened;
    Signal<const AdInfo&> onInterstitialShowSucceeded;
    Signal<const AdError&> onInterstitialShowFailed;
    Signal<const AdInfo&> onInterstitialClicked;
    Signal<const AdInfo&> onInterstitialClosed;

    Signal<const AdInfo&> onBannerLoaded;
    Signal<const AdError&> onBannerLoadFailed;

    Signal<bool> onOfferwallAvailable;
    Signal<> onOfferwallOpened;
    Signal<const AdError&> onOfferwallShowFailed;
    // credits since the last report, total credits
    Signal<int, int> onOfferwallAdCredited;
    Signal<const AdError&> onOfferwallGetCreditsFailed;
    Signal<> onOfferwallClosed;

    // Nullable, as networks deliver it.
    Signal<const ImpressionData*> onImpressionDataReady;

    // Counters for checks and automation.
    struct Stats {
        int rewardedLoads = 0, interstitialLoads = 0, bannerLoads = 0;
        int rewardedShows = 0, interstitialShows = 0, offerwallShows = 0;
        int impressions = 0;
    };
    const Stats& stats() const { return stats_; }
    bool rewardedLoading() const { return rewarded_.state == LoadState::Loading; }
    bool interstitialLoading() const { return interstitial_.state == LoadState::Loading; }

    AdMediation(const AdMediation&) = delete;
    AdMediation& operator=(const AdMediation&) = delete;
    ~AdMediation();

  private:
    AdMediation();
    enum class LoadState { Idle, Loading, Ready, Failed };
    struct Slot {
        LoadState state = LoadState::Idle;
        std::optional<AdInfo> ad;
        std::uint64_t ticket = 0;  // a load's answer is dropped once the ticket moved on
        bool requested = false;    // the app asked for it (interstitial, banner)
    };
    struct Showing {
        AdFormat format;
        AdInfo ad;
        AdPlacement placement;
        double endsAt = 0;
        bool ended = false;
    };
    struct Scheduled {
        double due;
        std::function<void()> fn;
    };

    friend class AdMediationDriver;
    friend class AdViewHandle;

    void startLoad(AdFormat f);
    void finishLoad(AdFormat f, std::uint64_t ticket);
    Slot& slot(AdFormat f);
    AdInfo makeAd(AdFormat f);
    double now() const;
    // Runs fn after delay seconds of unscaled engine time, at the earliest on the next frame.
    void post(std::function<void()> fn, double delay = 0.0);
    void ensureDriver();
    void tick();
    void driverLost();
    void emitImpression(AdFormat f, const AdInfo& ad, const std::string& placement);
    void beginShow(AdFormat f, AdInfo ad, const std::string& placement);
    void endCountdown();
    void buildOverlay();
    void refreshOverlay();
    void destroyOverlay();
    void refreshBannerView();
    void scheduleBannerRefresh();
    void restartLoads(const AdMediationSettings& before);

    AdMediationSettings settings_;
    Rng rng_;
    bool initialized_ = false;
    bool trackNetworkState_ = false;
    bool readsSettingsFile_ = true;
    bool paused_ = false;
    double pausedAt_ = 0;
    std::string appKey_;
    Slot rewarded_, interstitial_, banner_;
    bool bannerVisible_ = false;
    bool bannerImpressionDue_ = true;
    std::uint64_t bannerRefreshTicket_ = 0;
    int offerwallPending_ = 0, offerwallTotal_ = 0;
    std::optional<Showing> showing_;
    std::vector<Scheduled> scheduled_;
    std::uint64_t nextTicket_ = 1;
    std::uint64_t auctionSerial_ = 1;
    GameObject* driver_ = nullptr;
    GameObject* overlay_ = nullptr;
    GameObject* bannerView_ = nullptr;
    Stats stats_;
};

}  // namespace corvel
