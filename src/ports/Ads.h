#pragma once
// What the round needs from the ad controller besides rewarded videos: its banners.
#include "ports/Port.h"
#include "ports/RewardedVideo.h"

namespace corvel {

class BannerService {
  public:
    virtual ~BannerService() = default;
    virtual void ShowAdBanner() = 0;
    virtual void HideAdBanner() = 0;
    virtual bool AdBannerReady() = 0;
    virtual void ShowInHouseBanner() = 0;
    virtual void HideInHouseBanner() = 0;
};

class NullBannerService final : public BannerService {
  public:
    void ShowAdBanner() override { warn("ShowAdBanner"); }
    void HideAdBanner() override { warn("HideAdBanner"); }
    // Answers without a warning, unlike the show and hide calls, which share one warning per
    // thread under "Banners".
    bool AdBannerReady() override { return false; }
    void ShowInHouseBanner() override { warn("ShowInHouseBanner"); }
    void HideInHouseBanner() override { warn("HideInHouseBanner"); }

  private:
    static void warn(const char* call) { detail::WarnUnwired("Banners", call); }
};

using BannerPort = Port<BannerService, NullBannerService>;

namespace ports {
inline BannerService& Banners() {
    return BannerPort::Get();
}
inline RewardedVideoService& RewardedVideos() {
    return RewardedVideoService::Current();
}
}  // namespace ports

}  // namespace corvel
