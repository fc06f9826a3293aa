#include "online/AdController.h"

#include <array>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"

namespace corvel {

namespace {
constexpr std::array<std::string_view, 21> kRvNames = {"RV_bigWinDialogUI_clickAdBtn",
                                                       "RV_gameOverRevive_clickAdBtn",
                                                       "RV_gamePlay_clickRefreshAdBtn",
                                                       "RV_gamePlay_clickRotateAdBtn",
                                                       "RV_GiftBoxDialogUI_clickAdBtn",
                                                       "RV_GiftBoxDialogUI_clickKeyRandomBtn",
                                                       "RV_OfflineRewardUI_clickAdBtn",
                                                       "RV_IvShowFailCallRv",
                                                       "RV_SuperMultipleUI_clickAdBtn",
                                                       "RV_SettleRewardUI_NewScore",
                                                       "RV_SettleRewardUI_Normal",
                                                       "RV_ScartchCard_clickAdBtn",
                                                       "RV_TurnplateEnter_clickAdBtn",
                                                       "RV_TurnplateTryAgain_clickAdBtn",
                                                       "RV_TurnplateSystem_clickAdBtn",
                                                       "RV_gamePlay_clickUndoAdBtn",
                                                       "RV_coinBuffUI_clickAdBtn",
                                                       "RV_stageReward_clickAdBtn",
                                                       "RV_flyBoxReward_adBtn",
                                                       "RV_frag_spin",
                                                       "RV_frag_bubble"};
constexpr std::array<std::string_view, 8> kIvNames = {
    "IV_click_restart",     "IV_click_giftBoxDialog_close",  "IV_click_bigWinDialog_close",
    "IV_RvShowFailCallIv",  "IV_click_settleRewardUI_close", "IV_click_superMultipleUI_close",
    "IV_click_scratchCard", "IV_click_turnplateSystem_close"};
}  // namespace

std::string_view RvFromTypeName(RvFromType t) {
    auto i = static_cast<std::size_t>(t);
    return i < kRvNames.size() ? kRvNames[i] : std::string_view{};
}
std::string_view IvFromTypeName(IvFromType t) {
    auto i = static_cast<std::size_t>(t);
    return i < kIvNames.size() ? kIvNames[i] : std::string_view{};
}
std::optional<RvFromType> ParseRvFromType(std::string_view name) {
    for (std::size_t i = 0; i < kRvNames.size(); ++i)
        if (kRvNames[i] == name) return static_cast<RvFromType>(i);
    return std::nullopt;
}
std::optional<IvFromType> ParseIvFromType(std::string_view name) {
    for (std::size_t i = 0; i < kIvNames.size(); ++i)
        if (kIvNames[i] == name) return static_cast<IvFromType>(i);
    return std::nullopt;
}

AdController& AdController::Get() {
    if (!Instance) {
        GameObject* o = Engine::instance().scene().createObject(kObjectName);
        o->addComponent<AdController>();
        if (!Instance) Instance = o->getComponent<AdController>();
    }
    return *Instance;
}

AdController::AdController() = default;
AdController::~AdController() {
    if (Instance == this) Instance = nullptr;
}
void AdController::awake() {
    if (!Instance) Instance = this;
}
void AdController::onDestroy() {
    if (Instance == this) Instance = nullptr;
}
void AdController::onApplicationPause(bool) {}

void AdController::Init(const std::function<void()>& callback) {
    isShowRvInt = false;
    isBannerReady = false;
    initialized_ = true;
    Debug::Log("AdController >>> Init >>>");
    if (callback) callback();
}
void AdController::InitAds(const std::string&) {
    Init();
}

void AdController::ShowRewardVideoAd(RvFromType t) {
    rv_from = std::string(RvFromTypeName(t));
    Debug::Log("激励没有填充");
    OnRewardAdError(rv_from);
}

void AdController::RequestRewardVideo(RvFromType t, AdHandler onComplete, AdHandler onError,
                                      std::function<void()> onClosedEarly) {
    pending_ = Pending{nextRequestId_++, std::move(onComplete), std::move(onError), std::move(onClosedEarly)};
    ShowRewardVideoAd(t);
}

void AdController::FinishPending(bool completed, const std::string& from) {
    if (!pending_) return;
    Pending p = std::move(*pending_);
    pending_.reset();
    if (completed) {
        if (p.onComplete) p.onComplete(from);
    } else if (p.onError) {
        p.onError(from);
    }
}

void AdController::OnRewardComplete(const std::string& from) {
    onRewardVideoComplete.invoke(from);
    FinishPending(true, from);
}
void AdController::OnRewardAdError(const std::string& from) {
    onRewardVideoError.invoke(from);
    FinishPending(false, from);
    if (from != kRvIvShowFailCallRv) ShowTip(kErrorTip, 2.0f);
}
void AdController::ShowTip(const std::string& term, float seconds) {
    if (ShowTipHook)
        ShowTipHook(term, seconds);
    else
        Debug::Log("Tip: " + term);
}

void AdController::ShowIv(IvFromType from) {
    ShowInterstitial(from, "0");
}
void AdController::ShowInterstitial(IvFromType from, const std::string&) {
    isShowRvInt = false;
    iv_from = std::string(IvFromTypeName(from));
    if (onInterstitialError) onInterstitialError();
}
bool AdController::ShowRvInt(const std::string& from) {
    iv_from = from;
    return false;
}
void AdController::loadInterstitial() {}
void AdController::loadBanner() {}
void AdController::ShowBanner() {}
void AdController::HideBanner() {}
bool AdController::IsRewardedVideoReady() const {
    return false;
}
bool AdController::IsInterstitialVideoReady() const {
    return false;
}
void AdController::AdClickEvent(const std::string&) {}
void AdController::SendAttributionEvent(const std::string&) {}

bool AdController::IsTallScreen(Vec2 s) {
    return s.x > 0 && s.y / s.x > 2.0f;
}
bool AdController::GameBannerAllowed(bool) {
    return false;
}
void AdController::ShowGameBanner(bool) {}
void AdController::HideGameBanner() {}
void AdController::ShowPopBanner() {}
void AdController::HidePopBanner(bool) {}
void AdController::ShowInHouseBanner() {}
void AdController::HideInHouseBanner() {}
bool AdController::IsInHouseBannerShown() const {
    return false;
}
GameObject* AdController::inHouseBanner() {
    return inHouseBanner_.get();
}

std::string AdController::AdFormatOf(std::string_view adUnit) {
    if (adUnit == "banner") return "BANNER";
    if (adUnit == "interstitial") return "INTER";
    if (adUnit == "rewarded_video") return "REWARDED";
    return std::string(adUnit);
}

}  // namespace corvel
