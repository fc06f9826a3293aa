/*
 * Passes events and user properties on to the analytics engine while enableTracking is set, and
 * drops them otherwise. Init brings the engine up, ties it to the owner object, registers the
 * properties shared by events and logs in a known player before automatic events are turned on.
 */
#include "online/TrackMgr.h"

#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "online/AttributionScript.h"
#include "online/DataManager.h"
#include "online/SdkManager.h"
#include "player/UserData.h"
#include "sdk/Analytics.h"

namespace corvel {

TrackMgr& TrackMgr::ins() {
    static GameValue<TrackMgr> t;
    return t.get();
}

void TrackMgr::Init(GameObject& owner) {
    // Must come first: UserSet and EnableAutoTrack below do nothing while this is false.
    enableTracking = true;
    auto& a = Analytics::instance();
    // A repeated Init keeps the running engine and its configuration, but still attaches the given
    // owner and redoes the later steps.
    if (!a.started()) {
        AnalyticsConfig config;
        config.appId = SdkManager::kAnalyticsAppId;
        config.serverUrl = SdkManager::kAnalyticsServerUrl;
        config.debugMode = false;
        a.start(config);
    }
    a.attach(owner);
    Debug::Log("自动生成的访客ID==" + IdForLog(a.distinctId()));
    Debug::Log("当前deviceId===" + IdForLog(a.deviceId()));
    TaSetSuperProperties();
    a.setLogEnabled(false);
    // An id of 0 means no account is stored, so no login is made.
    if (const std::int64_t uid = DataManager::UserId(); uid != 0) {
        a.login(std::to_string(uid));
        Debug::Log("账号id 登陆=" + IdForLog(std::to_string(uid)));
    }
    // The attribution component starts on the same object, at its first frame.
    if (!owner.getComponent<AttributionScript>()) owner.addComponent<AttributionScript>();
    UserSet("deviceId", a.deviceId());
    EnableAutoTrack();
    initialized_ = true;
}

void TrackMgr::TaSetSuperProperties() {
    auto& a = Analytics::instance();
    a.setSuperProperties(Json{{"Bundle_id", Platform::instance().app().packageId}});
    // A callback, so coins, money and login days are read when the engine asks and not frozen at
    // their Init values.
    a.setDynamicSuperProperties([] {
        return Json{{"coins_amount", UserData::Coin()},
                    {"dollar_amount", UserData::Money()},
                    {"continuous_login_days", UserData::Continuous_login_days()}};
    });
}

void TrackMgr::EnableAutoTrack() {
    if (!enableTracking) return;
    Analytics::instance().enableAutoTrack(kAutoTrackAll);
}

void TrackMgr::SwitchTracking(bool isOpen) {
    trackingSwitch = isOpen;
    DataManager::TrackingOpen(isOpen);
    enableTracking = true;
}

void TrackMgr::Track(const std::string& name, const Json& properties) {
    if (enableTracking) Analytics::instance().track(name, properties);
}
void TrackMgr::TimeEvent(const std::string& name) {
    if (enableTracking) Analytics::instance().timeEvent(name);
}
void TrackMgr::UserSet(const Json& properties) {
    if (enableTracking) Analytics::instance().userSet(properties);
}
void TrackMgr::UserSet(const std::string& key, const Json& value) {
    // The pair becomes a one-entry object, so key "deviceId" with value "abc" gives {"deviceId":
    // "abc"}; the enableTracking check happens in the other overload.
    UserSet(Json{{key, value}});
}
void TrackMgr::UserSetOnce(const Json& properties) {
    if (enableTracking) Analytics::instance().userSetOnce(properties);
}
void TrackMgr::UserAdd(const Json& properties) {
    if (enableTracking) Analytics::instance().userAdd(properties);
}

}  // namespace corvel
