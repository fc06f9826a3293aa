#pragma once
// The app-open splash of the second ad network: one slot, loaded while the loading screen is
// up, shown at most once a launch (CorvelSplashManager decides), reloaded after it closes.
#include <functional>
#include <memory>
#include <string>

#include "sdk/SplashNetwork.h"

namespace corvel {

class SplashAdManager : public SplashInitListener,
                        public SplashLoadListener,
                        public SplashInteractionListener {
  public:
    std::string coopenID;
    std::shared_ptr<SplashAd> coopenAD;

    SplashAdManager(const std::string& appId, const std::string& slotId, bool debug,
                    const std::string& channel);
    ~SplashAdManager() override;

    void LoadCoopenAd();
    bool ShowCoopen();

    // Hooks, in the network's order; they do nothing here.
    virtual void Initialized() {}
    virtual void AdLoaded() {}
    virtual void Error() {}
    virtual void AdSkipped() {}
    virtual void AdFinished() {}
    virtual void AdError() {}
    virtual void AdImpression() {}
    virtual void AdClicked() {}
    virtual void AdOpened() {}
    virtual void AdClosed() {}

    // Listeners of the network.
    void OnSplashSdkInitialized() override;
    void OnSplashSdkInitFailed(const SplashError& e) override;
    void OnSplashLoaded(std::shared_ptr<SplashAd> ad) override;
    void OnSplashLoadError(const SplashError& e) override;
    void OnSplashError(const SplashError&) override { AdError(); }
    void OnSplashImpression() override { AdImpression(); }
    void OnSplashClicked() override { AdClicked(); }
    void OnSplashOpened() override { AdOpened(); }
    void OnSplashSkipped() override { AdSkipped(); }
    void OnSplashFinished() override { AdFinished(); }
    void OnSplashClosed() override;
};

class CorvelSplashManager : public SplashAdManager {
  public:
    std::function<void()> action;
    int showCount = 0;

    CorvelSplashManager(const std::string& appId, const std::string& slotId, std::function<void()> action,
                        bool debug, const std::string& channel);

    void Initialized() override;
    void AdLoaded() override;
    void AdImpression() override;
};

}  // namespace corvel
