#pragma once
// The one place through which the game shows rewarded videos, interstitials and banners.
// Callers name the reason with RvFromType / IvFromType; the controller decides which format
// plays (a loaded interstitial stands in for a rewarded video when it pays at least as much),
// reports every step to analytics and attribution, keeps the ad counters and reloads
// interstitials and banners by itself.
//
// A rewarded request with its own pair of handlers (preferred):
//
//   AdController::Get().RequestRewardVideo(RvFromType::RV_gameOverRevive_clickAdBtn,
//       [](const std::string& from) { /* grant */ },
//       [](const std::string& from) { /* not shown: nothing changes */ });
//
// At most one of the two runs, once; both are dropped when either runs. A video closed before
// its end is no answer: onClosedEarly (when given) hears at once that it left the screen, and
// the request stays open, so a reward the network still reports for it pays (while stillWanted
// says the requester is there) until the next request replaces it.
//
// The raw lists onRewardVideoComplete / onRewardVideoError keep the older contract: the
// requester adds both, calls ShowRewardVideoAd, and whichever runs first removes both.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Selectable.h"
#include "engine/Task.h"
#include "names/AdPlacements.h"
#include "ports/RewardedVideo.h"
#include "sdk/AdMediation.h"

namespace corvel {

// RvFromType, the rewarded sources, comes with the round's rewarded-video interface (so the
// round needs no ad code); the name goes out as the placement and as the analytics "from".

// The value's name ("IV_click_restart"); "" for a value outside the enumeration.
std::string_view IvFromTypeName(IvFromType t);
std::optional<RvFromType> ParseRvFromType(std::string_view name);
std::optional<IvFromType> ParseIvFromType(std::string_view name);

class AdController : public Component, public RewardedVideoService {
  public:
    using AdHandler = std::function<void(const std::string& from)>;

    static constexpr const char* kObjectName = "AdController";
    // Source the requester's handlers get when an interstitial stood in.
    static constexpr const char* kIntRv = "intRv";
    // iv_from of an interstitial standing in for a rewarded video (its "ZevrinTrack" from).
    static constexpr const char* kRvInt = "rvInt";
    static constexpr const char* kRvIvShowFailCallRv = "RV_IvShowFailCallRv";
    static constexpr const char* kErrorTip = "Ads loading failed, Please try again later.";
    static constexpr const char* kInHouseBannerName = "InHouseBanner";
    static constexpr double kInterstitialRetrySeconds = 15.0;
    // A rewarded video closed without its reward: how long a late reward is still accepted.

    // The shared instance, or null before it exists.
    static inline GameValue<AdController*> Instance;
    // The shared instance, making the persistent "AdController" object when it is missing.
    static AdController& Get();

    // ---- fields
    Signal<const std::string&> onRewardVideoError;
    Signal<const std::string&> onRewardVideoComplete;
    std::function<void()> onInterstitialClose;
    std::function<void()> onInterstitialError;
    std::string rv_from;
    std::string iv_from;
    std::optional<AdInfo> rvAdInfo;
    std::optional<AdInfo> intAdInfo;
    bool isShowRvInt = false;
    bool isBannerReady = false;

    AdController();
    ~AdController() override;
    void awake() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    // ---- start
    // Clears the flags, subscribes to the network's events, then runs the callback.
    void Init(const std::function<void()>& callback = nullptr);
    // The mediation start of the SDK manager: network init with the app key, network-state
    // tracking, Init, then the first interstitial and banner loads once the loading screen
    // has closed.
    void InitAds(const std::string& appKey);
    bool initialized() const { return initialized_; }

    // ---- requests
    void ShowRewardVideoAd(RvFromType rvFromType);
    void RequestRewardVideo(RvFromType rvFromType, AdHandler onComplete, AdHandler onError,
                            std::function<void()> onClosedEarly, std::function<bool()> stillWanted);
    void RequestRewardVideo(RvFromType rvFromType, AdHandler onComplete, AdHandler onError,
                            std::function<void()> onClosedEarly = nullptr);
    bool HasPendingRequest() const { return pending_.has_value(); }
    // The round's interface: the same as RequestRewardVideo.
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) override;
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                              std::function<bool()> stillWanted) override;
    void RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                              std::function<bool()> stillWanted, std::function<void()> onClosed) override;
    // Puts the controller and the analytics facade behind the round's interfaces (the rewarded
    // video service, the analytics and banner hooks). Called by Init.
    void ShowIv(IvFromType from);
    void ShowInterstitial(IvFromType from, const std::string& adUnitId);
    bool ShowRvInt(const std::string& from);
    void loadInterstitial();
    void loadBanner();
    void ShowBanner();
    void HideBanner();
    bool IsBannerReady() const { return isBannerReady; }
    bool IsRewardedVideoReady() const;
    bool IsInterstitialVideoReady() const;
    void OnRewardComplete(const std::string& from);
    void OnRewardAdError(const std::string& from);
    void AdClickEvent(const std::string& value);
    void SendAttributionEvent(const std::string& value);

    // ---- banners (the board decides when; see GamePlayer)
    void ShowInHouseBanner();
    void HideInHouseBanner();
    bool IsInHouseBannerShown() const;
    bool IsBannerShown() const { return bannerShown_; }
    GameObject* inHouseBanner();

    // ---- the network's events (public so checks can deliver them directly)
    void OnRewardedVideoAvailable(const AdInfo& info);
    void OnInterstitialReadyWithInfo(const AdInfo& info);
    void OnRewardedVideoOpened();
    void OnRewardedVideoStarted();
    void OnRewardedVideoEnded();
    void OnRewardedVideoClosed();
    void OnRewardedVideoRewarded(const AdPlacement& placement);
    void OnRewardedVideoShowFailed(const AdError& error);
    void OnRewardedVideoClicked();
    void OnInterstitialReady();
    void OnInterstitialLoadFailed(const AdError& error);
    void OnInterstitialOpened();
    void OnInterstitialShowSucceeded();
    void OnInterstitialShowFailed(const AdError& error);
    void OnInterstitialClicked();
    void OnInterstitialClosed();
    void OnBannerLoaded();
    void OnImpressionDataReady(const ImpressionData* data);

    // "banner" -> "BANNER", "interstitial" -> "INTER", "rewarded_video" -> "REWARDED", else as is.
    static std::string AdFormatOf(std::string_view adUnit);

    static constexpr const char* kTypeName = "AdController";

  private:
    struct Pending {
        std::uint64_t id;
        AdHandler onComplete, onError;
        std::function<void()> onClosedEarly;
        std::function<bool()> stillWanted;  // empty: wanted until the next request
        bool closedEarly = false;           // its video left the screen without the reward
    };
    void Track(const std::string& from, bool withFrom, std::optional<bool> isReady, const char* type,
               const char* step, std::optional<int> errorCode = std::nullopt);
    void FinishPending(bool completed, const std::string& from);
    void ShowRewardedPath();
    static Task FirstLoads(AdController* self);
    void Subscribe();
    void Unsubscribe();
    void ShowTip(const std::string& term, float seconds);

    bool initialized_ = false;
    bool subscribed_ = false;
    bool bannerShown_ = false;
    bool rvRewardedThisShow_ = false;
    std::uint64_t requestSerial_ = 0;  // counts ShowRewardVideoAd calls
    int errorDepth_ = 0;
    AdMediation* subscribedTo_ = nullptr;
    TaskHandle bannerWaiter_;
    std::optional<Pending> pending_;
    std::uint64_t nextRequestId_ = 1;
    std::uint64_t reloadTimer_ = 0;
    std::vector<std::function<void()>> unsubscribe_;
    ObjectRef inHouseBanner_;
};

}  // namespace corvel
