/*
 * Simulates a splash-ad network whose delays, failures and fill come from settings and random
 * draws. init() has to succeed before load() will hand out a SplashAd, and that ad's show() builds
 * an overlay of its own in the scene. The overlay's view component calls tick() to run the
 * countdown, until time runs out or a skip leads to close(). Ads read the settings, clock and
 * counters of the per-thread network. Delayed answers go through Later(), tied to the network's
 * generation token, so reset() cancels those still pending.
 */
#include "sdk/SplashNetwork.h"

#include <cmath>
#include <fstream>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Selectable.h"
#include "engine/UiBuild.h"
#include "sdk/SettingsJson.h"

namespace corvel {

using nlohmann::json;

namespace {

// Runs fn after delay seconds of unscaled time unless the network was reset meanwhile.
void Later(const std::shared_ptr<int>& generation, double delay, std::function<void()> fn) {
    // Only a weak reference is kept: a shared one would hold the token alive, and the expiry test
    // below could never stop an old callback.
    std::weak_ptr<int> alive = generation;
    Engine::instance().timers().Register(
        std::max(delay, 0.0),
        [alive, fn = std::move(fn)] {
            if (!alive.expired()) fn();
        },
        false, /*realtime=*/true);
}

bool Draw(double chance) {
    // A chance of 0.25 succeeds on a draw of 0.2 and fails on 0.25 itself.
    return Platform::instance().rng().unit() < chance;
}

// Steps the countdown of the splash it shows.
class SplashAdView : public Component {
  public:
    std::weak_ptr<SplashAd> ad;
    std::function<void()> onTick;
    bool wantsUpdate() const override { return true; }
    void update(float) override {
        if (onTick) onTick();
    }
};

}  // namespace

// ---------------------------------------------------------------- settings

json SplashSettings::toJson() const {
    return json{{"init_seconds", initSeconds},
                {"init_fail_rate", initFailRate},
                {"fill_rate", fillRate},
                {"load_seconds_min", loadSecondsMin},
                {"load_seconds_max", loadSecondsMax},
                {"show_seconds", showSeconds},
                {"show_fail_rate", showFailRate},
                {"version_name", versionName},
                {"version_code", versionCode}};
}

bool SplashSettings::applyJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    // Values are read into a copy and committed at the end, so a bad member leaves the current
    // settings untouched. Members that are absent keep their present value.
    SplashSettings next = *this;
    auto number = [&](const char* key, double& out, double lo, double hi) {
        return ReadSettingNumber(j, key, out, lo, hi, error);
    };
    if (!number("init_seconds", next.initSeconds, 0, 3600) ||
        !number("init_fail_rate", next.initFailRate, 0, 1) || !number("fill_rate", next.fillRate, 0, 1) ||
        !number("load_seconds_min", next.loadSecondsMin, 0, 3600) ||
        !number("load_seconds_max", next.loadSecondsMax, 0, 3600) ||
        !number("show_seconds", next.showSeconds, 0.1, 3600) ||
        !number("show_fail_rate", next.showFailRate, 0, 1))
        return false;
    if (j.contains("version_name")) {
        if (!j["version_name"].is_string()) {
            error = "version_name must be text";
            return false;
        }
        next.versionName = j["version_name"].get<std::string>();
    }
    if (j.contains("version_code")) {
        if (!j["version_code"].is_number_integer()) {
            error = "version_code must be a whole number";
            return false;
        }
        next.versionCode = j["version_code"].get<int>();
    }
    // Runs after both bounds are read, since either may come from the file or from before. A
    // minimum of 5 with a maximum of 2 becomes 5 and 5, so load() never gets a negative span.
    if (next.loadSecondsMax < next.loadSecondsMin) next.loadSecondsMax = next.loadSecondsMin;
    *this = next;
    return true;
}

// ---------------------------------------------------------------- network

SplashNetwork& SplashNetwork::instance() {
    static thread_local SplashNetwork network;
    return network;
}

void SplashNetwork::reset() {
    SplashNetwork& n = instance();
    n.settings_ = {};
    n.initialized_ = n.initializing_ = false;
    n.showing_.reset();
    n.stats_ = {};
    // Replacing the token drops the last owner of the old one, so timers set before the reset find
    // it expired and cannot touch the fresh state.
    n.generation_ = std::make_shared<int>(0);
}

void SplashNetwork::loadSettingsFile() {
    const auto path = Platform::instance().dataDir() / kSettingsFile;
    std::ifstream in(path);
    if (!in) {
        // With no file to read, the current settings are written out as one that can be edited.
        std::ofstream(path) << settings_.toJson().dump(2) << '\n';
        return;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value, which is tested before
    // applyJson() sees it.
    const json j = json::parse(in, nullptr, false);
    std::string error;
    SplashSettings s = settings_;
    if (j.is_discarded() || !s.applyJson(j, error))
        Debug::LogWarning("splash: " + path.string() +
                          " ignored: " + (j.is_discarded() ? "not JSON" : error));
    else
        settings_ = s;
}

double SplashNetwork::now() const {
    return Engine::instance().time().unscaledTime();
}

void SplashNetwork::init(const SplashConfig& config, SplashInitListener* listener) {
    ++stats_.inits;
    if (initializing_ || initialized_) {
        if (initialized_ && listener)
            Later(generation_, 0, [listener] { listener->OnSplashSdkInitialized(); });
        return;
    }
    initializing_ = true;
    Debug::Log("splash: init app " + config.appId + " channel " + config.channel +
               (config.debug ? " (debug)" : ""));
    // The outcome is drawn at the call, so settings changed during the wait do not affect it.
    const bool fails = Draw(settings_.initFailRate);
    Later(generation_, settings_.initSeconds, [this, listener, fails] {
        // Cleared before the listener is told, so it can call init() again from its failure
        // callback.
        initializing_ = false;
        if (fails) {
            if (listener) listener->OnSplashSdkInitFailed({kErrInitFailed, "init failed"});
            return;
        }
        // Set before the callback, so the listener can call load() from inside it.
        initialized_ = true;
        if (listener) listener->OnSplashSdkInitialized();
    });
}

void SplashNetwork::load(const std::string& slotId, SplashLoadListener* listener) {
    ++stats_.loads;
    if (!initialized_) {
        Later(generation_, 0, [listener] {
            if (listener) listener->OnSplashLoadError({kErrNotInitialized, "not initialised"});
        });
        return;
    }
    // A uniform pick between the bounds: with 1 and 3 seconds, a draw of 0.5 gives 2.
    const double secs = settings_.loadSecondsMin + (settings_.loadSecondsMax - settings_.loadSecondsMin) *
                                                       Platform::instance().rng().unit();
    const bool fills = Draw(settings_.fillRate);
    Later(generation_, secs, [this, listener, slotId, fills] {
        if (!listener) return;
        if (!fills) {
            listener->OnSplashLoadError({kErrNoFill, "no fill"});
            return;
        }
        // Counted after the listener test, so a load without a listener adds to loads but not to
        // fills.
        ++stats_.fills;
        // The ad must be owned by a shared_ptr, because show() relies on weak_from_this(). The
        // receiver has to keep it: once the last reference goes, the destructor takes the overlay
        // down.
        listener->OnSplashLoaded(std::make_shared<SplashAd>(slotId));
    });
}

// ---------------------------------------------------------------- one splash

SplashAd::~SplashAd() {
    if (overlay_) overlay_->scene().destroy(overlay_);
}

bool SplashAd::show() {
    if (destroyed_ || overlay_) return false;
    SplashNetwork& net = SplashNetwork::instance();
    // A drawn failure still returns true. The error reaches the listener later, no overlay is
    // built and shows is not counted.
    if (Draw(net.settings_.showFailRate)) {
        auto* l = listener_;
        Later(net.generation_, 0, [l] {
            if (l) l->OnSplashError({SplashNetwork::kErrShowFailed, "show failed"});
        });
        return true;
    }
    ++net.stats_.shows;
    Scene& scene = Engine::instance().scene();
    GameObject* o = scene.createObject(kOverlayName);
    o->stretchToParent();
    auto* bg = o->addComponent<Image>();
    bg->color = Color::rgb(0x0d2b45);
    UiBuild::AddText(*o, "Brand", "Corvel Ads", 52, {0, 560}, {900, 90})->color = Color::rgb(0x9fd3ff);
    UiBuild::AddText(*o, "Headline", "Grow your own garden city!", 72, {0, 200}, {960, 240});
    UiBuild::AddText(*o, "Sub", "Sponsored", 40, {0, 40}, {900, 70})->color = Color{1, 1, 1, 0.6f};
    GameObject* skip = scene.createObject("Skip", o);
    auto& r = skip->rect();
    // Anchor and pivot share the same corner, so the offset below keeps its distance from that
    // corner whatever the parent's size.
    r.anchorMin = r.anchorMax = {1, 1};
    r.pivot = {1, 1};
    r.anchoredPosition = {-40, -60};
    r.sizeDelta = {240, 96};
    skip->addComponent<Image>()->color = Color{0, 0, 0, 0.45f};
    UiBuild::AddText(*skip, "Text", "Skip", 40, {0, 0}, {240, 96});
    // The overlay's callbacks hold the ad weakly, or the overlay would keep its own ad alive.
    // lock() then holds it for the length of one call, even if a listener lets go of its reference
    // meanwhile.
    std::weak_ptr<SplashAd> self = weak_from_this();
    skip->addComponent<Button>()->onClick.add([self] {
        if (auto ad = self.lock()) ad->skip();
    });
    GameObject* cta = scene.createObject("Cta", o);
    cta->setAnchoredPosition({0, -380});
    cta->rect().sizeDelta = {560, 150};
    cta->addComponent<Image>()->sprite = "btn_green";
    UiBuild::AddText(*cta, "Text", "Install", 56, {0, 0}, {540, 130});
    cta->addComponent<Button>()->onClick.add([self] {
        if (auto ad = self.lock()) ad->click();
    });
    auto* view = o->addComponent<SplashAdView>();
    view->onTick = [self] {
        if (auto ad = self.lock()) ad->tick();
    };
    o->setAsLastSibling();
    overlay_ = o;
    endsAt_ = net.now() + net.settings_.showSeconds;
    net.showing_ = weak_from_this();
    // Needs overlay_ and endsAt_ set. It fills in the countdown at once: 5 show seconds turn
    // "Skip" into "Skip 5".
    tick();
    auto* l = listener_;
    // The impression is counted when this timer runs, so a reset() before then leaves it uncounted
    // and the listener untold.
    Later(net.generation_, 0, [l, &net] {
        ++net.stats_.impressions;
        if (l) {
            l->OnSplashOpened();
            l->OnSplashImpression();
        }
    });
    return true;
}

void SplashAd::tick() {
    if (!overlay_ || closing_) return;
    const double left = endsAt_ - SplashNetwork::instance().now();
    // Rounded up, so 2.1 seconds left reads "Skip 3" and 0 appears only when the time is up.
    if (GameObject* skip = overlay_->find("Skip"))
        if (GameObject* t = skip->find("Text"))
            t->getComponent<Text>()->text =
                "Skip " + std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
    // Objects added to the root later would come after the overlay, so it moves back to the end.
    // With 5 root children it belongs at index 4.
    if (overlay_->siblingIndex() != static_cast<int>(overlay_->scene().root().childCount()) - 1)
        overlay_->setAsLastSibling();
    if (left <= 0) close(true);
}

bool SplashAd::skip() {
    if (!overlay_ || closing_) return false;
    auto* l = listener_;
    // The listener may call destroy() from here; overlay_ is then null and the close() below does
    // nothing.
    if (l) l->OnSplashSkipped();
    close(false);
    return true;
}

bool SplashAd::click() {
    // A click leaves the splash open with its countdown running, so one showing can count several
    // clicks.
    if (!overlay_ || closing_) return false;
    ++SplashNetwork::instance().stats_.clicks;
    if (listener_) listener_->OnSplashClicked();
    return true;
}

void SplashAd::close(bool finished) {
    if (!overlay_ || closing_) return;
    // closing_ is set and overlay_ cleared before the object is destroyed, so a nested call
    // returns early and the destructor does not destroy it a second time.
    closing_ = true;
    GameObject* o = overlay_;
    overlay_ = nullptr;
    o->scene().destroy(o);
    auto* l = listener_;
    SplashNetwork& net = SplashNetwork::instance();
    // The callback carries the listener and not the ad, which may be gone by then. A finished
    // splash reports finished, then closed; a skipped one reports only closed here.
    Later(net.generation_, 0, [l, finished] {
        if (!l) return;
        if (finished) l->OnSplashFinished();
        l->OnSplashClosed();
    });
}

void SplashAd::destroy() {
    destroyed_ = true;
    // Cleared first, so taking the overlay down this way sends no finished or closed callback.
    listener_ = nullptr;
    if (overlay_) {
        GameObject* o = overlay_;
        overlay_ = nullptr;
        o->scene().destroy(o);
    }
}

}  // namespace corvel
