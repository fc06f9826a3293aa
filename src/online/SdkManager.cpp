/*
 * Starts the online services once for the persistent object and passes analytics calls on to
 * TrackMgr. start() sets the log flags, then runs InitSdk, InitAds, the login-day bookkeeping and
 * the upgrade gate in that order. The static event and property calls only reshape their arguments
 * into a JSON object and never touch ins, so they need no SdkManager object. Whether a call goes
 * further is decided in TrackMgr by its enableTracking flag.
 */
#include "online/SdkManager.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "online/AdController.h"
#include "online/DataManager.h"
#include "online/FixedEventLogMgr.h"
#include "online/InteractiveAdManager.h"
#include "online/RewardGiftSDK.h"
#include "online/SplashAdManager.h"
#include "online/TrackMgr.h"
#include "player/UserData.h"
#include "ports/Feedback.h"
#include "engine/SharedInstance.h"

namespace corvel {

// The second test of ins covers the case where adding the component has not yet run awake(), which
// is what normally claims the shared pointer; without it the return could dereference null.
SdkManager& SdkManager::Ensure() {
    if (!ins) {
        GameObject* o = Engine::instance().scene().createObject(kTypeName);
        o->addComponent<SdkManager>();
        if (!ins) ins = o->getComponent<SdkManager>();
    }
    return *ins;
}

SdkManager::SdkManager() = default;
SdkManager::~SdkManager() {
    ReleaseSharedInstance(ins, this);
}

void SdkManager::awake() {
    ClaimSharedInstance(ins, this, SecondInstance::Destroy);
}

void SdkManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

void SdkManager::start() {
    // A component that did not become the shared instance starts nothing, and started_ keeps a
    // repeated start() from running the sequence again.
    if (ins != this || started_) return;
    started_ = true;
    // A false IsShowLog leaves the engine logger as it was, while the operations client below
    // receives either value.
    if (IsShowLog) Logger::instance().setShowLog(true);
    RewardGiftSDK::ShowLog(IsShowLog);
    InitSdk();
    InitAds();
    // Once per launch, after the services: login days and the daily allowances roll over.
    // Its end reports the login user properties (ReportLoginProperties, through the analytics port).
    UserData::RunLoginDayBookkeeping(IsShowLog);
    RewardGiftSDK::CheckVersionChangeNatural();
}

// Analytics comes first, so events raised by the later services find it started. The tier tracker
// and the splash manager are made only while their pointers are null, so a second call keeps the
// existing ones, but it does repeat the TrackMgr and RewardGiftSDK initialisation.
void SdkManager::InitSdk() {
    RewardGiftSDK::ShowLog(IsShowLog);
    TrackMgr::ins().Init(gameObject());
    TrackMgr::ins().EnableAutoTrack();
    if (!fixedEventLogMgr) fixedEventLogMgr = std::make_unique<FixedEventLogMgr>();
    RewardGiftSDK::Init(nullptr);
    if (!splashManager) {
        splashManager =
            std::make_unique<CorvelSplashManager>(kSplashAppId, kSplashSlotId, nullptr, true, "gp");
        // Nothing is loaded yet, so this shows nothing; the load that follows may.
        splashManager->ShowCoopen();
    }
    OfferwallManager::InitOfferwall();
}

void SdkManager::ReportLoginProperties() {
    TaSetUserProperties("continuous_login_days", UserData::Continuous_login_days());
    // This is sent with each login report; the set-once form is what keeps the first time from
    // being overwritten by later launches.
    TaSetUserPropertiesOnce(Json{{"account_create_time", NowValue()}});
    TaSetUserProperties("last_login_time", NowValue());
    // Three states are told apart: "0" when nothing is stored yet, "1" for a stored true, "2" for
    // a stored false. HasNaturalState must be asked first, or a missing state could not be
    // distinguished from a stored one.
    const char* natural = !DataManager::HasNaturalState() ? "0" : (DataManager::Natural() ? "1" : "2");
    TaSetUserProperties("UserNatural", natural);
}

void SdkManager::InitAds() {
    AdController::Get().InitAds(kAdAppKey);
}

// A string literal as second argument selects this overload, because pointer to bool is a standard
// conversion and beats the conversion to Json; the text is then dropped.
void SdkManager::TaEventLog(const std::string& name, bool isIgnore) {
    (void)isIgnore;
    TrackMgr::ins().Track(name, Json::object());
}
void SdkManager::TaEventLog(const std::string& name, const Json& properties) {
    // Null counts as no properties. Another non-object, such as the number 5 or an array, is
    // logged and the event still goes out with an empty object, so the event itself is not lost.
    if (properties.is_object() || properties.is_null()) {
        TrackMgr::ins().Track(name, properties.is_null() ? Json::object() : properties);
    } else {
        Debug::LogWarning("TaEventLog " + name + ": properties are not a map: " + properties.dump());
        TrackMgr::ins().Track(name, Json::object());
    }
}
void SdkManager::TaEventLog(const std::string& name, const std::string& key, const Json& value) {
    TrackMgr::ins().Track(name, Json{{key, value}});
}
void SdkManager::TaTimeEvent(const std::string& name) {
    TrackMgr::ins().TimeEvent(name);
}

void SdkManager::TaSetUserProperties(const Json& properties) {
    TrackMgr::ins().UserSet(properties);
}
void SdkManager::TaSetUserProperties(UserDataKey key, const Json& value) {
    TrackMgr::ins().UserSet(std::string(KeyName(key)), value);
}
void SdkManager::TaSetUserProperties(const std::map<UserDataKey, Json>& properties) {
    // Collecting the map into one object sends all its properties in a single UserSet call.
    Json j = Json::object();
    for (auto& [k, v] : properties) j[std::string(KeyName(k))] = v;
    TrackMgr::ins().UserSet(j);
}
void SdkManager::TaSetUserProperties(const std::string& name, const Json& value) {
    TrackMgr::ins().UserSet(name, value);
}
void SdkManager::TaSetUserPropertiesOnce(UserDataKey key, const Json& value) {
    TrackMgr::ins().UserSetOnce(Json{{std::string(KeyName(key)), value}});
}
void SdkManager::TaSetUserPropertiesOnce(const Json& properties) {
    TrackMgr::ins().UserSetOnce(properties);
}
void SdkManager::TaSetUserPropertiesAdd(const Json& properties) {
    TrackMgr::ins().UserAdd(properties);
}

SdkManager::Json SdkManager::DateTimeValue(const LocalDateTime& t) {
    return AnalyticsDateTime(t);
}
SdkManager::Json SdkManager::NowValue() {
    return AnalyticsNow();
}
// An empty optional becomes JSON null rather than 0, so a missing value stays distinct from a real
// zero.
SdkManager::Json SdkManager::NullableValue(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace corvel
