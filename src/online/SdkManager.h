#pragma once
// The analytics facade: every part of the game reports what the player does through these
// calls, which forward to the analytics layer through TrackMgr. The calls are static so they
// work before (and without) the SdkManager object; they never fail towards the caller.
//
//   SdkManager::TaEventLog("gamerevive", {{"open", "open_revive"}, {"count", count}});
//   SdkManager::TaEventLog(EventLogKey::GameLevel, "game_count_total", UserData::play_game_times());
//   SdkManager::TaSetUserProperties(UserDataKey::ads_amout, UserData::ads_amout());
//   SdkManager::TaTimeEvent("LevelStart");  // the next "LevelStart" carries its duration
//
// Property values are JSON values: strings, ints, bools, floats, doubles, null, and date-times
// as DateTimeValue(...) texts.
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "engine/GameContext.h"
#include "player/UserDataKey.h"

// Build settings (pass -D... to a release build to use its own values).
#ifndef CORVEL_AD_APP_KEY
#define CORVEL_AD_APP_KEY "1c3f9a7e"
#endif
#ifndef CORVEL_ATTRIBUTION_DEV_KEY
#define CORVEL_ATTRIBUTION_DEV_KEY "Kq7Rw2ZpL9xTb4Hn6Vc3Md"
#endif
#ifndef CORVEL_SPLASH_APP_ID
#define CORVEL_SPLASH_APP_ID "52871094"
#endif
#ifndef CORVEL_SPLASH_SLOT_ID
#define CORVEL_SPLASH_SLOT_ID "52871094-30618257"
#endif
#ifndef CORVEL_ANALYTICS_APP_ID
#define CORVEL_ANALYTICS_APP_ID "7f3e2b9c4d5a61f08e7b2c9d3a4f5e60"
#endif
// Empty: no collector configured; the queue keeps everything until an uploader has one.
#ifndef CORVEL_ANALYTICS_SERVER_URL
#define CORVEL_ANALYTICS_SERVER_URL ""
#endif

namespace corvel {

class FixedEventLogMgr;
class CorvelSplashManager;

class SdkManager : public Component {
  public:
    using Json = nlohmann::json;

    // The shared instance (the persistent "SdkManager" object), or null before it exists.
    static inline GameValue<SdkManager*> ins;
    // Makes the persistent object when it is missing.
    static SdkManager& Ensure();

    static constexpr const char* kAdAppKey = CORVEL_AD_APP_KEY;
    static constexpr const char* kAttributionDevKey = CORVEL_ATTRIBUTION_DEV_KEY;
    static constexpr const char* kAnalyticsAppId = CORVEL_ANALYTICS_APP_ID;
    static constexpr const char* kSplashAppId = CORVEL_SPLASH_APP_ID;
    static constexpr const char* kSplashSlotId = CORVEL_SPLASH_SLOT_ID;
    static constexpr const char* kAnalyticsServerUrl = CORVEL_ANALYTICS_SERVER_URL;

    // Editor setting: the engine log and the operations client's log.
    bool IsShowLog = false;
    std::unique_ptr<FixedEventLogMgr> fixedEventLogMgr;
    // The second network's app-open splash, kept for the launch.
    std::unique_ptr<CorvelSplashManager> splashManager;

    SdkManager();
    ~SdkManager() override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    // The start-up, once per launch from start(): analytics (TrackMgr.Init, automatic events,
    // the once-only tier tracker) and the operations client; the splash ad; the offerwall
    // listener; the ad controller; the day roll-over and the login user properties; the
    // natural-player upgrade gate.
    void InitSdk();
    void InitAds();
    static void ReportLoginProperties();
    bool sdkStarted() const { return started_; }

    // ---- events (isIgnore is not used: the event is sent either way)
    static void TaEventLog(const std::string& name, bool isIgnore = false);
    static void TaEventLog(const std::string& name, const Json& properties);
    static void TaEventLog(const std::string& name, const std::string& key, const Json& value);
    // Starts the duration timer of name; the next name event carries the elapsed time.
    static void TaTimeEvent(const std::string& name);

    // ---- user properties
    static void TaSetUserProperties(const Json& properties);
    static void TaSetUserProperties(UserDataKey key, const Json& value);
    static void TaSetUserProperties(const std::map<UserDataKey, Json>& properties);
    static void TaSetUserProperties(const std::string& name, const Json& value);
    // Set once: later writes of the same property are ignored.
    static void TaSetUserPropertiesOnce(UserDataKey key, const Json& value);
    static void TaSetUserPropertiesOnce(const Json& properties);
    // Numeric add.
    static void TaSetUserPropertiesAdd(const Json& properties);

    // ---- the old event channel: sends nothing
    static void EventLog(const std::string& name) { (void)name; }
    static void EventLog(const std::string& name, const std::string& key, const std::string& value) {
        (void)name, (void)key, (void)value;
    }
    static void EventLog(const std::string& name, const std::map<std::string, std::string>& values) {
        (void)name, (void)values;
    }

    // ---- value helpers
    // A date-time property value ("yyyy-MM-dd HH:mm:ss.fff").
    static Json DateTimeValue(const LocalDateTime& t);
    static Json NowValue();  // the device's local time now
    static Json NullableValue(const std::optional<double>& v);

    static constexpr const char* kTypeName = "SdkManager";

  private:
    bool started_ = false;
};

}  // namespace corvel
