#include "online/InteractiveAdManager.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/Tweens.h"
#include "engine/UiBuild.h"
#include "names/EventLogKey.h"
#include "names/EventNames.h"
#include "online/DataManager.h"
#include "online/RewardGiftSDK.h"
#include "player/StoredRanges.h"
#include "player/UserData.h"
#include "ports/Credit.h"
#include "ports/Feedback.h"
#include "ports/Rewards.h"
#include "ports/Shell.h"
#include "sdk/AdMediation.h"
#include "services/KeyValueStore.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"
#include "util/UrlOpenerPort.h"

namespace corvel {

using nlohmann::json;

namespace {

const char* SlotName(InteractiveSlot s) {
    switch (s) {
        case InteractiveSlot::SmallIcon:
            return "smallIcon";
        case InteractiveSlot::BigIcon:
            return "bigIcon";
        case InteractiveSlot::Banner:
            return "banner";
    }
    return "";
}

const char* SlotCounter(InteractiveSlot s) {
    switch (s) {
        case InteractiveSlot::SmallIcon:
            return "OpenFromSmallIconCount";
        case InteractiveSlot::BigIcon:
            return "OpenFromBigIconCount";
        case InteractiveSlot::Banner:
            return "OpenFromBannerCount";
    }
    return "";
}

void Track(const json& props) {
    ports::Analytics().TrackEvent(EventLogKey::Okspin, props);
}

}  // namespace

InteractiveAdManager& InteractiveAdManager::ins() {
    static GameValue<InteractiveAdManager> manager;
    return manager.get();
}

void InteractiveAdManager::Reset() {
    *this = InteractiveAdManager();
}

std::string InteractiveAdManager::FillPlaceholders(const std::string& link,
                                                   const std::string& advertisingId) {
    auto replaceAll = [](std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so an id that itself contains the
        // placeholder is not expanded again and the loop ends.
        for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
            s.replace(p, from.size(), to);
        return s;
    };
    // Just one kind of placeholder is filled per link: with id "X", "a={gaid}&b={did}" becomes
    // "a=X&b={did}", while "b={did}" becomes "b=X".
    if (link.find("{gaid}") != std::string::npos) return replaceAll(link, "{gaid}", advertisingId);
    return replaceAll(link, "{did}", advertisingId);
}

bool InteractiveAdManager::Init() {
    // Flags and link maps are cleared before any early return, so after a failed Init the slots
    // have nothing to open, even if an earlier Init had succeeded.
    hasInit = hasInitSmallIcon = hasInitBigIcon = hasInitBanner = false;
    smallIconUrlDic.clear();
    bigIconUrlDic.clear();
    bannerUrlDic.clear();
    const std::string redirect = DataManager::OkSpinRedirectUrl();
    if (!DataManager::OkSpinOpen() || redirect.empty()) return false;
    // Covers both texts. A syntax error, an entry that is not an object or a field of the wrong
    // type throws json::exception, so one bad entry rejects the whole configuration. The link maps
    // are built after this block and therefore stay empty on failure.
    try {
        adUrlDic.clear();
        const json r = json::parse(redirect);
        for (const auto& [key, v] : r.items()) {
            OkspinRedirect e;
            // A missing field becomes an empty string, which the length test further down treats
            // as no link for that slot.
            e.big_icon_redirect = v.value("big_icon_redirect", "");
            e.small_icon_redirect = v.value("small_icon_redirect", "");
            e.banner_redirect = v.value("banner_redirect", "");
            e.inset_redirect = v.value("inset_redirect", "");
            adUrlDic[key] = e;
        }
        spinConfigV2s.clear();
        const std::string weights = DataManager::OkSpinOpenConfigV2();
        if (!weights.empty())
            for (const auto& w : json::parse(weights))
                spinConfigV2s.push_back({w.value("c", false), w.value("k", ""), w.value("v", 0)});
    } catch (const json::exception& e) {
        Debug::LogWarning(std::string("interactive ads: bad configuration: ") + e.what());
        return false;
    }
    // The sum is the upper end of the draw: weights 30 and 70 give 100. With no weights the range
    // is 100 too, but the draw then has no effect, since GetNextAdPlatform(int) answers "0" for an
    // empty list.
    allShowRate = 0;
    for (const auto& w : spinConfigV2s) allShowRate += w.v;
    if (spinConfigV2s.empty()) allShowRate = 100;
    const std::string gaid = DataManager::GoogleAdId();
    for (const auto& [key, e] : adUrlDic) {
        if (e.small_icon_redirect.size() > 8)
            smallIconUrlDic[key] = FillPlaceholders(e.small_icon_redirect, gaid);
        if (e.big_icon_redirect.size() > 8) bigIconUrlDic[key] = FillPlaceholders(e.big_icon_redirect, gaid);
        if (e.banner_redirect.size() > 8) bannerUrlDic[key] = FillPlaceholders(e.banner_redirect, gaid);
    }
    hasInitSmallIcon = !smallIconUrlDic.empty();
    hasInitBigIcon = !bigIconUrlDic.empty();
    hasInitBanner = !bannerUrlDic.empty();
    // Set even when all three maps came out empty, so whether a slot can open is told by its own
    // flag, not by hasInit.
    hasInit = true;
    return true;
}

void InteractiveAdManager::SendInteractive_qualified() {
    Track({{"Interactive_qualified", "1"}});
}

// Walks the running total and returns the first vendor whose total reaches r. With weights 30 and
// 70, r = 30 gives the first vendor (30 >= 30) and r = 31 the second (100 >= 31).
std::string InteractiveAdManager::GetNextAdPlatform(int r) const {
    int sum = 0;
    for (const auto& w : spinConfigV2s) {
        sum += w.v;
        if (sum >= r) return w.k;
    }
    // Reached when r is above the sum of the weights or when there are no weights. Open copes with
    // a "0" that matches no vendor by taking the first link of the slot.
    return spinConfigV2s.empty() ? "0" : spinConfigV2s.front().k;
}

std::string InteractiveAdManager::GetNextAdPlatform() const {
    return GetNextAdPlatform(Platform::instance().rng().rangeInt(0, allShowRate));
}

void InteractiveAdManager::Open(InteractiveSlot slot) {
    const auto& links = slot == InteractiveSlot::SmallIcon ? smallIconUrlDic
                        : slot == InteractiveSlot::BigIcon ? bigIconUrlDic
                                                           : bannerUrlDic;
    if (links.empty()) return;
    const auto it = links.find(GetNextAdPlatform());
    // The weights and the links are separate lists, so the drawn vendor may have no link for this
    // slot. The first entry in key order then stands in, which exists because an empty map has
    // already returned.
    const std::string& link = it != links.end() ? it->second : links.begin()->second;
    Promotion::Show(link);
    auto& kv = KeyValueStore::shared();
    // Counts taps, not opened pages: Promotion::Show reports no result, so a link that failed to
    // open is counted as well. The event carries the raised total, so the first tap sends 1.
    kv.setInt(SlotCounter(slot), kv.getInt(SlotCounter(slot), 0) + 1);
    const int total = kv.getInt("TotalOpenOkspinTimes", 0) + 1;
    kv.setInt("TotalOpenOkspinTimes", total);
    Track(
        {{"Interactive_icon_type", SlotName(slot)}, {"Interactive_open", total}, {"Interactive_from", link}});
}

void InteractiveAdManager::ShowSmallIcon(GameObject& parent, float width, float height) {
    if (!hasInitSmallIcon) return;
    // Builds the button once; later calls find a child and keep the first button with its first
    // size. The display event below is still sent on each call.
    if (parent.childCount() == 0) {
        Button* b = UiBuild::AddButton(parent, "InteractiveSmallIcon", "btn_purple", {0, 0}, {width, height});
        UiBuild::AddText(b->gameObject(), "Text", "Play", 40, {0, 0}, {width, height});
        b->onClick.add([] { InteractiveAdManager::ins().OpenFromSmallIcon(); });
    }
    Track({{"Interactive_icon_imp", "1"}, {"Interactive_from", "smallIcon"}});
}

// ---------------------------------------------------------------- offerwall

void OfferwallManager::InitOfferwall() {
    // A second start (a new scene on the same network) silences the first one's listeners, so
    // a credit is paid once.
    static thread_local std::shared_ptr<int> current;
    // Replacing the token drops its only strong reference, so the weak pointers held by listeners
    // of an earlier call expire. Those listeners stay registered but return without doing
    // anything.
    current = std::make_shared<int>(0);
    std::weak_ptr<int> live = current;
    // Wraps a listener so that it first checks the token. Each listener added below has to go
    // through this wrapper, or it would keep firing after the next InitOfferwall.
    auto on = [live](auto fn) {
        return [live, fn](auto&&... args) {
            if (!live.expired()) fn(args...);
        };
    };
    AdMediation& net = AdMediation::instance();
    net.onOfferwallAdCredited.add(on([](int credits, int total) {
        OnOfferwallAdCredited(
            {{"credits", std::to_string(credits)}, {"totalCredits", std::to_string(total)}});
    }));
    // Closing asks for the credits, which come back through the same report.
    net.onOfferwallClosed.add(on([] { AdMediation::instance().getOfferwallCredits(); }));
    net.onOfferwallOpened.add(on([] { Debug::Log("offerwall opened"); }));
    net.onOfferwallShowFailed.add(
        on([](const AdError& e) { Debug::Log("offerwall show failed: " + e.description); }));
    net.onOfferwallGetCreditsFailed.add(
        on([](const AdError& e) { Debug::Log("offerwall credits failed: " + e.description); }));
    net.onOfferwallAvailable.add(on([](bool available) {
        Debug::Log(std::string("offerwall available: ") + (available ? "yes" : "no"));
    }));
    Debug::Log("初始化积分墙完成");
}

void OfferwallManager::ShowOfferwall() {
    AdMediation& net = AdMediation::instance();
    if (net.isOfferwallAvailable())
        net.showOfferwall("Coin");
    else
        ports::Shell().ShowTipTerm("OfferwallError", 3.f);
}

void OfferwallManager::OnOfferwallAdCredited(const std::map<std::string, std::string>& info) {
    auto get = [&info](const char* k) {
        auto it = info.find(k);
        return it == info.end() ? std::string() : it->second;
    };
    Debug::Log("获取到积分信息, current credits = " + get("credits") +
               " ;totalCredits =" + get("totalCredits"));
    float credits = 0;
    try {
        std::size_t used = 0;
        credits = std::stof(get("credits"), &used);
        if (used != get("credits").size()) throw std::invalid_argument("trailing text");
    } catch (const std::exception& e) {
        Debug::LogError(std::string("OfferwallAdCreditedEvent:") + e.what());
        return;
    }
    if (!(credits > 0)) return;
    // The credit fills the balance up to the coin cap (what is past it is not asked for), held
    // within range before the float is narrowed.
    const long long room = std::max(0LL, 990000LL - UserData::Coin());
    const int coins =
        static_cast<int>(std::min(static_cast<double>(room), static_cast<double>(std::floor(credits))));
    RewardGrant offerwall{"Offerwall"};
    offerwall.payout.coins = coins;
    offerwall.counterDelay = 0.f;
    // The offerwall's own tally lands with the coins it counts.
    offerwall.marks = [coins] {
        UserData::OfferwallAddCoin(SaturatingAdd(UserData::OfferwallAddCoin(), coins));
        return true;
    };
    offerwall.event = EventLogKey::Offwall;
    offerwall.eventProperties = {{"offwallStep", "Offwall_credited"},
                                 {"coins", coins},
                                 {"credits", get("credits")},
                                 {"totalCredits", get("totalCredits")}};
    if (!ports::Credit().Grant(offerwall)) return;
    ports::Header().RefreshCoinCashOut();
}

// ---------------------------------------------------------------- promotion

std::string Promotion::PromotionUrl() {
    // The page lives with the operations server and knows the game by the operations key.
    return ServiceUrls::shared().operations + kPagePath +
           "?app_key=" + WebClient::UrlEncode(RewardGiftSDK::kAppKey) +
           "&version=" + WebClient::UrlEncode(Platform::instance().app().version) +
           "&android_id=" + WebClient::UrlEncode(DataManager::UID()) +
           "&advertising_id=" + WebClient::UrlEncode(DataManager::GoogleAdId());
}

void Promotion::Show() {
    Show(PromotionUrl());
    auto& kv = KeyValueStore::shared();
    const int clicks = kv.getInt("PromotionClickCount", 0);
    ports::Analytics().TrackEvent(EventName::InteractivePage, json{{"click", clicks}});
    kv.setInt("PromotionClickCount", clicks + 1);
}

void Promotion::Show(const std::string& url) {
    // A refused link is only logged; callers learn nothing of it and go on with their counters and
    // events.
    if (!UrlOpenerPort::Get().open(url)) Debug::LogWarning("promotion: not opened: " + url);
}

void Promotion::ShowBannerUrl() {
    Show(ServiceUrls::shared().operations + kGamesPagePath + "?channel=50233");
    ports::Analytics().TrackEvent(EventName::BannerOpen, json::object());
}

// ---------------------------------------------------------------- in-house banner

BannerButton* BannerButton::Build(GameObject& banner) {
    auto* b = banner.addComponent<BannerButton>();
    Scene& scene = banner.scene();
    // Clips the icons to the banner's rectangle, so the one sliding away is not drawn outside it.
    if (!banner.getComponent<RectMask>()) banner.addComponent<RectMask>();
    // start takes maxLength from this list, so it has to be filled before start runs.
    b->icons = {"icon_play", "icon_calendar", "icon_wallet"};
    for (const char* name : {"nodeBg", "nodeFg"}) {
        GameObject* n = scene.createObject(name, &banner);
        n->rect().sizeDelta = {130, 130};
        n->addComponent<Image>();
        (std::string(name) == "nodeFg" ? b->nodeFg : b->nodeBg) = n;
    }
    if (auto* button = banner.getComponent<Button>(); !button) banner.addComponent<Button>();
    // An existing Button is reused, but the handler is added on each call, so Build should run
    // once per banner or one tap would open several pages.
    banner.getComponent<Button>()->onClick.add([b] { b->OnClick(); });
    b->btn = &banner;
    b->gioo = banner.find("Label");
    return b;
}

void BannerButton::awake() {
    const auto path = Platform::instance().assetDir() / kAssetFile;
    std::ifstream in(path);
    // Without the file targetUrls stays empty and OnClick uses its built-in package id.
    if (!in) return;
    // Exceptions are switched off here: unreadable text yields a discarded value, which is not an
    // object and so fails the same check as a wrong layout.
    const json j = json::parse(in, nullptr, false);
    if (!j.is_object() || !j.contains("targetUrls") || !j["targetUrls"].is_array()) {
        Debug::LogWarning("banner: " + path.string() + " has no targetUrls list");
        return;
    }
    for (const auto& u : j["targetUrls"])
        if (u.is_string()) targetUrls.push_back(u.get<std::string>());
}

void BannerButton::start() {
    maxLength = static_cast<int>(icons.size());
    // With no icons the range 0 to -1 could not be drawn from, and AnimationStep would have
    // nothing to show.
    if (maxLength == 0) return;
    index_ = Platform::instance().rng().rangeInt(0, maxLength - 1);
    AnimationStep();
}

void BannerButton::AnimationStep() {
    GameObject* fg = nodeFg.get();
    GameObject* bg = nodeBg.get();
    if (!ports::Operations().IsRewardClosed()) {
        // Cash features open: the plain games banner instead of the icons.
        if (fg) fg->setActive(false);
        if (bg) bg->setActive(false);
        if (gioo) gioo->setActive(true);
        // Nothing is scheduled on this path, so the slideshow stays stopped until AnimationStep is
        // called again.
        return;
    }
    if (gioo) gioo->setActive(false);
    if (!fg || !bg || maxLength == 0) return;
    fg->setActive(true);
    bg->setActive(true);
    // The back icon of one step becomes the front icon of the next, so resetting the positions
    // causes no visible jump. With 3 icons and index_ = 2, the front is 2 and the back (2 + 1) % 3
    // = 0; the next step starts with 0 in front.
    frontIcon_ = index_;
    index_ = (index_ + 1) % maxLength;
    backIcon_ = index_;
    fg->getComponent<Image>()->sprite = icons[static_cast<std::size_t>(frontIcon_)];
    bg->getComponent<Image>()->sprite = icons[static_cast<std::size_t>(backIcon_)];
    // Drops a sequence still pending on this node, so an extra call restarts the cycle instead of
    // running two at once. It relies on setTarget(fg) below.
    Tweens::kill(*fg);
    fg->setAnchoredPosition({0, 0});
    bg->setAnchoredPosition({0, 0});
    bg->setAsFirstSibling();
    auto seq = Tweens::sequence();
    seq->appendInterval(10.f);
    // The slide of 150 is more than the icon's height of 130, so the front icon fully uncovers the
    // one behind it before the callback swaps them.
    seq->append(Tweens::moveAnchored(*fg, {0, 150}, 0.8f));
    seq->appendCallback([this] { AnimationStep(); });
    seq->setTarget(fg);
}

void BannerButton::OnClick() {
    const std::string package = targetUrls.empty()
                                    ? std::string("com.corvel.game")
                                    : targetUrls[static_cast<std::size_t>(Platform::instance().rng().rangeInt(
                                          0, static_cast<int>(targetUrls.size()) - 1))];
    UrlOpenerPort::Get().open(StorePageUrl(package));
}

// ---------------------------------------------------------------- promotion button

PromotionEnter* PromotionEnter::Build(GameObject& parent, Vec2 at) {
    Button* b = UiBuild::AddButton(parent, kObjectName, "btn_purple", at, {150, 150});
    UiBuild::AddText(b->gameObject(), "Text", "Promo", 36, {0, 0}, {150, 150});
    auto* enter = b->gameObject().addComponent<PromotionEnter>();
    b->onClick.add([] { Promotion::Show(); });
    b->gameObject().setActive(false);
    parent.addComponent<PromotionEnterWatcher>()->enter = &b->gameObject();
    return enter;
}

void PromotionEnter::Refresh() {
    // Shown only while the operations server's promotion switch is open for this player.
    const bool open = RewardGiftSDK::Instance().IsPromotionOpen();
    if (gameObject().activeSelf() != open) gameObject().setActive(open);
}

void PromotionEnterWatcher::update(float) {
    const double now = Engine::instance().time().unscaledTime();
    if (now < nextCheck_) return;
    nextCheck_ = now + 1.0;
    if (PromotionEnter* e = enter.get() ? enter->getComponent<PromotionEnter>() : nullptr) e->Refresh();
}

}  // namespace corvel
