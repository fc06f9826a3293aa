/*
 * Runs the ads: it loads and shows them through the mediation network, answers whoever asked, and
 * reports each step to analytics. One rewarded request at a time waits in pending_; network events
 * arrive through the subscriptions and end it by way of OnRewardComplete or OnRewardAdError. An
 * interstitial may stand in for a rewarded video, and isShowRvInt then sends its closing or
 * failure to the rewarded request instead of the interstitial callbacks. rvAdInfo and intAdInfo
 * hold what was last reported ready and are cleared when that ad is used.
 */
#include "online/AdController.h"

#include <array>
#include <exception>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SharedInstance.h"
#include "online/InteractiveAdManager.h"
#include "online/SdkManager.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Ads.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "sdk/Attribution.h"
#include "util/Math.h"

namespace corvel {

namespace {

// Indexed by the value of IvFromType, so the order must follow the enum: IV_click_scratchCard is 6
// and sits at index 6. A new value needs its name at the same place and a larger size.
constexpr std::array<std::string_view, 8> kIvNames = {
    "IV_click_restart",     "IV_click_giftBoxDialog_close",  "IV_click_bigWinDialog_close",
    "IV_RvShowFailCallIv",  "IV_click_settleRewardUI_close", "IV_click_superMultipleUI_close",
    "IV_click_scratchCard", "IV_click_turnplateSystem_close"};

// For log lines only: a stream prints six significant digits by default, so 0.0123456789 comes out
// as 0.0123457. "null" keeps a missing revenue apart from a revenue of 0.
std::string text(const std::optional<double>& v) {
    if (!v) return "null";
    std::ostringstream s;
    s << *v;
    return s.str();
}

// Looked up on each use rather than stored, since the instance can be replaced while this
// controller lives.
AdMediation& network() {
    return AdMediation::instance();
}

}  // namespace

std::string_view IvFromTypeName(IvFromType t) {
    // A negative value turns into a huge unsigned one, so the single upper check below covers both
    // ends; out of range gives an empty view.
    auto i = static_cast<std::size_t>(t);
    return i < kIvNames.size() ? kIvNames[i] : std::string_view{};
}

std::optional<RvFromType> ParseRvFromType(std::string_view name) {
    // Counts from 0 to the last enumerator, so the values must stay without gaps, and one added
    // after RV_frag_bubble is not found until this bound moves. The match is exact, including
    // case.
    for (int i = 0; i <= static_cast<int>(RvFromType::RV_frag_bubble); ++i)
        if (RvFromTypeName(static_cast<RvFromType>(i)) == name) return static_cast<RvFromType>(i);
    return std::nullopt;
}

std::optional<IvFromType> ParseIvFromType(std::string_view name) {
    for (std::size_t i = 0; i < kIvNames.size(); ++i)
        if (kIvNames[i] == name) return static_cast<IvFromType>(i);
    return std::nullopt;
}

// ---------------------------------------------------------------- life

AdController& AdController::Get() {
    if (!Instance) {
        GameObject* o = Engine::instance().scene().createObject(kObjectName);
        o->addComponent<AdController>();
        // awake() claims Instance; this covers the case where it has not done so by the time
        // addComponent returns.
        if (!Instance) Instance = o->getComponent<AdController>();
    }
    return *Instance;
}

AdController::AdController() = default;

AdController::~AdController() {
    ReleaseSharedInstance(Instance, this);
}

void AdController::awake() {
    ClaimSharedInstance(Instance, this, SecondInstance::Destroy);
}

void AdController::onDestroy() {
    // The signal handlers and the reload timer capture this as a raw pointer, so both must be gone
    // before the object is.
    Unsubscribe();
    auto& timers = Engine::instance().timers();
    if (reloadTimer_) timers.Cancel(reloadTimer_);
    reloadTimer_ = 0;
    ReleaseSharedInstance(Instance, this);
}

void AdController::onApplicationPause(bool paused) {
    network().onApplicationPause(paused);
}

void AdController::Init(const std::function<void()>& callback) {
    isShowRvInt = false;
    isBannerReady = false;
    // Does nothing when already subscribed to the same network, so a repeated Init does not double
    // the handlers.
    Subscribe();
    initialized_ = true;
    Debug::Log("AdController >>> Init >>>");
    if (callback) callback();
}

// A coroutine's parameters live in its frame (a lambda's captures would not).
Task AdController::FirstLoads(AdController* self) {
    co_await WaitUntil([] { return ports::Shell().LoadingClosed(); });
    self->loadInterstitial();
    self->loadBanner();
}

void AdController::InitAds(const std::string& appKey) {
    network().init(appKey);
    network().shouldTrackNetworkState(true);
    Init(nullptr);
    // One waiter is enough: a second InitAds sets up the network again but does not queue another
    // pair of first loads.
    if (bannerWaiter_) return;
    // First interstitial and banner once the loading screen has closed.
    bannerWaiter_ = Engine::instance().startCoroutine(&gameObject(), FirstLoads(this));
}

void AdController::Subscribe() {
    AdMediation& m = network();
    // Subscribing twice to one network would run each handler twice and, for instance, count one
    // reward as two. A different network gets past this check and the old subscriptions are
    // dropped first.
    if (subscribedTo_ == &m) return;
    Unsubscribe();
    subscribedTo_ = &m;
    // The stored remover refers to the signal itself, which belongs to the network. It may run
    // only while that network exists, which is what Unsubscribe checks.
    auto keep = [this](auto& signal, auto fn) {
        const int id = signal.add(std::move(fn));
        unsubscribe_.push_back([&signal, id] { signal.remove(id); });
    };
    keep(m.onRewardedVideoAvailable, [this](const AdInfo& i) { OnRewardedVideoAvailable(i); });
    keep(m.onInterstitialReadyWithInfo, [this](const AdInfo& i) { OnInterstitialReadyWithInfo(i); });
    keep(m.onRewardedVideoOpened, [this](const AdInfo&) { OnRewardedVideoOpened(); });
    keep(m.onRewardedVideoStarted, [this] { OnRewardedVideoStarted(); });
    keep(m.onRewardedVideoEnded, [this] { OnRewardedVideoEnded(); });
    keep(m.onRewardedVideoClosed, [this](const AdInfo&) { OnRewardedVideoClosed(); });
    keep(m.onRewardedVideoRewarded,
         [this](const AdPlacement& p, const AdInfo&) { OnRewardedVideoRewarded(p); });
    keep(m.onRewardedVideoShowFailed, [this](const AdError& e) { OnRewardedVideoShowFailed(e); });
    keep(m.onRewardedVideoClicked, [this](const AdPlacement&) { OnRewardedVideoClicked(); });
    // Separate from onInterstitialReadyWithInfo above: that one stores the info used to choose an
    // ad, this one only reports to analytics.
    keep(m.onInterstitialReady, [this] { OnInterstitialReady(); });
    keep(m.onInterstitialLoadFailed, [this](const AdError& e) { OnInterstitialLoadFailed(e); });
    keep(m.onInterstitialOpened, [this](const AdInfo&) { OnInterstitialOpened(); });
    keep(m.onInterstitialShowSucceeded, [this](const AdInfo&) { OnInterstitialShowSucceeded(); });
    keep(m.onInterstitialShowFailed, [this](const AdError& e) { OnInterstitialShowFailed(e); });
    keep(m.onInterstitialClicked, [this](const AdInfo&) { OnInterstitialClicked(); });
    keep(m.onInterstitialClosed, [this](const AdInfo&) { OnInterstitialClosed(); });
    keep(m.onBannerLoaded, [this](const AdInfo&) { OnBannerLoaded(); });
    keep(m.onImpressionDataReady, [this](const ImpressionData* d) { OnImpressionDataReady(d); });
}

void AdController::Unsubscribe() {
    // The network may have been replaced (tests); its signals are gone with it then.
    if (subscribedTo_ && subscribedTo_ == AdMediation::existing())
        for (auto& u : unsubscribe_) u();
    unsubscribe_.clear();
    subscribedTo_ = nullptr;
}

// ---------------------------------------------------------------- analytics

void AdController::Track(const std::string& from, bool withFrom, std::optional<bool> isReady,
                         const char* type, const char* step, std::optional<int> errorCode) {
    // Optional parts are left out rather than sent as null, so isReady appears on "call" steps and
    // errorCode on failures. A ready restart interstitial sends from "IV_click_restart", isReady
    // true, type "isv", step "call"; its later network events carry the type "iv" instead.
    nlohmann::json p = nlohmann::json::object();
    if (withFrom) p["from"] = from;
    if (isReady) p["isReady"] = *isReady;
    p["type"] = type;
    p["step"] = step;
    if (errorCode) p["errorCode"] = *errorCode;
    SdkManager::TaEventLog("ZevrinTrack", p);
}

void AdController::AdClickEvent(const std::string& value) {
    Debug::Log("AdClickEvent: " + value);
    // value reaches only the log and the event name is fixed; in SendAttributionEvent value is the
    // event name.
    Attribution::instance().sendEvent("ad click user", {{"ad click", "user"}});
}

void AdController::SendAttributionEvent(const std::string& value) {
    Attribution::instance().sendEvent(value, {{"ad click", "user"}});
}

// ---------------------------------------------------------------- rewarded requests

void AdController::RequestRewardVideo(RvFromType rvFromType, AdHandler onComplete, AdHandler onError,
                                      std::function<void()> onClosedEarly) {
    // The empty stillWanted means a reward that comes after an early close is still paid.
    RequestRewardVideo(rvFromType, std::move(onComplete), std::move(onError), std::move(onClosedEarly), {});
}

void AdController::RequestRewardVideo(RvFromType rvFromType, AdHandler onComplete, AdHandler onError,
                                      std::function<void()> onClosedEarly,
                                      std::function<bool()> stillWanted) {
    if (pending_) {
        // A new request replaces one that never got an answer; the old one is over (a reward
        // reported from now on belongs to the new one).
        Debug::LogWarning("AdController: a rewarded request replaces an unanswered one (" + rv_from + ")");
        // Moved out and cleared before the callback, so code run by it does not find the old
        // request still waiting.
        Pending old = std::move(*pending_);
        pending_.reset();
        // The replaced requester hears that its video is over, unless an early close already told
        // it. Its onError is not called.
        if (old.onClosedEarly && !old.closedEarly) old.onClosedEarly();
    }
    pending_ = Pending{nextRequestId_++, std::move(onComplete), std::move(onError), std::move(onClosedEarly),
                       std::move(stillWanted)};
    // pending_ must be filled before this call: with no video ready, the error answer comes from
    // inside it.
    ShowRewardVideoAd(rvFromType);
}

void AdController::RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError) {
    RequestRewardedVideo(from, std::move(onComplete), std::move(onError), {});
}

void AdController::RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                        std::function<bool()> stillWanted) {
    RequestRewardVideo(from, std::move(onComplete), std::move(onError), nullptr, std::move(stillWanted));
}

void AdController::RequestRewardedVideo(RvFromType from, Handler onComplete, Handler onError,
                                        std::function<bool()> stillWanted, std::function<void()> onClosed) {
    // The two callbacks swap places here: RequestRewardVideo takes the closing one before
    // stillWanted. Despite its name, onClosed runs for an early close or a replacement, not after
    // a rewarded video.
    RequestRewardVideo(from, std::move(onComplete), std::move(onError), std::move(onClosed),
                       std::move(stillWanted));
}

void AdController::ShowRewardVideoAd(RvFromType t) {
    ++requestSerial_;
    // OnRewardAdError raises errorDepth_ before it calls handlers. Say depth is 4 and no video is
    // ready: the count becomes 5, a handler throws, and the catch below sees 5 against 4 and does
    // not report the error again.
    const int depth = errorDepth_;
    try {
        rv_from = std::string(RvFromTypeName(t));
        // The interstitial stands in when no rewarded info is known or when it earns at least as
        // much: 0.02 against 0.02 picks it, 0.01 against 0.02 does not. If rewarded info is there
        // and either revenue is missing, the rewarded video stays.
        const bool substitute = intAdInfo && (!rvAdInfo || (rvAdInfo->revenue && intAdInfo->revenue &&
                                                            *intAdInfo->revenue >= *rvAdInfo->revenue));
        if (substitute) {
            if (rvAdInfo)
                Debug::Log("--On IntRevenue:" + text(intAdInfo->revenue) +
                           "   rvRevenue:" + text(rvAdInfo->revenue));
            // On true the answer comes later, from OnInterstitialClosed or
            // OnInterstitialShowFailed.
            if (ShowRvInt(kRvInt)) return;
            // The interstitial reported ready earlier but is gone now: the request goes on as a
            // rewarded one rather than ending without an answer.
            Debug::Log("AdController: the standing-in interstitial is gone; trying the rewarded video");
        }
        ShowRewardedPath();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("AdController: rewarded request failed: ") + e.what());
        // Once per request: an error handler that throws must not be called again.
        if (errorDepth_ == depth) OnRewardAdError(rv_from);
    }
}

void AdController::ShowRewardedPath() {
    // Asked once, so the reported isReady and the branch taken cannot disagree.
    const bool ready = network().isRewardedVideoAvailable();
    Track(rv_from, true, ready, "rv", "call");
    if (ready) {
        network().showRewardedVideo(rv_from);
    } else {
        Debug::Log("激励没有填充");
        OnRewardAdError(rv_from);
    }
    // Sent after either branch, so it counts attempts and not videos shown.
    AdClickEvent("RewardVideoAd");
}

void AdController::FinishPending(bool completed, const std::string& from) {
    if (!pending_) return;
    // Taken out before the handler runs, so a handler may start a new request without this call
    // wiping it. It also means a request is answered once: a second answer finds nothing waiting.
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
    // Raised before any handler runs, so the mark is there even if one of them throws.
    ++errorDepth_;
    onRewardVideoError.invoke(from);
    FinishPending(false, from);
    // Requests from this one source fail without a tip; the requester still gets its error.
    if (from != kRvIvShowFailCallRv) ShowTip(kErrorTip, 2.0f);
}

void AdController::ShowTip(const std::string& term, float seconds) {
    ports::Shell().ShowTipTerm(term, seconds);
}

// ---------------------------------------------------------------- interstitials

void AdController::ShowIv(IvFromType from) {
    ShowInterstitial(from, "0");
}

void AdController::ShowInterstitial(IvFromType from, const std::string& adUnitId) {
    isShowRvInt = false;
    iv_from = std::string(IvFromTypeName(from));
    Debug::Log("显示插屏广告 >>> unitid=" + adUnitId + ", from=" + iv_from);
    if (ports::DebugConsole().SkipAd()) {
        // Takes the normal closing path with no ad shown, so the game flow waiting on
        // onInterstitialClose goes on.
        OnInterstitialClosed();
        ShowTip("Skip Show Iv", 3.0f);
    } else {
        const bool ready = network().isInterstitialReady();
        Track(iv_from, true, ready, "isv", "call");
        if (ready) {
            intAdInfo.reset();
            network().showInterstitial(iv_from);
        } else if (onInterstitialError) {
            onInterstitialError();
        }
    }
    AdClickEvent("InterstitialVideoAd");
}

bool AdController::ShowRvInt(const std::string& from) {
    iv_from = from;
    Debug::Log("竞价显示插屏广告 >>> from=" + from);
    const bool ready = network().isInterstitialReady();
    Track(from, true, ready, "isv", "call");
    AdClickEvent("InterstitialVideoAd");
    // Nobody has been answered at this point, so on false the caller has to carry the request on.
    if (!ready) return false;
    // Set before the show, so events that arrive during the call already go to the rewarded
    // request.
    isShowRvInt = true;
    intAdInfo.reset();
    network().showInterstitial(iv_from);
    return true;
}

void AdController::loadInterstitial() {
    if (network().isInterstitialReady()) {
        Debug::Log("插页广告已加载完成，等待展示插页广告");
        return;
    }
    Debug::Log("插页广告未加载完成，开始加载插页广告");
    // No interstitial is ready, so the old info describes nothing; OnInterstitialReadyWithInfo
    // fills it again.
    intAdInfo.reset();
    network().loadInterstitial();
}

bool AdController::IsRewardedVideoReady() const {
    return network().isRewardedVideoAvailable();
}
bool AdController::IsInterstitialVideoReady() const {
    return network().isInterstitialReady();
}

// ---------------------------------------------------------------- banners

void AdController::loadBanner() {
    // A load hides the banner; one the game asked for before the load shows again.
    const bool wanted = bannerShown_;
    network().loadBanner();
    // This clears bannerShown_, which is why the wish was saved first.
    HideBanner();
    if (wanted) ShowBanner();
}

void AdController::ShowBanner() {
    network().displayBanner();
    // Records that the game wants a banner, not that one has loaded; isBannerReady tells that.
    bannerShown_ = true;
}

void AdController::HideBanner() {
    network().hideBanner();
    bannerShown_ = false;
}

GameObject* AdController::inHouseBanner() {
    // Built on first use and again if the earlier object is gone.
    if (GameObject* o = inHouseBanner_.get()) return o;
    Scene& scene = Engine::instance().scene();
    GameObject* o = scene.createObject(kInHouseBannerName);
    auto& r = o->rect();
    // Anchors and pivot share the point {0.5, 0}, so at position {0, 0} the banner is centred on
    // the parent's edge, 480 of its 960 units to each side.
    r.anchorMin = r.anchorMax = {0.5f, 0};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, 0};
    o->setSize({960, 150});
    auto* img = o->addComponent<Image>();
    img->color = Color{0.98f, 0.85f, 0.35f, 1.f};
    GameObject* label = scene.createObject("Label", o);
    label->setSize({900, 120});
    auto* t = label->addComponent<Text>();
    t->text = "Corvel Games";
    t->fontSize = t->maxSize = 36;
    t->color = Color{0.25f, 0.15f, 0.05f, 1.f};
    // The maker's other apps slide by on it while the cash features are closed.
    BannerButton::Build(*o);
    o->setActive(false);
    inHouseBanner_ = o;
    return o;
}

void AdController::ShowInHouseBanner() {
    // Shown whatever the reward gate says: the gate only picks what the banner carries.
    GameObject* o = inHouseBanner();
    o->setActive(true);
    o->setAsLastSibling();
    // Comes after the banner's own move, as the last call wins: the network's overlay ends up
    // after the banner among siblings.
    if (GameObject* overlay = network().overlay()) overlay->setAsLastSibling();
}

void AdController::HideInHouseBanner() {
    // Reads the handle and not inHouseBanner(), so hiding a banner that was never made does not
    // build one.
    if (GameObject* o = inHouseBanner_.get()) o->setActive(false);
}

bool AdController::IsInHouseBannerShown() const {
    GameObject* o = inHouseBanner_.get();
    return o && o->activeSelf();
}

// ---------------------------------------------------------------- the network's events

void AdController::OnRewardedVideoAvailable(const AdInfo& info) {
    Debug::Log("--OnRvAdReady---");
    rvAdInfo = info;
}

void AdController::OnInterstitialReadyWithInfo(const AdInfo& info) {
    Debug::Log("--OnIntAdReady---");
    intAdInfo = info;
}

void AdController::OnRewardedVideoOpened() {
    // The video is in use now, so its info no longer counts when ads are compared, and the reward
    // flag starts fresh for this show.
    rvAdInfo.reset();
    rvRewardedThisShow_ = false;
    Track(rv_from, true, std::nullopt, "rv", "opened");
}

void AdController::OnRewardedVideoStarted() {
    Debug::Log("激励展示成功");
    Track(rv_from, true, std::nullopt, "rv", "started");
}

void AdController::OnRewardedVideoEnded() {
    Track(rv_from, true, std::nullopt, "rv", "ended");
}

void AdController::OnRewardedVideoClosed() {
    Debug::Log("激励隐藏");
    Track(rv_from, true, std::nullopt, "rv", "closed");
    // With the reward already reported there is nobody left to tell. If the reward event comes
    // after the close instead, the code below marks the request and OnRewardedVideoRewarded
    // settles it.
    if (rvRewardedThisShow_) return;
    // Closed before its end: no answer. The request stays open for a reward the network may
    // still report; a requester that asked hears at once that the video left the screen.
    Debug::Log("AdController: rewarded video closed before the end (" + rv_from + ")");
    if (pending_ && !pending_->closedEarly) {
        // Marked before the callback, so a new request made inside it does not notify this
        // requester twice.
        pending_->closedEarly = true;
        // Runs a copy, because the callback may start a request that replaces pending_ and
        // destroys the stored function while it is running.
        if (auto closed = pending_->onClosedEarly) closed();
    }
}

void AdController::OnRewardedVideoRewarded(const AdPlacement& placement) {
    rvRewardedThisShow_ = true;
    Debug::Log("激励完成:【" + placement.rewardName + "】" + std::to_string(placement.rewardAmount));
    Track(rv_from, true, std::nullopt, "rv", "complete");
    // The video was watched to its end whoever still waits for it: it counts, and the network
    // hears of it, before any requester is paid.
    SendAttributionEvent("RV");
    UserData::ads_amout(SaturatingAdd(UserData::ads_amout(), 1));
    UserData::rewardvideo_amout(SaturatingAdd(UserData::rewardvideo_amout(), 1));
    SdkManager::TaSetUserProperties(UserDataKey::ads_amout, UserData::ads_amout());
    SdkManager::TaSetUserProperties(UserDataKey::rewardvideo_amout, UserData::rewardvideo_amout());
    // A video closed early pays only a requester that is still there.
    if (pending_ && pending_->closedEarly && pending_->stillWanted && !pending_->stillWanted()) {
        Debug::Log("AdController: a reward came for a request that is gone (" + rv_from + "); not paid");
        pending_.reset();
        return;
    }
    // With no request waiting, shared listeners can still take the reward; it is dropped only when
    // there are none.
    if (!pending_) {
        if (onRewardVideoComplete.size() == 0) {
            Debug::Log("AdController: a reward came for a request that is gone (" + rv_from + "); not paid");
            return;
        }
        onRewardVideoComplete.invoke(rv_from);
    } else {
        OnRewardComplete(rv_from);
    }
}

void AdController::OnRewardedVideoShowFailed(const AdError& error) {
    Debug::Log("激励展示失败:【" + std::to_string(error.code) + "】" + error.description);
    Track(rv_from, true, std::nullopt, "rv", "showFail", error.code);
    OnRewardAdError(rv_from);
}

void AdController::OnRewardedVideoClicked() {
    Track(rv_from, true, std::nullopt, "rv", "clicked");
}

void AdController::OnInterstitialReady() {
    // Loading is not tied to a placement, so from is left out here and in load failures.
    Track("", false, std::nullopt, "iv", "ready");
}

void AdController::OnInterstitialLoadFailed(const AdError& error) {
    Debug::Log("插屏加载失败，重新加载插屏广告:【" + std::to_string(error.code) + "】" + error.description);
    Track("", false, std::nullopt, "iv", "loadFailed", error.code);
    auto& timers = Engine::instance().timers();
    // Keeps at most one retry waiting, however many failures arrive.
    if (reloadTimer_) timers.Cancel(reloadTimer_);
    reloadTimer_ = timers.Register(kInterstitialRetrySeconds, [this] {
        // Cleared first, because this timer has fired: a failure during the load below then
        // registers a new one without cancelling a finished one.
        reloadTimer_ = 0;
        loadInterstitial();
    });
}

void AdController::OnInterstitialOpened() {
    Debug::Log("插屏成功打开");
    Track(iv_from, true, std::nullopt, "iv", "opened");
}

void AdController::OnInterstitialShowSucceeded() {
    Debug::Log("插屏成功展示");
    Track(iv_from, true, std::nullopt, "iv", "showSuccess");
    UserData::ads_amout(SaturatingAdd(UserData::ads_amout(), 1));
    UserData::interstitial_amout(SaturatingAdd(UserData::interstitial_amout(), 1));
    SdkManager::TaSetUserProperties(UserDataKey::ads_amout, UserData::ads_amout());
    SdkManager::TaSetUserProperties(UserDataKey::interstitial_amout, UserData::interstitial_amout());
}

void AdController::OnInterstitialShowFailed(const AdError& error) {
    Debug::Log("插屏展示失败:【" + std::to_string(error.code) + "】" + error.description);
    Track(iv_from, true, std::nullopt, "iv", "showFail", error.code);
    if (isShowRvInt) {
        // Only the handlers: a failed stand-in shows no tip.
        onRewardVideoError.invoke(kIntRv);
        // Answers the request directly instead of through OnRewardAdError, so a new handler added
        // there would not cover this case.
        FinishPending(false, kIntRv);
    } else if (onInterstitialError) {
        onInterstitialError();
    }
}

void AdController::OnInterstitialClicked() {
    Track(iv_from, true, std::nullopt, "iv", "clicked");
}

void AdController::OnInterstitialClosed() {
    SendAttributionEvent("INT");
    Debug::Log("插屏隐藏");
    Track(iv_from, true, std::nullopt, "iv", "closed");
    if (isShowRvInt)
        OnRewardComplete(kIntRv);
    else if (onInterstitialClose)
        onInterstitialClose();
    // Runs after the callbacks to get the next ad in place, and does nothing if one is already
    // ready.
    loadInterstitial();
}

void AdController::OnBannerLoaded() {
    isBannerReady = true;
}

void AdController::OnImpressionDataReady(const ImpressionData* data) {
    if (!data) return;
    // Each inner pair starts with a string, so nlohmann::json builds an object from this list, not
    // an array.
    SdkManager::TaEventLog("ad_revenue", nlohmann::json{{"countryCode", data->country},
                                                        {"revenue", SdkManager::NullableValue(data->revenue)},
                                                        {"networkName", data->adNetwork},
                                                        {"adFormat", AdFormatOf(data->adUnit)},
                                                        {"adUnitId", data->instanceName},
                                                        {"placement", data->placement}});
}

std::string AdController::AdFormatOf(std::string_view adUnit) {
    if (adUnit == "banner") return "BANNER";
    if (adUnit == "interstitial") return "INTER";
    if (adUnit == "rewarded_video") return "REWARDED";
    // An unknown unit goes out unchanged: "native" stays "native", so a new format still shows up
    // in the data.
    return std::string(adUnit);
}

}  // namespace corvel
