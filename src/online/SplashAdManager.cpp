/*
 * Runs one app-open ad slot by answering the ad network's callbacks. The constructor starts the
 * network, a good start leads to a load, and a loaded ad is kept in coopenAD before the AdLoaded
 * hook runs. CorvelSplashManager uses that hook to decide whether to show the ad, which goes
 * through the window stack instead of being drawn directly. A close drops the held ad and requests
 * the next one.
 */
#include "online/SplashAdManager.h"

#include "engine/Log.h"
#include "names/EventNames.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "ports/Windows.h"

namespace corvel {

SplashAdManager::SplashAdManager(const std::string& appId, const std::string& slotId, bool debug,
                                 const std::string& channel)
    : coopenID(slotId) {
    SplashNetwork& net = SplashNetwork::instance();
    net.loadSettingsFile();
    net.init(SplashConfig{appId, channel, debug}, this);
}

SplashAdManager::~SplashAdManager() {
    // The network may still answer; nothing of this object may be called then.
    if (coopenAD) coopenAD->destroy();
}

void SplashAdManager::LoadCoopenAd() {
    SplashNetwork::instance().load(coopenID, this);
}

// True means the request was handed to the window stack, not that the ad is already on screen.
bool SplashAdManager::ShowCoopen() {
    if (!coopenAD) return false;
    // The network draws it over everything; the stack keeps every other window back meanwhile.
    WindowRequest request;
    request.name = "Splash";
    request.priority = WindowPriority::Splash;
    request.showing = [] {
        auto shown = SplashNetwork::instance().showingAd();
        return shown && shown->showing();
    };
    // The request may wait in the stack after coopenAD is reset, so it holds the ad weakly and
    // opens nothing once the ad is gone.
    std::weak_ptr<SplashAd> ad = coopenAD;
    request.open = [ad] {
        if (auto a = ad.lock()) a->show();
    };
    ports::Windows().Open(std::move(request));
    return true;
}

void SplashAdManager::OnSplashSdkInitialized() {
    SplashNetwork& net = SplashNetwork::instance();
    Debug::Log("SDK Version: " + net.versionName() + "(" + std::to_string(net.versionCode()) + ")");
    LoadCoopenAd();
    Initialized();
}

void SplashAdManager::OnSplashSdkInitFailed(const SplashError& e) {
    // The game never waits for the splash: this launch simply has none.
    Debug::LogWarning("splash: init failed (" + std::to_string(e.code) + " " + e.message + ")");
}

void SplashAdManager::OnSplashLoaded(std::shared_ptr<SplashAd> ad) {
    Debug::Log("开屏加载完成");
    // The listener and coopenAD must both be set before AdLoaded, because that hook may call
    // ShowCoopen at once.
    ad->setInteractionListener(this);
    coopenAD = std::move(ad);
    AdLoaded();
}

void SplashAdManager::OnSplashLoadError(const SplashError&) {
    Debug::Log("开屏加载失败");
    Error();
}

void SplashAdManager::OnSplashClosed() {
    // A close with no ad held skips the reload but still reaches AdClosed.
    if (coopenAD) {
        coopenAD->destroy();
        coopenAD.reset();
        LoadCoopenAd();
    }
    AdClosed();
}

CorvelSplashManager::CorvelSplashManager(const std::string& appId, const std::string& slotId,
                                         std::function<void()> action, bool debug, const std::string& channel)
    : SplashAdManager(appId, slotId, debug, channel), action(std::move(action)) {
    Debug::LogWarning("开屏配置");
}

void CorvelSplashManager::Initialized() {
    ports::Analytics().TrackEvent(EventName::AppOpenAd, nlohmann::json{{"appopen_start", nullptr}});
    if (action) action();
}

void CorvelSplashManager::AdLoaded() {
    // One splash a launch, never to a player without coins, only over the loading screen.
    if (showCount <= 0 && UserData::Coin() != 0 && !ports::Shell().LoadingClosed()) {
        // The reload after a close comes back here with showCount at 1, so it is kept but not
        // shown.
        if (ShowCoopen()) showCount += 1;
    }
}

void CorvelSplashManager::AdImpression() {
    ports::Analytics().TrackEvent(EventName::AppOpenAd, nlohmann::json{{"appopen_impression", nullptr}});
}

}  // namespace corvel
