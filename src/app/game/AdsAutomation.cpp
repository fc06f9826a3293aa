/*
 * Lets an automation client set how the ad network behaves, end the ad on screen, and read back
 * what the game then tracked. Ads changes the fill, failure, revenue and load time settings,
 * AdClose and AdState act on the ad being shown, and the remaining handlers list analytics and
 * attribution data. All work on the shared AdMediation, Analytics and Attribution instances, and a
 * refused request returns an error before it changes anything.
 */
#include "app/game/AdsAutomation.h"

#include <cmath>
#include <optional>
#include <string>

#include "engine/Automation.h"
#include "online/AdController.h"
#include "sdk/AdMediation.h"
#include "sdk/Analytics.h"
#include "sdk/Attribution.h"

namespace corvel {
namespace {

// "fill", "nofill" or "showfail" onto one format's behaviour.
bool ApplyMode(const Json& v, bool allowShowFail, AdFormatBehaviour& b, std::string& error) {
    // The error texts here and in ApplyRevenue lack a subject; Ads puts the key in front, as in
    // "banner must be fill or nofill".
    if (!v.is_string()) {
        error = "must be a text";
        return false;
    }
    const std::string mode = v.get<std::string>();
    if (mode == "fill") {
        b.fillRate = 1.0;
        b.showFailRate = 0.0;
    } else if (mode == "nofill") {
        b.fillRate = 0.0;
    } else if (mode == "showfail" && allowShowFail) {
        // The ad has to load for its showing to fail, so the fill rate goes to 1 as well.
        b.fillRate = 1.0;
        b.showFailRate = 1.0;
    } else {
        error = allowShowFail ? "must be fill, nofill or showfail" : "must be fill or nofill";
        return false;
    }
    return true;
}

bool ApplyRevenue(const Json& v, AdFormatBehaviour& b, std::string& error) {
    if (v.is_null()) {
        // Null removes the set revenue, while 0 is a valid one and stays set.
        b.revenue.reset();
    } else if (v.is_number() && v.get<double>() >= 0) {
        b.revenue = v.get<double>();
        b.revenueSpread = 0.0;
    } else {
        error = "must be a number >= 0 or null";
        return false;
    }
    return true;
}

Json Ads(const Json& req) {
    // Changes go to this copy and reach the network only through setSettings at the end. With a
    // good "rewarded" and a bad "banner" in one request, neither takes effect.
    AdMediationSettings s = AdMediation::instance().settings();
    std::string error;
    // Ties each request key to its part of the copy; the last member says whether "showfail" is
    // accepted for that format.
    struct Mode {
        const char* key;
        AdFormatBehaviour* b;
        bool showFail;
    } modes[] = {{"rewarded", &s.rewarded, true},
                 {"interstitial", &s.interstitial, true},
                 {"banner", &s.banner, false}};
    for (auto& m : modes)
        if (req.contains(m.key) && !ApplyMode(req[m.key], m.showFail, *m.b, error))
            return automationError(std::string(m.key) + " " + error);
    if (req.contains("rv_revenue") && !ApplyRevenue(req["rv_revenue"], s.rewarded, error))
        return automationError("rv_revenue " + error);
    if (req.contains("iv_revenue") && !ApplyRevenue(req["iv_revenue"], s.interstitial, error))
        return automationError("iv_revenue " + error);
    if (req.contains("load_seconds")) {
        const Json& v = req["load_seconds"];
        // The type is tested first, so get is not called on a text.
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
            return automationError("load_seconds must be a number of seconds in [0, 3600]");
        // Equal minimum and maximum make the load time exact. The offerwall follows too, although
        // it has no mode key of its own.
        for (AdFormatBehaviour* b : {&s.rewarded, &s.interstitial, &s.banner, &s.offerwall})
            b->loadSecondsMin = b->loadSecondsMax = v.get<double>();
    }
    AdMediation::instance().setSettings(s);
    return Json{{"ok", true}, {"settings", s.toJson()}};
}

Json AdClose(const Json& req) {
    auto& m = AdMediation::instance();
    if (req.contains("completed") && !req["completed"].is_boolean())
        return automationError("completed must be true or false");
    // Read before the ad is closed, since the answer has to name the format that was showing.
    const auto format = m.showingFormat();
    if (!format) return automationError("no ad is shown");
    // Left out, it counts as the player's own close. The seconds in the refusal below are rounded
    // up, so 4.2 s left reads as 5.
    const bool completed = req.value("completed", false);
    // Ending a video as watched before it could have run to its end pays for nothing seen; the
    // player's own close (not completed) is always there.
    if (completed && m.showingSecondsLeft() > 0 && !AutomationRegistry::instance().debugEnabled())
        return needsDebug("ad_close \"completed\" before the ad's end (" +
                          std::to_string(static_cast<int>(std::ceil(m.showingSecondsLeft()))) + " s left)");
    // The close can still be refused here, and gives the same error as when no format was showing.
    if (!m.closeShownAd(completed)) return automationError("no ad is shown");
    return Json{{"ok", true}, {"format", adFormatUnit(*format)}};
}

// Changes nothing, so it can be polled between steps; "showing" is null while no ad is up.
Json AdState(const Json&) {
    auto& m = AdMediation::instance();
    const auto format = m.showingFormat();
    Json j{{"ok", true},
           {"initialized", m.initialized()},
           {"showing", format ? Json(adFormatUnit(*format)) : Json(nullptr)},
           {"seconds_left", m.showingSecondsLeft()},
           {"rewarded_ready", m.isRewardedVideoAvailable()},
           {"interstitial_ready", m.isInterstitialReady()},
           {"banner_loaded", m.isBannerLoaded()},
           {"banner_visible", m.isBannerVisible()}};
    // Without an AdController these four keys are missing from the answer, not null.
    if (AdController* c = AdController::Instance) {
        j["in_house_banner"] = c->IsInHouseBannerShown();
        j["pending_request"] = c->HasPendingRequest();
        j["rv_from"] = c->rv_from;
        j["iv_from"] = c->iv_from;
    }
    return j;
}

Json Events(const Json& req) {
    std::size_t since = 0;
    if (req.contains("since")) {
        const Json& v = req["since"];
        // Negative numbers are refused before the conversion to an unsigned index, where -1 would
        // turn into a huge one.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0)
            return automationError("since must be a whole number >= 0");
        since = v.get<std::size_t>();
    }
    auto& a = Analytics::instance();
    Json events = Json::array();
    for (const auto& e : a.trackedSince(since))
        events.push_back(Json{{"name", e.name},
                              {"properties", e.properties},
                              {"duration", e.duration ? Json(*e.duration) : Json(nullptr)}});
    // A client passes next as "since" in its following request to carry on from here.
    return Json{{"ok", true}, {"events", std::move(events)}, {"next", a.nextIndex()}};
}

Json UserProperties(const Json&) {
    return Json{{"ok", true}, {"properties", Analytics::instance().userProperties()}};
}

// Takes no "since": each call returns the whole list again.
Json AttributionEvents(const Json&) {
    Json events = Json::array();
    for (const auto& e : Attribution::instance().events()) {
        // Starts as an object so that an event without values gives {} and not null.
        Json values = Json::object();
        for (const auto& [k, v] : e.values) values[k] = v;
        events.push_back(Json{{"name", e.name}, {"values", std::move(values)}});
    }
    return Json{{"ok", true}, {"events", std::move(events)}};
}

}  // namespace

// Only "ads" is registered as a debug operation. "ad_close" stays open to ordinary runs because it
// checks for debug itself, in the one case that needs it.
void RegisterAdsAutomation() {
    auto& r = AutomationRegistry::instance();
    r.addDebug("ads", Ads);  // rewrites the ad network's settings file
    r.add("ad_close", AdClose);
    r.add("ad_state", AdState);
    r.add("events", Events);
    r.add("user_properties", UserProperties);
    r.add("attribution_events", AttributionEvents);
}

}  // namespace corvel
