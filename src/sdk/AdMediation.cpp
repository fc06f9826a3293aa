/*
 * Simulates an ad network inside the engine: rewarded videos, interstitials, banners and an
 * offerwall load, fill, fail and pay by random draws from the settings. Work is queued with post()
 * and run by tick(), which a driver component calls once per frame, so a caller gets its events
 * after its call has returned. Each loadable format has a slot that goes from Idle to Loading and
 * on to Ready or Failed, and a ticket that tells a current load from an outdated one. A
 * full-screen ad moves from its slot into showing_, which blocks other shows until closeShownAd
 * clears it. init() must come first, since loads and availability depend on it.
 */
#include "sdk/AdMediation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "sdk/SettingsJson.h"

namespace corvel {

using nlohmann::json;

// These names go into the ad unit and instance name of an ad and into its impression data.
const char* adFormatUnit(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded:
            return "rewarded_video";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Offerwall:
            return "offerwall";
    }
    return "";
}

// ---------------------------------------------------------------- settings

json AdFormatBehaviour::toJson() const {
    // The keys must match those applyJson reads, because a missing settings file is created from
    // this output. Revenue without a value is written as null, which applyJson turns back into no
    // value.
    return json{{"fill_rate", fillRate},
                {"revenue", revenue ? json(*revenue) : json(nullptr)},
                {"revenue_spread", revenueSpread},
                {"load_seconds_min", loadSecondsMin},
                {"load_seconds_max", loadSecondsMax},
                {"show_seconds", showSeconds},
                {"show_fail_rate", showFailRate},
                {"retry_seconds", retrySeconds}};
}

// All or nothing: the values go into a copy that replaces this object at the very end, so an error
// leaves the old behaviour whole.
bool AdFormatBehaviour::applyJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return false;
    }
    AdFormatBehaviour next = *this;
    auto number = [&](const char* key, double& out, double lo, double hi) {
        return ReadSettingNumber(j, key, out, lo, hi, error);
    };
    // Rates and the spread are fractions from 0 to 1. Show and retry times start at 0.1 s, so a
    // countdown has some length and a failing load cannot retry in every frame.
    if (!number("fill_rate", next.fillRate, 0, 1) || !number("revenue_spread", next.revenueSpread, 0, 1) ||
        !number("load_seconds_min", next.loadSecondsMin, 0, 3600) ||
        !number("load_seconds_max", next.loadSecondsMax, 0, 3600) ||
        !number("show_seconds", next.showSeconds, 0.1, 3600) ||
        !number("show_fail_rate", next.showFailRate, 0, 1) ||
        !number("retry_seconds", next.retrySeconds, 0.1, 3600))
        return false;
    // Three cases: no key keeps the present revenue, null removes it, and a finite number from 0
    // up replaces it.
    if (j.contains("revenue")) {
        const json& v = j["revenue"];
        if (v.is_null()) {
            next.revenue.reset();
        } else if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0) {
            next.revenue = v.get<double>();
        } else {
            error = "revenue must be a number >= 0 or null";
            return false;
        }
    }
    // A range given the wrong way round collapses to its minimum: min 8 and max 3 become 8 and 8,
    // so the load takes 8 s.
    if (next.loadSecondsMax < next.loadSecondsMin) next.loadSecondsMax = next.loadSecondsMin;
    *this = next;
    return true;
}

// The values are positional and follow the field order of AdFormatBehaviour, so reordering its
// fields would move them without an error. The offerwall has no revenue, which makeAd reports as
// undisclosed.
AdMediationSettings AdMediationSettings::defaults() {
    AdMediationSettings s;
    s.rewarded = {0.9, 0.015, 0.4, 2.0, 6.0, 15.0, 0.02, 10.0};
    s.interstitial = {0.85, 0.008, 0.5, 2.0, 5.0, 8.0, 0.02, 10.0};
    s.banner = {0.95, 0.0004, 0.5, 1.0, 3.0, 30.0, 0.0, 30.0};
    s.offerwall = {1.0, std::nullopt, 0.0, 0.5, 0.5, 10.0, 0.0, 10.0};
    return s;
}

json AdMediationSettings::toJson() const {
    return json{{"network_name", networkName},   {"offerwall_credits_per_show", offerwallCreditsPerShow},
                {"rewarded", rewarded.toJson()}, {"interstitial", interstitial.toJson()},
                {"banner", banner.toJson()},     {"offerwall", offerwall.toJson()}};
}

// Keys that are absent keep their present value, so a file may hold just the settings it changes.
// As in the per-format version, nothing is taken over unless everything is valid.
bool AdMediationSettings::applyJson(const json& j, std::string& error) {
    if (!j.is_object()) {
        error = "settings must be an object";
        return false;
    }
    AdMediationSettings next = *this;
    if (j.contains("network_name")) {
        if (!j["network_name"].is_string() || j["network_name"].get<std::string>().empty()) {
            error = "network_name must be a text";
            return false;
        }
        next.networkName = j["network_name"];
    }
    if (j.contains("offerwall_credits_per_show")) {
        // The JSON type counts, not just the value: 10 is accepted, 10.0 is refused.
        if (!j["offerwall_credits_per_show"].is_number_integer() ||
            j["offerwall_credits_per_show"].get<int>() < 0) {
            error = "offerwall_credits_per_show must be a whole number >= 0";
            return false;
        }
        next.offerwallCreditsPerShow = j["offerwall_credits_per_show"];
    }
    // The pointers lead into the copy, so a bad banner block also discards a rewarded block that
    // was already applied.
    const std::pair<const char*, AdFormatBehaviour*> formats[] = {{"rewarded", &next.rewarded},
                                                                  {"interstitial", &next.interstitial},
                                                                  {"banner", &next.banner},
                                                                  {"offerwall", &next.offerwall}};
    for (auto& [key, b] : formats) {
        if (!j.contains(key)) continue;
        if (!b->applyJson(j[key], error)) {
            // The key in front tells which block is wrong, as in "banner: expected an object".
            error = std::string(key) + ": " + error;
            return false;
        }
    }
    *this = next;
    return true;
}

// Returns a reference into these settings, so a caller that holds it sees later changes.
AdFormatBehaviour& AdMediationSettings::of(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded:
            return rewarded;
        case AdFormat::Interstitial:
            return interstitial;
        case AdFormat::Banner:
            return banner;
        case AdFormat::Offerwall:
            return offerwall;
    }
    return rewarded;
}

// ---------------------------------------------------------------- scene pieces

// Steps the network once per frame; its loss (scene torn down) drops what was in flight.
class AdMediationDriver : public Component {
  public:
    // The update must be wanted all the time, because queued work, the countdown and the overlay
    // all hang on tick().
    bool wantsUpdate() const override { return true; }
    void update(float) override {
        // Comparing the object keeps a driver left over from a network that was reset from
        // stepping its successor.
        if (auto* m = AdMediation::existing(); m && m->driver_ == &gameObject()) m->tick();
    }
    void onDestroy() override {
        // When the driver is removed by reset(), the slot is already empty or holds another
        // network, so driverLost() is not called for it.
        if (auto* m = AdMediation::existing(); m && m->driver_ == &gameObject()) m->driverLost();
    }
    void onApplicationPause(bool paused) override {
        if (auto* m = AdMediation::existing(); m && m->driver_ == &gameObject())
            m->onApplicationPause(paused);
    }
};

// Tells the network when one of its views is gone.
class AdViewHandle : public Component {
  public:
    void onDestroy() override {
        // Uses existing() rather than instance(), so that tearing down a view cannot create a
        // network.
        auto* m = AdMediation::existing();
        if (!m) return;
        // The network keeps plain pointers to its views. Clearing them here stops it from touching
        // a destroyed object and lets refreshBannerView build a new banner.
        if (m->overlay_ == &gameObject()) m->overlay_ = nullptr;
        if (m->bannerView_ == &gameObject()) m->bannerView_ = nullptr;
    }
};

namespace {

// One network per thread, owned here; instance(), existing() and reset() all go through this slot.
std::unique_ptr<AdMediation>& networkSlot() {
    static thread_local std::unique_ptr<AdMediation> m;
    return m;
}

void stretch(GameObject& o) {
    o.stretchToParent();
}

// Creates a named child with white text under the parent. The name matters: the refresh functions
// look up "Countdown", "Hint" and "Label" by it.
Text* addText(GameObject& parent, const char* name, const std::string& text, int size, Vec2 pos, Vec2 box) {
    GameObject* o = parent.scene().createObject(name, &parent);
    o->setSize(box);
    o->setAnchoredPosition(pos);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->maxSize = size;
    t->color = Color::white();
    return t;
}

// buildOverlay passes the result through say() for the title, so these texts serve as keys as
// well.
std::string formatLabel(AdFormat f) {
    switch (f) {
        case AdFormat::Rewarded:
            return "Rewarded video";
        case AdFormat::Interstitial:
            return "Advertisement";
        case AdFormat::Offerwall:
            return "Offerwall";
        case AdFormat::Banner:
            return "Banner";
    }
    return "";
}

}  // namespace

// ---------------------------------------------------------------- the network

AdMediation& AdMediation::instance() {
    // Creates the network on first use. Code that must not bring one to life calls existing(),
    // which may return null.
    auto& m = networkSlot();
    if (!m) m.reset(new AdMediation());  // private constructor
    return *m;
}

AdMediation* AdMediation::existing() {
    return networkSlot().get();
}

void AdMediation::reset() {
    // Moving the network out first empties the slot, so existing() returns null during the
    // clean-up. The old network itself lives until this function returns, as the loop still reads
    // its pointers.
    std::unique_ptr<AdMediation> old = std::move(networkSlot());
    if (!old) return;
    // Views and driver may live on in the current scene; take them away (they see no network).
    for (GameObject* o : {old->overlay_, old->bannerView_, old->driver_})
        if (o && !o->isDestroyed()) o->scene().destroy(o);
}

// The generator gets its own seed derived from the platform's, so draws made here do not advance
// the platform's sequence, and the same seed gives the same draws.
AdMediation::AdMediation()
    : settings_(AdMediationSettings::defaults()),
      rng_(Platform::instance().rng().seedValue() ^ 0xad5eedull) {}

AdMediation::~AdMediation() = default;

// Due times, the countdown and the pause correction all use this one clock and may be compared
// with each other.
double AdMediation::now() const {
    return Engine::instance().time().unscaledTime();
}

// Does nothing while a driver exists. After driverLost() the next post() comes through here and
// puts a new driver into the current scene.
void AdMediation::ensureDriver() {
    if (driver_) return;
    driver_ = Engine::instance().scene().createObject("AdMediation");
    driver_->addComponent<AdMediationDriver>();
}

void AdMediation::driverLost() {
    // The scene went away (engine reset): nothing in flight can answer any more.
    driver_ = nullptr;
    overlay_ = nullptr;
    bannerView_ = nullptr;
    scheduled_.clear();
    showing_.reset();
    // Clearing the queue is not enough when this happens during tick(), which has already taken
    // its due callbacks out. The new ticket makes finishLoad drop a load among them.
    for (Slot* s : {&rewarded_, &interstitial_, &banner_}) {
        s->state = LoadState::Idle;
        s->ad.reset();
        s->ticket = nextTicket_++;
    }
    bannerVisible_ = false;
}

// Even with no delay the callback waits for a tick, so it never runs inside the call that posted
// it. A negative delay counts as 0.
void AdMediation::post(std::function<void()> fn, double delay) {
    ensureDriver();
    scheduled_.push_back({now() + std::max(0.0, delay), std::move(fn)});
}

void AdMediation::tick() {
    // Nothing runs while paused; onApplicationPause moves the due times on when the game returns.
    if (paused_) return;
    const double t = now();
    // Take the due ones out first: a callback may post more (they run on a later frame).
    std::vector<Scheduled> due;
    for (auto it = scheduled_.begin(); it != scheduled_.end();) {
        if (it->due <= t) {
            due.push_back(std::move(*it));
            it = scheduled_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run in order of due time, and those due at the same moment in the order they were
    // posted. The event sequences rely on this, such as opened before impression and rewarded
    // before closed.
    std::stable_sort(due.begin(), due.end(),
                     [](const Scheduled& a, const Scheduled& b) { return a.due < b.due; });
    for (auto& s : due) s.fn();
    // Checked after the callbacks, since one of them may have closed the ad or begun a new one.
    if (showing_ && !showing_->ended && t >= showing_->endsAt) endCountdown();
    refreshOverlay();
}

// Works once. A call with an empty key changes nothing, so init can still be called with a proper
// one.
void AdMediation::init(const std::string& appKey) {
    if (initialized_) {
        Debug::LogWarning("AdMediation: init called again; ignored");
        return;
    }
    if (appKey.empty()) {
        Debug::LogError("AdMediation: init without an app key");
        return;
    }
    appKey_ = appKey;
    // Set before the settings are read, because restartLoads ignores changes until then. If the
    // file changes how rewarded videos load, the load starts there and the startLoad below finds
    // it running and returns.
    initialized_ = true;
    loadSettingsFile();
    ensureDriver();
    // Rewarded videos load by themselves from the start.
    startLoad(AdFormat::Rewarded);
    // Posted, so a listener added right after init() in the same frame still hears it.
    post([this] { onOfferwallAvailable.invoke(isOfferwallAvailable()); });
}

void AdMediation::onApplicationPause(bool paused) {
    // A repeated pause must not overwrite pausedAt_, or the time away before it would be lost.
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) {
        pausedAt_ = now();
        return;
    }
    // Time in the background does not count: loads and the countdown carry on where they were.
    const double away = now() - pausedAt_;
    // Paused at 100 and back at 130, a load due at 102 moves to 132 and still has its 2 s to go.
    // The countdown's end moves in the same way.
    for (auto& s : scheduled_) s.due += away;
    if (showing_) showing_->endsAt += away;
}

std::filesystem::path AdMediation::settingsPath() const {
    return Platform::instance().dataDir() / kSettingsFile;
}

// Without readsSettingsFile_ the file has no effect and is mentioned in the log at most. With it,
// a missing file is written from the present settings as a starting point, and a bad one leaves
// them as they are.
void AdMediation::loadSettingsFile() {
    const auto path = settingsPath();
    std::error_code ec;
    if (!readsSettingsFile_) {
        if (std::filesystem::exists(path, ec))
            Debug::Log("AdMediation: " + path.string() + " is read only with --debug; built-in behaviour");
        return;
    }
    if (!std::filesystem::exists(path, ec)) {
        std::filesystem::create_directories(path.parent_path(), ec);
        std::string error;
        if (!AtomicFile::write(path, settings_.toJson().dump(2) + "\n", &error))
            Debug::LogWarning("AdMediation: " + error);
        return;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value, which is tested below. An
    // unreadable file ends up there too, as empty text does not parse.
    json j = json::parse(text.str(), nullptr, false);
    std::string error;
    AdMediationSettings next = settings_;
    if (j.is_discarded()) {
        Debug::LogError("AdMediation: " + path.string() + " is not JSON; using the built-in behaviour");
    } else if (!next.applyJson(j, error)) {
        Debug::LogError("AdMediation: " + path.string() + ": " + error + "; using the built-in behaviour");
    } else {
        setSettings(next);
    }
}

// Changes take effect at once: restartLoads compares old and new and reloads the formats whose
// loading has changed.
void AdMediation::setSettings(const AdMediationSettings& s) {
    const AdMediationSettings before = settings_;
    settings_ = s;
    restartLoads(before);
}

void AdMediation::restartLoads(const AdMediationSettings& before) {
    if (!initialized_) return;
    // Compares the values that shape a load or the loaded ad. Show time, fail rate and retry time
    // are left out because they are read when they are used.
    auto changed = [](const AdFormatBehaviour& a, const AdFormatBehaviour& b) {
        return a.fillRate != b.fillRate || a.revenue != b.revenue || a.revenueSpread != b.revenueSpread ||
               a.loadSecondsMin != b.loadSecondsMin || a.loadSecondsMax != b.loadSecondsMax;
    };
    if (changed(before.rewarded, settings_.rewarded)) {
        // Remembered before the state is reset, so listeners hear "no longer available" just when
        // they had been told it was.
        const bool wasAvailable = rewarded_.state == LoadState::Ready;
        rewarded_.ad.reset();
        // Back to Idle, because startLoad refuses a slot that is Loading or Ready. The new ticket
        // it draws then cancels the finish of the old load.
        rewarded_.state = LoadState::Idle;
        if (wasAvailable) post([this] { onRewardedVideoAvailabilityChanged.invoke(false); });
        // While a rewarded video is on screen the next load waits; closeShownAd starts it.
        if (!(showing_ && showing_->format == AdFormat::Rewarded)) startLoad(AdFormat::Rewarded);
    }
    // An interstitial loads on request, so a restart is due just when one is loading or ready. An
    // idle or failed slot waits for loadInterstitial().
    if (changed(before.interstitial, settings_.interstitial) && interstitial_.requested &&
        interstitial_.state != LoadState::Idle && interstitial_.state != LoadState::Failed) {
        interstitial_.ad.reset();
        interstitial_.state = LoadState::Idle;
        startLoad(AdFormat::Interstitial);
    }
    if (changed(before.banner, settings_.banner) && banner_.requested) {
        banner_.ad.reset();
        banner_.state = LoadState::Idle;
        // With the slot no longer Ready this hides the view until the new banner has loaded.
        refreshBannerView();
        startLoad(AdFormat::Banner);
    }
}

// The offerwall has no slot and would fall through to the rewarded one, so startLoad turns it away
// before asking.
AdMediation::Slot& AdMediation::slot(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return interstitial_;
        case AdFormat::Banner:
            return banner_;
        default:
            return rewarded_;
    }
}

// Describes one ad from the present settings. Its revenue is drawn here once and stays the same
// for every event that carries this ad.
AdInfo AdMediation::makeAd(AdFormat f) {
    const AdFormatBehaviour& b = settings_.of(f);
    AdInfo ad;
    ad.adUnit = adFormatUnit(f);
    ad.adNetwork = settings_.networkName;
    ad.instanceName =
        std::string(settings_.networkName) + "_" + ad.adUnit + "_" + std::to_string(rng_.rangeInt(1, 3));
    // Falls back to "US" when the platform knows no country.
    ad.country = Platform::instance().country().empty() ? "US" : Platform::instance().country();
    if (b.revenue) {
        double r = *b.revenue;
        // Spreads the revenue evenly to both sides: 0.015 with a spread of 0.4 lies between 0.015
        // x 0.6 = 0.009 and 0.015 x 1.4 = 0.021.
        if (b.revenueSpread > 0) r *= 1.0 + b.revenueSpread * (2.0 * rng_.unit() - 1.0);
        ad.revenue = std::max(0.0, r);
        ad.precision = "BID";
    } else {
        ad.precision = "UNDISCLOSED";
    }
    return ad;
}

// Starts a load from Idle or Failed and is harmless to repeat: a slot that is Loading or Ready
// stays as it is.
void AdMediation::startLoad(AdFormat f) {
    if (f == AdFormat::Offerwall) return;
    Slot& s = slot(f);
    if (s.state == LoadState::Loading || s.state == LoadState::Ready) return;
    s.state = LoadState::Loading;
    // The callback carries this number. Any later load or scene loss draws a new one, which makes
    // this load's result void.
    s.ticket = nextTicket_++;
    const AdFormatBehaviour& b = settings_.of(f);
    // Picks a moment within the range: 2 to 6 s with a draw of 0.5 gives 2 + 4 x 0.5 = 4 s.
    const double delay = b.loadSecondsMin + (b.loadSecondsMax - b.loadSecondsMin) * rng_.unit();
    const std::uint64_t ticket = s.ticket;
    if (f == AdFormat::Rewarded) ++stats_.rewardedLoads;
    if (f == AdFormat::Interstitial) ++stats_.interstitialLoads;
    if (f == AdFormat::Banner) ++stats_.bannerLoads;
    post([this, f, ticket] { finishLoad(f, ticket); }, delay);
}

void AdMediation::finishLoad(AdFormat f, std::uint64_t ticket) {
    Slot& s = slot(f);
    // An outdated load ends here without an event; whatever replaced it reports for itself.
    if (s.ticket != ticket || s.state != LoadState::Loading) return;
    const AdFormatBehaviour& b = settings_.of(f);
    // A rate of 1 fills every time and 0 never does, both without a draw. In between, 0.9 fills
    // when the draw is below 0.9.
    const bool filled = b.fillRate >= 1.0 || (b.fillRate > 0.0 && rng_.unit() < b.fillRate);
    if (filled) {
        // State and ad are set before the listeners run, so one that asks for availability or
        // shows the ad at once finds it ready.
        s.state = LoadState::Ready;
        s.ad = makeAd(f);
        // A copy, because a listener may show the ad right away, which empties the slot while the
        // second event is still to come.
        const AdInfo ad = *s.ad;
        switch (f) {
            case AdFormat::Rewarded:
                onRewardedVideoAvailable.invoke(ad);
                onRewardedVideoAvailabilityChanged.invoke(true);
                break;
            case AdFormat::Interstitial:
                onInterstitialReadyWithInfo.invoke(ad);
                onInterstitialReady.invoke();
                break;
            case AdFormat::Banner:
                // Set before the refresh, which reports the impression if the banner is on
                // display. Otherwise it stays due until displayBanner().
                bannerImpressionDue_ = true;
                refreshBannerView();
                onBannerLoaded.invoke(ad);
                break;
            case AdFormat::Offerwall:
                break;
        }
        return;
    }
    s.state = LoadState::Failed;
    s.ad.reset();
    const AdError err{kErrNoFill, "No Fill"};
    switch (f) {
        case AdFormat::Rewarded:
            // The network keeps trying on its own.
            onRewardedVideoUnavailable.invoke();
            post(
                [this] {
                    // The slot may have been restarted during the wait, for instance by new
                    // settings; then this retry has nothing to do.
                    if (rewarded_.state == LoadState::Failed) {
                        rewarded_.state = LoadState::Idle;
                        startLoad(AdFormat::Rewarded);
                    }
                },
                b.retrySeconds);
            break;
        case AdFormat::Interstitial:
            // There is no retry for interstitials: after this event the game has to call
            // loadInterstitial() again.
            onInterstitialLoadFailed.invoke(err);
            break;
        case AdFormat::Banner:
            onBannerLoadFailed.invoke(err);
            post(
                [this] {
                    if (banner_.state == LoadState::Failed && banner_.requested) {
                        banner_.state = LoadState::Idle;
                        startLoad(AdFormat::Banner);
                    }
                },
                b.retrySeconds);
            break;
        case AdFormat::Offerwall:
            break;
    }
}

// ---------------------------------------------------------------- rewarded

bool AdMediation::isRewardedVideoAvailable() const {
    // An ad on screen, of whatever full-screen format, makes this false, although a loaded video
    // stays in its slot.
    return initialized_ && rewarded_.state == LoadState::Ready && !showing_;
}

// Every refusal is answered with a posted show-failed event. The ad on screen is checked first,
// since it would also make the video unavailable and give the less exact error.
void AdMediation::showRewardedVideo(const std::string& placementName) {
    if (showing_) {
        post([this] {
            onRewardedVideoShowFailed.invoke(AdError{kErrAlreadyShowing, "An ad is already showing"});
        });
        return;
    }
    if (!isRewardedVideoAvailable()) {
        post([this] { onRewardedVideoShowFailed.invoke(AdError{kErrNotReady, "No ads to show"}); });
        return;
    }
    // The ad is taken out of the slot before the outcome is drawn, so a failed show uses it up as
    // well.
    AdInfo ad = *rewarded_.ad;
    rewarded_.ad.reset();
    rewarded_.state = LoadState::Idle;
    post([this] { onRewardedVideoAvailabilityChanged.invoke(false); });
    const double failRate = settings_.rewarded.showFailRate;
    if (failRate >= 1.0 || (failRate > 0.0 && rng_.unit() < failRate)) {
        post([this] {
            onRewardedVideoShowFailed.invoke(AdError{kErrShowFailed, "Show failed: the ad could not play"});
        });
        // After a failed show the next video loads at once. After a successful one the load waits
        // for the close.
        startLoad(AdFormat::Rewarded);
        return;
    }
    beginShow(AdFormat::Rewarded, std::move(ad), placementName);
}

// ---------------------------------------------------------------- interstitial

void AdMediation::loadInterstitial() {
    // The request is not kept when it comes before init; the game has to ask again.
    if (!initialized_) {
        Debug::LogWarning("AdMediation: loadInterstitial before init");
        return;
    }
    interstitial_.requested = true;
    // Asking again after a failure is how an interstitial gets another try.
    if (interstitial_.state == LoadState::Failed) interstitial_.state = LoadState::Idle;
    startLoad(AdFormat::Interstitial);
}

bool AdMediation::isInterstitialReady() const {
    return initialized_ && interstitial_.state == LoadState::Ready && !showing_;
}

void AdMediation::showInterstitial(const std::string& placementName) {
    if (showing_) {
        post([this] {
            onInterstitialShowFailed.invoke(AdError{kErrAlreadyShowing, "An ad is already showing"});
        });
        return;
    }
    if (!isInterstitialReady()) {
        post([this] { onInterstitialShowFailed.invoke(AdError{kErrNotReady, "No ads to show"}); });
        return;
    }
    // As with rewarded videos, the ad is used up whether or not the show succeeds, but the next
    // one loads only on request.
    AdInfo ad = *interstitial_.ad;
    interstitial_.ad.reset();
    interstitial_.state = LoadState::Idle;
    const double failRate = settings_.interstitial.showFailRate;
    if (failRate >= 1.0 || (failRate > 0.0 && rng_.unit() < failRate)) {
        post([this] {
            onInterstitialShowFailed.invoke(AdError{kErrShowFailed, "Show failed: the ad could not play"});
        });
        return;
    }
    beginShow(AdFormat::Interstitial, std::move(ad), placementName);
}

// ---------------------------------------------------------------- banner

void AdMediation::loadBanner() {
    if (!initialized_) {
        Debug::LogWarning("AdMediation: loadBanner before init");
        return;
    }
    // Keeps the banner going: after a failed load the retry looks at this flag, and so does a
    // change of settings.
    banner_.requested = true;
    if (banner_.state == LoadState::Failed) banner_.state = LoadState::Idle;
    startLoad(AdFormat::Banner);
}

void AdMediation::displayBanner() {
    // Only a wish, so it may come before the banner has loaded; finishLoad refreshes the view once
    // it is ready.
    bannerVisible_ = true;
    refreshBannerView();
}

void AdMediation::hideBanner() {
    bannerVisible_ = false;
    refreshBannerView();
}

bool AdMediation::isBannerVisible() const {
    return bannerVisible_ && banner_.state == LoadState::Ready;
}

// Brings the view in line with isBannerVisible() and is called after each change to the wish or
// the slot. The view is built when first needed and afterwards switched on and off.
void AdMediation::refreshBannerView() {
    const bool show = isBannerVisible();
    if (show && !bannerView_) {
        Scene& scene = Engine::instance().scene();
        GameObject* o = scene.createObject(kBannerName);
        o->addComponent<AdViewHandle>();
        auto& r = o->rect();
        // Anchors and pivot sit at the middle of the bottom edge, so the banner rests on it at any
        // screen width.
        r.anchorMin = {0.5f, 0};
        r.anchorMax = {0.5f, 0};
        r.pivot = {0.5f, 0};
        r.anchoredPosition = {0, 0};
        // 320 x 50 points at the reference layout's three pixels per point.
        o->setSize({960, 150});
        auto* img = o->addComponent<Image>();
        img->color = Color{0.92f, 0.92f, 0.92f, 1.f};
        auto* t = addText(*o, "Label", "", 34, {0, 0}, {900, 120});
        t->color = Color{0.2f, 0.2f, 0.2f, 1.f};
        bannerView_ = o;
    }
    if (bannerView_) {
        bannerView_->setActive(show);
        if (show) {
            bannerView_->setAsLastSibling();
            // The banner has just been moved to the front, so an open full-screen ad must be
            // raised again to cover it.
            if (overlay_) overlay_->setAsLastSibling();
            if (auto* label = bannerView_->find("Label"))
                if (auto* t = label->getComponent<Text>())
                    t->text = say("Ad") + " · " + (banner_.ad ? banner_.ad->adNetwork : settings_.networkName);
        }
    }
    // Each banner ad counts one impression, when it is first displayed. Hiding and showing it
    // again finds the flag cleared and reports nothing.
    if (show && bannerImpressionDue_ && banner_.ad) {
        bannerImpressionDue_ = false;
        emitImpression(AdFormat::Banner, *banner_.ad, "DefaultBanner");
        scheduleBannerRefresh();
    }
}

void AdMediation::scheduleBannerRefresh() {
    // A new number outdates the refresh scheduled before, so one chain of refreshes runs at a
    // time.
    const std::uint64_t ticket = ++bannerRefreshTicket_;
    post(
        [this, ticket] {
            // If the banner has been dropped meanwhile, the chain ends here; the first impression
            // after the next load starts a new one.
            if (ticket != bannerRefreshTicket_ || banner_.state != LoadState::Ready) return;
            // A refreshed banner is a new ad with a new impression while it is displayed.
            banner_.ad = makeAd(AdFormat::Banner);
            bannerImpressionDue_ = true;
            // On display, the refresh reports the impression and schedules the next round itself.
            // Hidden, it would do neither, so the chain is carried on from here.
            if (isBannerVisible())
                refreshBannerView();
            else
                scheduleBannerRefresh();
        },
        settings_.banner.showSeconds);
}

// ---------------------------------------------------------------- offerwall

bool AdMediation::isOfferwallAvailable() const {
    // The offerwall does not load, so its fill rate is a plain switch: 0 turns it off, and 0.01 is
    // as good as 1.
    return initialized_ && settings_.offerwall.fillRate > 0.0;
}

// Both refusals, an ad on screen and no offerwall, give the same not-ready error.
void AdMediation::showOfferwall(const std::string& placementName) {
    if (showing_ || !isOfferwallAvailable()) {
        post([this] { onOfferwallShowFailed.invoke(AdError{kErrNotReady, "Offerwall is not available"}); });
        return;
    }
    ++stats_.offerwallShows;
    beginShow(AdFormat::Offerwall, makeAd(AdFormat::Offerwall), placementName);
}

void AdMediation::getOfferwallCredits() {
    if (!initialized_) {
        post([this] { onOfferwallGetCreditsFailed.invoke(AdError{kErrNotReady, "Not initialised"}); });
        return;
    }
    // Pays out what has gathered since the last call. With 50 credits per show, two finished shows
    // give credits 100 and total 100, and a third gives 50 and 150.
    const int credits = offerwallPending_;
    offerwallPending_ = 0;
    const int total = offerwallTotal_;
    // Without new credits no event comes at all, so a caller must not wait for one.
    if (credits > 0) post([this, credits, total] { onOfferwallAdCredited.invoke(credits, total); });
}

// ---------------------------------------------------------------- showing

void AdMediation::emitImpression(AdFormat f, const AdInfo& ad, const std::string& placement) {
    ImpressionData d;
    d.adUnit = adFormatUnit(f);
    d.adNetwork = ad.adNetwork;
    d.instanceName = ad.instanceName;
    d.country = ad.country;
    d.placement = placement;
    // The running number keeps the ids of one network apart.
    d.auctionId = appKey_ + "-" + std::to_string(auctionSerial_++);
    d.revenue = ad.revenue;
    ++stats_.impressions;
    // Listeners get a pointer to the callback's own copy, which is valid during the call; one that
    // needs the data later has to copy it.
    post([this, d] { onImpressionDataReady.invoke(&d); });
}

// The caller has checked that nothing is showing and has taken the ad out of its slot. The opening
// events are posted before the impression and so reach listeners first.
void AdMediation::beginShow(AdFormat f, AdInfo ad, const std::string& placement) {
    Showing s;
    s.format = f;
    s.ad = std::move(ad);
    s.placement.placementName = placement;
    s.endsAt = now() + settings_.of(f).showSeconds;
    // Must be set before buildOverlay(), which reads the format and the network name from it.
    showing_ = s;
    const AdInfo info = showing_->ad;
    if (f == AdFormat::Rewarded) {
        ++stats_.rewardedShows;
        post([this, info] {
            onRewardedVideoOpened.invoke(info);
            onRewardedVideoStarted.invoke();
        });
    } else if (f == AdFormat::Interstitial) {
        ++stats_.interstitialShows;
        post([this, info] {
            onInterstitialOpened.invoke(info);
            onInterstitialShowSucceeded.invoke(info);
        });
    } else if (f == AdFormat::Offerwall) {
        post([this] { onOfferwallOpened.invoke(); });
    }
    emitImpression(f, info, placement);
    buildOverlay();
}

// Marks the show as finished but leaves it on screen until it is closed. The ended flag makes sure
// a reward or credits are given once, whether tick() or closeShownAd(true) gets here first.
void AdMediation::endCountdown() {
    if (!showing_ || showing_->ended) return;
    showing_->ended = true;
    if (showing_->format == AdFormat::Rewarded) {
        const AdPlacement p = showing_->placement;
        const AdInfo info = showing_->ad;
        post([this, p, info] {
            onRewardedVideoEnded.invoke();
            onRewardedVideoRewarded.invoke(p, info);
        });
    } else if (showing_->format == AdFormat::Offerwall) {
        // Credits are only gathered here; getOfferwallCredits() hands them out.
        offerwallPending_ += settings_.offerwallCreditsPerShow;
        offerwallTotal_ += settings_.offerwallCreditsPerShow;
    }
    refreshOverlay();
}

// Takes the ad off the screen; false when there is none. With completed set, the countdown is
// ended first, so the reward is posted ahead of the closed event.
bool AdMediation::closeShownAd(bool completed) {
    if (!showing_) return false;
    if (completed) endCountdown();
    // Copied because the reset below destroys the original, while the events still need its ad.
    const Showing s = *showing_;
    showing_.reset();
    destroyOverlay();
    switch (s.format) {
        case AdFormat::Rewarded:
            post([this, info = s.ad] { onRewardedVideoClosed.invoke(info); });
            // showing_ is already empty, so the next video can become available as soon as it has
            // loaded.
            startLoad(AdFormat::Rewarded);
            break;
        case AdFormat::Interstitial:
            post([this, info = s.ad] { onInterstitialClosed.invoke(info); });
            break;
        case AdFormat::Offerwall:
            post([this] { onOfferwallClosed.invoke(); });
            break;
        case AdFormat::Banner:
            break;
    }
    return true;
}

// The ad stays open after a click. The offerwall has no click event, but the call still returns
// true.
bool AdMediation::clickShownAd() {
    if (!showing_) return false;
    const Showing s = *showing_;
    if (s.format == AdFormat::Rewarded)
        post([this, p = s.placement] { onRewardedVideoClicked.invoke(p); });
    else if (s.format == AdFormat::Interstitial)
        post([this, info = s.ad] { onInterstitialClicked.invoke(info); });
    return true;
}

std::optional<AdFormat> AdMediation::showingFormat() const {
    return showing_ ? std::optional<AdFormat>(showing_->format) : std::nullopt;
}

// Gives 0 without an ad, after the countdown has ended, and in the moment between running out and
// the tick that ends it.
double AdMediation::showingSecondsLeft() const {
    if (!showing_ || showing_->ended) return 0.0;
    return std::max(0.0, showing_->endsAt - now());
}

GameObject* AdMediation::overlay() const {
    return overlay_;
}

// Needs showing_ to be set. It clears away an overlay that is still there, so there is at most
// one.
void AdMediation::buildOverlay() {
    destroyOverlay();
    Scene& scene = Engine::instance().scene();
    GameObject* o = scene.createObject(kOverlayName);
    o->addComponent<AdViewHandle>();
    stretch(*o);
    // A full-screen raycast target: touches go to the ad, not to the game under it.
    auto* bg = o->addComponent<Image>();
    bg->color = Color{0.05f, 0.05f, 0.08f, 0.96f};
    const Vec2 canvas = scene.canvasSize();
    addText(*o, "Title", say(formatLabel(showing_->format)), 64, {0, 300}, {900, 120})->FitOnOneLine();
    addText(*o, "Network", showing_->ad.adNetwork, 40, {0, 180}, {900, 80});
    addText(*o, "Countdown", "", 120, {0, -40}, {900, 200});
    addText(*o, "Hint", "", 40, {0, -220}, {1000, 100});
    GameObject* close = scene.createObject("Close", o);
    auto& r = close->rect();
    // Anchored by its own top right corner, 40 units in from that corner of the screen.
    r.anchorMin = r.anchorMax = {1, 1};
    r.pivot = {1, 1};
    r.anchoredPosition = {-40, -40};
    close->setSize({120, 120});
    auto* ci = close->addComponent<Image>();
    ci->color = Color{1, 1, 1, 0.25f};
    auto* button = close->addComponent<Button>();
    button->onClick.add([this] {
        // Closing before the end of a rewarded video pays nothing.
        closeShownAd(false);
    });
    addText(*close, "X", "X", 64, {0, 0}, {120, 120});
    // The advertiser's call to action: a tap is the ad's click.
    GameObject* cta = scene.createObject("Cta", o);
    cta->setAnchoredPosition({0, -420});
    cta->setSize({520, 140});
    cta->addComponent<Image>()->color = Color{0.2f, 0.65f, 0.3f, 1.f};
    cta->addComponent<Button>()->onClick.add([this] { clickShownAd(); });
    addText(*cta, "Label", say("Learn more"), 48, {0, 0}, {500, 120});
    (void)canvas;
    o->setAsLastSibling();
    // Set before the refresh, which returns at once without an overlay and would leave the
    // countdown and hint empty for now.
    overlay_ = o;
    refreshOverlay();
}

// Runs each tick and after the countdown ends, so the texts follow showing_ without keeping any
// state of their own.
void AdMediation::refreshOverlay() {
    if (!overlay_ || !showing_) return;
    const double left = showingSecondsLeft();
    // Rounded up, so 2.3 s left reads 3 and the last second reads 1 rather than 0.
    if (auto* c = overlay_->find("Countdown"))
        if (auto* t = c->getComponent<Text>())
            t->text = showing_->ended ? "" : std::to_string(static_cast<int>(std::ceil(left)));
    if (auto* h = overlay_->find("Hint"))
        if (auto* t = h->getComponent<Text>()) {
            if (showing_->format == AdFormat::Rewarded)
                t->text = say(showing_->ended ? "Reward granted. Tap X to close." : "Watch to the end for your reward");
            else
                t->text = showing_->ended ? say("Tap X to close.") : "";
        }
    // Objects added to the root later would cover the ad. With 6 children the overlay belongs at
    // index 5; it is moved only when it is not there.
    if (overlay_->siblingIndex() != static_cast<int>(Engine::instance().scene().root().childCount()) - 1)
        overlay_->setAsLastSibling();
}

void AdMediation::destroyOverlay() {
    if (!overlay_) return;
    GameObject* o = overlay_;
    // Cleared before the destroy, so the view's handle finds nothing of its own left to clear.
    overlay_ = nullptr;
    o->scene().destroy(o);
}

}  // namespace corvel
