/*
 * Runs the start sequence with the operations server and keeps the reward gate and the feature
 * switches. The host object comes first: its awake supplies the object on which the coroutines
 * run, and its start loads the stored answers and performs an Init that was called too early.
 * RunInit fills in the device's identity, then sends the login, switch and push requests without
 * waiting for one another. Answers are written to DataManager, and Check3rdOpen derives the open
 * flags from those stored values and the age of the install. Play time is counted from the host's
 * pause events.
 */
#include "online/RewardGiftSDK.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameContext.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/SharedInstance.h"
#include "online/DataManager.h"
#include "online/InteractiveAdManager.h"
#include "online/PushManager.h"
#include "online/SdkManager.h"
#include "online/TrackMgr.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"

namespace corvel {
namespace {

using Json = nlohmann::json;

// Stands in until SetDeviceUtility supplies a device, so callers of Device() need no null check.
thread_local NullDeviceUtility gNullDevice;

// Each value is followed by "#", the last one too: {3, 5} becomes "3#5#", and an empty list
// becomes an empty text.
std::string Joined(const std::vector<int>& values) {
    std::string out;
    for (int v : values) out += std::to_string(v) + "#";
    return out;
}

}  // namespace

RewardGiftSDK& RewardGiftSDK::Instance() {
    static GameValue<RewardGiftSDK> sdk;
    return sdk.get();
}

RewardGiftSDK::RewardGiftSDK() = default;

// Returns the members to their state before the host existed. The values kept in DataManager and
// the device utility are left alone, so a following start still finds the stored answers.
void RewardGiftSDK::ResetRunState() {
    PackageName.clear();
    isRewardOpen = false;
    hasSendNetErrorMisMatch = false;
    checkNetCount = 0;
    StartPlaySeconds = 0;
    RemainSeconds = 0;
    InitStartTime = 0;
    isOffwallOpen = isOkSpinOpen = isPromotionOpen = false;
    isTrackingOpen = true;
    general_switch.clear();
    serverDate.clear();
    loginAttempts = 0;
    loginSucceeded_ = slowLoginWaiting_ = false;
    offlineWaiting = false;
    started_ = false;
    host_ = nullptr;
    RewardGiftSDKHost::ins = nullptr;
    CountryID = "US";
    initSuccessCallBack = nullptr;
    hasInit = false;
    needDelayInit = false;
}

void RewardGiftSDK::SetDeviceUtility(DeviceUtility* utility) {
    // Only the pointer is kept: the utility must outlive its use here, and null brings back the
    // null device.
    device_ = utility;
}
DeviceUtility& RewardGiftSDK::Device() {
    return device_ ? *device_ : gNullDevice;
}

void RewardGiftSDK::Log(const std::string& message) const {
    if (showLog) Debug::Log(message);
}

// ---- start

void RewardGiftSDK::CheckVersionChangeNatural() {
    // Runs its test once per install, because UserVersion becomes 1 right after it. With version 0
    // and 40 coins the flag is cleared, and IsRewardClosed can then no longer be true; with
    // version 0 and no coins it stays, and coins earned later do not change it.
    if (DataManager::VersionChangeNatural() && DataManager::UserVersion() <= 0 && UserData::Coin() > 0)
        DataManager::VersionChangeNatural(false);
    DataManager::UserVersion(1);
}

void RewardGiftSDK::Start() {
    CheckVersionChangeNatural();
    DataManager::RCSdkVersion(kSdkVersion);
    // The stored answer serves as the gate until the login brings a new one. The country replaces
    // "US" only when one has been stored.
    isRewardOpen = DataManager::IsLocalRewardOpen();
    if (const std::string country = DataManager::LocalCountry(); !country.empty()) CountryID = country;
    started_ = true;
}

void RewardGiftSDK::Init(std::function<void()> callback) {
    hasInit = true;
    // The callback is kept until a login answer has been read, which may be much later or after
    // several retries.
    initSuccessCallBack = std::move(callback);
    RewardGiftSDK& sdk = Instance();
    // Without a host no coroutine can run, so the work is left to the host's start, which looks at
    // needDelayInit.
    if (!sdk.host_) {
        needDelayInit = true;
        return;
    }
    sdk.RunInit();
}

void RewardGiftSDK::RunInit() {
    needDelayInit = false;
    // The creation date is written once and must exist before Check3rdOpen, which counts days from
    // it; a zero date would make each delay look long past.
    if (DataManager::UserCreateDate() == 0) DataManager::UserCreateDate(CurrentTimeMillis());
    InitStartTime = CurrentTimeMillis();
    const std::string uid = DataManager::UID();
    // An empty OS version also triggers the query, so an id stored without the other device fields
    // gets them filled in. A failed id query stores nothing, and the next run asks again.
    if (uid.empty() || DataManager::OsVersion().empty()) {
        Log("开始获取设备id");
        DeviceUtility& d = Device();
        const std::string id = d.getDeviceId();
        if (!id.empty()) {
            DataManager::UID(id);
            Log("获取设备id：" + IdForLog(id));
        } else {
            Log("获取设备id失败！");
        }
        DataManager::Manufacturer(d.getManufacturer());
        DataManager::Brand(d.getBrand());
        DataManager::PhoneModel(d.getModel());
        DataManager::OsVersion(d.getOsVersion());
        // A random install id: the first one stays, a new query does not replace it.
        if (DataManager::MacAddr().empty()) DataManager::MacAddr(d.getMacAddr());
    } else {
        Log("已有设备id：" + IdForLog(uid));
    }
    // Must be set before Login, which sends it as a request header.
    PackageName = Platform::instance().app().packageId;
    Log("包名：" + PackageName);
    // Comes after the device id is stored, because the id stands in for the advertising id when
    // that query reports an error.
    HandleGoogleAdId();
    if (WebClient::shared().networkReachable()) {
        // This pass works from the switches stored by an earlier run, so features can open before
        // the server answers. GetAllSwitch makes another pass with the new values.
        Check3rdOpen();
        Login();
        GetAllSwitch();
        GetPushConfig();
    } else {
        StartTask(OfflineWaiter());
    }
}

Task RewardGiftSDK::OfflineWaiter() {
    offlineWaiting = true;
    while (!WebClient::shared().networkReachable()) {
        co_await WaitSeconds(kRetrySeconds);
        Log("等待连接");
    }
    offlineWaiting = false;
    Login();
}

void RewardGiftSDK::HandleGoogleAdId() {
    Log("开始获取google adid--");
    // A stored id is final and the device is not asked again. An error stores the device id in its
    // place, while an empty answer without an error stores nothing and leaves the question to the
    // next run.
    if (const std::string stored = DataManager::GoogleAdId(); !stored.empty()) {
        Log("google adid有值：" + IdForLog(stored));
        return;
    }
    std::string error;
    const std::string id = Device().getGAID(&error);
    if (!error.empty()) {
        Log("获取google adid失败！" + error);
        DataManager::GoogleAdId(DataManager::UID());
    } else if (!id.empty()) {
        DataManager::GoogleAdId(id);
        Log("google adid：" + IdForLog(id));
    } else {
        Log("获取google adid失败！");
    }
}

void RewardGiftSDK::StartTask(Task task) {
    if (!host_) {
        Debug::LogWarning("RewardGiftSDK: a request before its object exists is dropped");
        return;
    }
    // The coroutine belongs to the host object, hence the check for it above.
    Engine::instance().startCoroutine(host_, std::move(task));
}

// ---- the reward gate and the switches

bool RewardGiftSDK::IsRewardClosed() const {
    // All four conditions must hold for the gate to be closed. Any money, a player not marked
    // natural, a cleared version flag or an open answer from the server is enough to open it.
    return UserData::Money() <= 0 && DataManager::Natural() && DataManager::VersionChangeNatural() &&
           !isRewardOpen;
}

void RewardGiftSDK::Check3rdOpen() {
    // Whole days since creation, rounded down: 30 hours are 108,000,000 ms and give 1. A delay of
    // 2 needs d >= 1 and so opens after 24 hours, while delays of 0 and 1 open at once.
    const std::int64_t d = (CurrentTimeMillis() - DataManager::UserCreateDate()) / 86400000;
    isOffwallOpen = DataManager::OffwallOpen() && d >= DataManager::OffwallOpenDelayDays() - 1;
    if (isOffwallOpen) SdkManager::TaEventLog("Offwall", "offwallStep", "Offwall_qualified");
    isPromotionOpen = DataManager::PromotionOpen() && d >= DataManager::PromotionOpenDelayDays() - 1;
    if (isPromotionOpen) SdkManager::TaEventLog("Promotion", "promotion", "Promotion_qualified");
    if (!DataManager::OkSpinOpen() || d < DataManager::OkSpinOpenDelayDays() - 1) {
        // Unlike the two switches above, which report on each pass that finds them open, this one
        // acts only on the change from closed to open. The flag is already true while Init runs
        // and then takes Init's answer; after a false one the next pass tries again.
        isOkSpinOpen = false;
    } else if (!isOkSpinOpen) {
        isOkSpinOpen = true;
        isOkSpinOpen = InteractiveAdManager::ins().Init();
        if (isOkSpinOpen) InteractiveAdManager::ins().SendInteractive_qualified();
    }
    isTrackingOpen = DataManager::TrackingOpen();
    TrackMgr::ins().SwitchTracking(isTrackingOpen);
}

// ---- requests

std::string RewardGiftSDK::EndpointUrl(const std::string& path, const std::string& appKey) {
    // The promotion path's space travels encoded; the values too, whatever the device id holds.
    std::string encodedPath;
    for (char c : path) encodedPath += c == ' ' ? std::string("%20") : std::string(1, c);
    return ServiceUrls::shared().operations + encodedPath + "?app_key=" + WebClient::UrlEncode(appKey) +
           "&version=" + WebClient::UrlEncode(Platform::instance().app().version) +
           "&device_no=" + WebClient::UrlEncode(DataManager::UID());
}

void RewardGiftSDK::Login() {
    StartTask(LoginTask());
}

Task RewardGiftSDK::LoginTask() {
    // One task makes one attempt. A retry starts a new task through Login and lets this one end,
    // and checkNetCount carries the number of failures between them.
    ++loginAttempts;
    LoginData body;
    body.os_version = Device().operatingSystem();
    body.source = DataManager::MediaSource();
    body.is_organic = DataManager::Natural();
    WebRequest req =
        WebRequest::Post(EndpointUrl(kLoginPath, kAppKey), WriteJsonRecord(body),
                         {{"X-Requested-With", PackageName}, {"Content-Type", "application/json"}});
    Log("登陆：device_no=" + IdForLog(DataManager::GoogleAdId()));
    Log(std::string("登陆：is_organic=") + (body.is_organic ? "True" : "False"));
    const WebResponse r = co_await WebClient::shared().Fetch(req);
    Log("登陆：code=" + std::to_string(r.status));
    if (!r.networkError && r.status == 200) {
        OnLoginOk(r.body);
        co_return;
    }
    // The gate falls back to the stored answer before any waiting, so the game has a value to work
    // with during the retries.
    OnLoginFailed();
    if (++checkNetCount <= kMaxLoginRetries) {
        // The wait grows by one kRetrySeconds with each failure: one after the first, two after
        // the second, up to kMaxLoginRetries.
        co_await WaitSeconds(checkNetCount * kRetrySeconds);
        Login();
        co_return;
    }
    // A long outage must not leave the whole run without a login (and the reward gate with
    // the stored answer): one slow retry at a time, until one gets through.
    if (slowLoginWaiting_ || loginSucceeded_) co_return;
    slowLoginWaiting_ = true;
    double wait = kSlowLoginFirstSeconds;
    // The first slow retry waits kSlowLoginFirstSeconds, because k already equals checkNetCount;
    // the next waits twice that, then four times. The last doubling can pass the maximum, so the
    // wait is trimmed below.
    for (int k = kMaxLoginRetries + 1; k < checkNetCount && wait < kSlowLoginMaxSeconds; ++k) wait *= 2;
    co_await WaitSeconds(std::min(wait, kSlowLoginMaxSeconds));
    slowLoginWaiting_ = false;
    // Another login may have succeeded during the wait.
    if (!loginSucceeded_) Login();
}

void RewardGiftSDK::OnLoginOk(const std::string& body) {
    Log("登陆：msg=" + body);
    std::string error;
    const auto answer = ParseRecord<RetLoginData>(body, &error);
    // An unreadable answer changes nothing: the stored gate, user id and country stay, and the
    // callback is not called.
    if (!answer) {
        Debug::LogError("login answer is not the expected record: " + error);
        return;
    }
    DataManager::UserId(answer->data.user_id);
    loginSucceeded_ = true;
    isRewardOpen = answer->data.incentive_card;
    // Gate and country are stored before the callback runs, so it already sees the new answer. The
    // next Start copies the stored country into CountryID.
    DataManager::IsLocalRewardOpen(isRewardOpen);
    DataManager::LocalCountry(answer->data.country);
    if (initSuccessCallBack.get()) {
        // The callback is moved out and cleared before the call, so it runs once even if it leads
        // to another login.
        auto callback = std::move(initSuccessCallBack.get());
        initSuccessCallBack = nullptr;
        callback();
    }
    // Reports a gate answered as closed for a player not marked natural. Code 1 means the server
    // said so; code 2, in OnLoginFailed, means the stored answer was used.
    if (!isRewardOpen && !DataManager::Natural())
        SdkManager::TaEventLog("wz_switch_mismatch",
                               Json{{"rgcsdk_userid", DataManager::UserId()}, {"mismatch_code", 1}});
}

void RewardGiftSDK::OnLoginFailed() {
    Log("登陆失败，3秒后重试");
    isRewardOpen = DataManager::IsLocalRewardOpen();
    // Every retry passes here, so the flag limits this report to one per run.
    if (!isRewardOpen && !DataManager::Natural() && !hasSendNetErrorMisMatch) {
        SdkManager::TaEventLog("wz_switch_mismatch",
                               Json{{"rgcsdk_userid", DataManager::UserId()}, {"mismatch_code", 2}});
        hasSendNetErrorMisMatch = true;
    }
}

Task RewardGiftSDK::GetTask(std::string path, std::string appKey,
                            std::function<void(const std::string& body)> onOk, std::function<void()> onFail) {
    // The parameters are taken by value because the coroutine still needs them after this wait,
    // when the caller's arguments are gone. Any status other than 200 counts as a failure, but a
    // body that cannot be parsed does not: onOk receives the raw text and checks it.
    const WebResponse r = co_await WebClient::shared().Fetch(WebRequest::Get(EndpointUrl(path, appKey)));
    if (!r.networkError && r.status == 200) {
        onOk(r.body);
    } else {
        Log(path + " 请求失败：" + (r.networkError ? r.error : std::to_string(r.status)));
        if (onFail) onFail();
    }
}

// A request's answer as its record; a body that is not the record ends the request.
template <typename T>
static std::optional<T> Answer(const std::string& path, const std::string& body) {
    // Callers return on an empty result before storing anything, so the earlier switch values stay
    // in force.
    std::string error;
    auto record = ParseRecord<T>(body, &error);
    if (!record) Debug::LogError(path + " answer is not the expected record: " + error);
    return record;
}

void RewardGiftSDK::SetInteractiveData(const AllSwitchData& data) {
    DataManager::OkSpinOpen(data.ok_spin);
    DataManager::OkSpinOpenDelayDays(data.ok_spin_days);
    DataManager::OkSpinOpenConfig(Joined(data.ok_spin_config));
    // An absent second configuration leaves the stored one in place, unlike the redirect table
    // below, which is overwritten when absent.
    if (data.ok_spin_config_v2) DataManager::OkSpinOpenConfigV2(WriteJsonRecord(*data.ok_spin_config_v2));
    // An absent redirect table is kept as "null", which the interactive ads read as none.
    DataManager::OkSpinRedirectUrl(data.ok_spin_redirect ? WriteJsonRecord(*data.ok_spin_redirect) : "null");
}

void RewardGiftSDK::GetAllSwitch() {
    StartTask(GetTask(kSwitchPath, kAppKey, [this](const std::string& body) {
        Log(body);
        const auto answer = Answer<RetAllSwitchData>(kSwitchPath, body);
        if (!answer) return;
        // The values go to DataManager first because Check3rdOpen, called at the end, reads them
        // from there and not from the answer.
        const AllSwitchData& d = answer->data;
        DataManager::TrackingOpen(d.ta);
        DataManager::OffwallOpen(d.integral_wall);
        DataManager::OffwallOpenDelayDays(d.integral_wall_days);
        SetInteractiveData(d);
        general_switch = d.general_switch;
        // The promotion's general switch comes with this answer too; the start sequence asks
        // no other, so without this the promotion could never open.
        if (auto it = general_switch.find(std::to_string(kPromotionSwitchKey)); it != general_switch.end()) {
            DataManager::PromotionOpen(it->second.status);
            DataManager::PromotionOpenDelayDays(it->second.days);
        }
        KeyValueStore::shared().setString(kStoreAllSwitchKey, WriteJsonRecord(*answer));
        Check3rdOpen();
    }));
}

void RewardGiftSDK::GetPushConfig() {
    // The next request time is set an hour ahead before the answer is known, so a failed request
    // moves it too.
    DataManager::NextPushReqDate(CurrentTimeSeconds() + 3600);
    StartTask(GetTask(
        kPushPath, kPushAppKey,
        [](const std::string& body) { PushManager::Instance().InitServiceData(body); },
        [] { PushManager::Instance().InitLocPush(); }));
}

void RewardGiftSDK::GetOffwall() {
    StartTask(GetTask(kOffwallPath, kAppKey, [this](const std::string& body) {
        const auto answer = Answer<RetOffwallData>(kOffwallPath, body);
        if (!answer) return;
        DataManager::OffwallOpen(answer->data.open);
        DataManager::OffwallOpenDelayDays(answer->data.days);
        Check3rdOpen();
    }));
}

void RewardGiftSDK::GetOkSpin() {
    StartTask(GetTask(kOkSpinPath, kAppKey, [this](const std::string& body) {
        const auto answer = Answer<RetOkspinData>(kOkSpinPath, body);
        if (!answer) return;
        // Only the five fields that SetInteractiveData reads are filled, which lets both answers
        // share its storing rules.
        AllSwitchData d;
        d.ok_spin = answer->data.open;
        d.ok_spin_days = answer->data.days;
        d.ok_spin_config = answer->data.ok_spin_config;
        d.ok_spin_config_v2 = answer->data.ok_spin_config_v2;
        d.ok_spin_redirect = answer->data.ok_spin_redirect;
        SetInteractiveData(d);
        Check3rdOpen();
    }));
}

void RewardGiftSDK::CheckTrackingSwitch() {
    StartTask(GetTask(kTrackingPath, kAppKey, [this](const std::string& body) {
        // The answer is read with the offerwall's record; its open field is used and its days are
        // not, as tracking has no delay.
        const auto answer = Answer<RetOffwallData>(kTrackingPath, body);
        if (!answer) return;
        DataManager::TrackingOpen(answer->data.open);
        Check3rdOpen();
    }));
}

void RewardGiftSDK::GetGeneralSwitch() {
    StartTask(GetTask(kGeneralSwitchPath, kAppKey, [this](const std::string& body) {
        const auto answer = Answer<GeneralSwitchData>(kGeneralSwitchPath, body);
        if (!answer) return;
        const auto& g = answer->data.general_switch;
        if (auto it = g.find(kPromotionSwitchKey); it != g.end()) {
            DataManager::PromotionOpen(it->second.status);
            DataManager::PromotionOpenDelayDays(it->second.days);
        } else {
            // Here a missing entry closes the promotion, whereas GetAllSwitch leaves the stored
            // value when its answer lacks one.
            DataManager::PromotionOpen(false);
        }
        Check3rdOpen();
    }));
}

void RewardGiftSDK::GetPromotion() {
    StartTask(GetTask(kPromotionPath, kAppKey, [this](const std::string& body) {
        const auto answer = Answer<PromotionCtrlData>(kPromotionPath, body);
        if (!answer) return;
        DataManager::PromotionOpen(answer->data.open);
        DataManager::PromotionOpenDelayDays(answer->data.days);
        Check3rdOpen();
    }));
}

void RewardGiftSDK::GetServerDateTime(std::function<void(bool)> callback) {
    // The lambda captures nothing and gets its values as parameters: those are copied into the
    // coroutine, while captures would die with the temporary lambda at the first wait. StartTask
    // needs the host, otherwise the task is dropped and the callback is not called.
    StartTask([](RewardGiftSDK* self, std::function<void(bool)> done) -> Task {
        const WebResponse r =
            co_await WebClient::shared().Fetch(WebRequest::Get(ServiceUrls::shared().time + "/time"));
        bool ok = false;
        if (!r.networkError && r.status == 200) {
            if (const auto answer = Answer<ServerDateTime>("/time", r.body)) {
                // The long constant keeps the product in 64 bits. The offset moves the day border
                // to local midnight: 82,800 s with an offset of two hours gives 90,000,000 ms,
                // which is already the next day.
                const std::int64_t local = answer->time * 1000LL + Platform::instance().clock().utcOffsetMs();
                self->serverDate = LocalDateTime::fromMs(local).dayText();
                ok = true;
            }
        }
        // The callback hears of failures too; serverDate then keeps its earlier text.
        if (done) done(ok);
    }(this, std::move(callback)));
}

void RewardGiftSDK::TestApi() {
    Login();
    GetOffwall();
    GetPromotion();
    GetOkSpin();
    CheckTrackingSwitch();
    GetAllSwitch();
}

// ---- play time

void RewardGiftSDK::OnApplicationPause(bool paused) {
    // Coming back only restarts the interval; the time is added when the game is paused. The first
    // interval starts in the host's awake.
    if (!paused) {
        StartPlaySeconds = CurrentTimeSeconds();
        return;
    }
    const std::int64_t now = CurrentTimeSeconds();
    const std::int64_t n = now - StartPlaySeconds;
    const std::int64_t e = n / 60;
    const std::int64_t f = n % 60;
    if (e < 0 || f < 0)
        Debug::LogError("游戏时间出现异常，小于0！CurrentTimeSeconds：" + std::to_string(now) +
                        "，StartPlaySeconds" + std::to_string(StartPlaySeconds));
    // Seconds short of a minute are carried over. With 40 s carried and 150 s played, e is 2 and f
    // is 30, the carry becomes 70, so 3 minutes are added and 10 s remain. If the clock was set
    // back, the negative parts are left out and the stored total does not shrink.
    if (f >= 0) RemainSeconds += static_cast<int>(f);
    const std::int64_t minutes = e + RemainSeconds / 60;
    if (minutes >= 0) DataManager::PlayTimes(DataManager::PlayTimes() + static_cast<int>(minutes));
    RemainSeconds %= 60;
}

// ---- time

std::int64_t RewardGiftSDK::CurrentTimeMillis() {
    return Platform::instance().clock().utcNowMs();
}
std::int64_t RewardGiftSDK::CurrentTimeSeconds() {
    return Platform::instance().clock().utcNowMs() / 1000;
}
LocalDateTime RewardGiftSDK::SecondTicks2Date(std::int64_t seconds) {
    return MilliSecondTicks2Date(seconds * 1000);
}
LocalDateTime RewardGiftSDK::MilliSecondTicks2Date(std::int64_t ms) {
    // Local midnight of 1970-01-01 read as UTC lies the offset before the epoch.
    return LocalDateTime::fromMs(ms - Platform::instance().clock().utcOffsetMs());
}
LocalDateTime RewardGiftSDK::MilliSecondTicks2LocalDate(std::int64_t ms) {
    // Adds back the offset that MilliSecondTicks2Date took off, so the result stands at ms itself.
    return LocalDateTime::fromMs(MilliSecondTicks2Date(ms).toMs() +
                                 Platform::instance().clock().utcOffsetMs());
}

// ---- host

RewardGiftSDKHost& RewardGiftSDKHost::Ensure() {
    // The component's awake claims ins, which the return below relies on.
    if (!ins) {
        GameObject* o = Engine::instance().scene().createObject(kTypeName);
        o->addComponent<RewardGiftSDKHost>();
    }
    return *ins;
}

void RewardGiftSDKHost::awake() {
    // A second host leaves here before touching the SDK, so host_ and the play time stay with the
    // first one.
    if (!ClaimSharedInstance(ins, this, SecondInstance::Destroy)) return;
    RewardGiftSDK& sdk = RewardGiftSDK::Instance();
    sdk.host_ = &gameObject();
    sdk.StartPlaySeconds = RewardGiftSDK::CurrentTimeSeconds();
}

void RewardGiftSDKHost::start() {
    if (ins != this) return;
    RewardGiftSDK& sdk = RewardGiftSDK::Instance();
    // Start comes before RunInit so that the stored gate and country are loaded before any request
    // goes out.
    sdk.Start();
    if (RewardGiftSDK::needDelayInit) sdk.RunInit();
}

void RewardGiftSDKHost::onDestroy() {
    if (ins != this) return;
    ReleaseSharedInstance(ins, this);
    // From here on StartTask drops requests instead of starting them on an object that is going
    // away.
    RewardGiftSDK::Instance().host_ = nullptr;
}

void RewardGiftSDKHost::onApplicationPause(bool paused) {
    // Only the claimed host passes the event on, otherwise a duplicate would count the same
    // interval twice.
    if (ins == this) RewardGiftSDK::Instance().OnApplicationPause(paused);
}

}  // namespace corvel
