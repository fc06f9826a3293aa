#pragma once
// What the online start-up and the operations client need from features beside them: the push
// scheduler that takes the push configuration, the interactive ads that open with their switch,
// and the start-up parts of the splash ad and the offerwall listener.
#include <string>

#include "ports/Port.h"

namespace corvel {

class PushConfigService {
  public:
    virtual ~PushConfigService() = default;
    // The push configuration answered with status 200.
    virtual void InitServiceData(const std::string& body) = 0;
    // Any other answer: the scheduler falls back to what it has.
    virtual void InitLocPush() = 0;
};

class InteractiveAdsService {
  public:
    virtual ~InteractiveAdsService() = default;
    // Starts the interactive-ad manager; true when it started.
    virtual bool Init() = 0;
    // Its "qualified" event.
    virtual void SendQualified() = 0;
};

// The parts of the SDK start-up owned by other features, started in their place in the order.
class OnlineStartService {
  public:
    virtual ~OnlineStartService() = default;
    virtual void StartSplashAd() = 0;
    virtual void StartOfferwallListener() = 0;
};

class NullPushConfigService final : public PushConfigService {
  public:
    void InitServiceData(const std::string&) override {
        detail::WarnUnwired("PushConfig", "InitServiceData");
    }
    void InitLocPush() override { detail::WarnUnwired("PushConfig", "InitLocPush"); }
};

// Without the feature its switch stays closed.
class NullInteractiveAdsService final : public InteractiveAdsService {
  public:
    bool Init() override {
        detail::WarnUnwired("InteractiveAds", "Init");
        return false;
    }
    void SendQualified() override { detail::WarnUnwired("InteractiveAds", "SendQualified"); }
};

class NullOnlineStartService final : public OnlineStartService {
  public:
    void StartSplashAd() override { detail::WarnUnwired("OnlineStart", "StartSplashAd"); }
    void StartOfferwallListener() override { detail::WarnUnwired("OnlineStart", "StartOfferwallListener"); }
};

using PushConfigPort = Port<PushConfigService, NullPushConfigService>;
using InteractiveAdsPort = Port<InteractiveAdsService, NullInteractiveAdsService>;
using OnlineStartPort = Port<OnlineStartService, NullOnlineStartService>;

namespace ports {
inline PushConfigService& PushConfig() {
    return PushConfigPort::Get();
}
inline InteractiveAdsService& InteractiveAds() {
    return InteractiveAdsPort::Get();
}
inline OnlineStartService& OnlineStart() {
    return OnlineStartPort::Get();
}
}  // namespace ports

}  // namespace corvel
