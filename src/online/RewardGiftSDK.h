#pragma once
// Client of the operations server: registers the player (login), fetches the feature
// switches and the push configuration, owns the device identity and the reward gate that
// every cash feature reads, counts play time and converts server times. Every answer is kept
// in the settings store (DataManager) so the last one applies on the next launch before the
// network answers.
//
//   RewardGiftSDK::Init(nullptr);                       // once, from the SDK start-up
//   if (RewardGiftSDK::Instance().IsRewardClosed()) ... // the reward gate
//
// The client's requests run as tasks on the persistent "RewardGiftSDK" object (its host
// component); without that object Init waits until it starts.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DeviceClock.h"
#include "engine/GameContext.h"
#include "engine/Task.h"
#include "online/GiftRecords.h"
#include "services/DeviceUtility.h"

namespace corvel {

class RewardGiftSDK {
  public:
    static constexpr const char* kSdkVersion = "7.4.7";
    // Build settings, shared with the reference server.
    static constexpr const char* kAppKey = CORVEL_GIFT_APP_KEY;
    static constexpr const char* kPushAppKey = CORVEL_GIFT_PUSH_APP_KEY;
    // Endpoints under the operations server's "/v2" prefix.
    static constexpr const char* kLoginPath = "/v2/user";
    static constexpr const char* kSwitchPath = "/v2/switch";
    static constexpr const char* kPushPath = "/v2/push";
    static constexpr const char* kOffwallPath = "/v2/integralWall";
    static constexpr const char* kOkSpinPath = "/v2/okSpin";
    static constexpr const char* kTrackingPath = "/v2/ta";
    static constexpr const char* kGeneralSwitchPath = "/v2/generalSwitch";
    static constexpr const char* kPromotionPath = "/v2/ promotes";  // the server's path has the space
    static constexpr const char* kStoreAllSwitchKey = "AllPlatformSwitch";
    static constexpr int kMaxLoginRetries = 9;
    static constexpr double kRetrySeconds = 3.0;
    // Past those retries a run keeps trying, slowly: 5 min, doubling up to 30 min.
    static constexpr double kSlowLoginFirstSeconds = 300.0;
    static constexpr double kSlowLoginMaxSeconds = 1800.0;
    static constexpr int kPromotionSwitchKey = 20;

    static RewardGiftSDK& Instance();

    // ---- start
    // The start sequence. Before the host object exists it is remembered and run when it starts.
    static void Init(std::function<void()> callback);
    // The host's start: the upgrade gate, the SDK version, the stored incentive card and country.
    void Start();
    bool started() const { return started_; }
    // A fresh run (tests, a new scene): every in-memory state back to its launch value.
    void ResetRunState();

    // ---- the reward gate and the evaluated switches
    // True when the cash-reward features must be hidden: no cash, a natural player, the
    // upgrade gate still set and no incentive card from the server.
    bool IsRewardClosed() const;
    bool IsOkSpinOpen() const { return isOkSpinOpen; }
    bool IsTrackingOpen() const { return isTrackingOpen; }
    bool IsOffwallOpen() const { return isOffwallOpen; }
    bool IsPromotionOpen() const { return isPromotionOpen; }
    // At every start while VersionChangeNatural is set: a player with coins but no stored user
    // version (an upgrade from before the gate) loses the gate for good; then UserVersion = 1.
    static void CheckVersionChangeNatural();
    // Switch evaluation from the stored answers (start and after every switch answer).
    void Check3rdOpen();

    // ---- requests (each a task on the host object; nothing is written unless status is 200)
    void Login();
    void GetAllSwitch();
    void GetPushConfig();
    void GetOffwall();
    void GetOkSpin();
    void CheckTrackingSwitch();
    void GetGeneralSwitch();
    void GetPromotion();
    // The server date: callback(true) after a good answer (kept in serverDate).
    void GetServerDateTime(std::function<void(bool)> callback);
    // Login, offerwall, promotion, interactive-ad, analytics and all-switch requests at once.
    void TestApi();

    // ---- play time
    void OnApplicationPause(bool paused);

    // ---- time
    static std::int64_t CurrentTimeMillis();
    static std::int64_t CurrentTimeSeconds();
    // 1970-01-01 local midnight as UTC, plus the given seconds / milliseconds.
    static LocalDateTime SecondTicks2Date(std::int64_t seconds);
    static LocalDateTime MilliSecondTicks2Date(std::int64_t ms);
    // As above plus the current offset of local time from UTC.
    static LocalDateTime MilliSecondTicks2LocalDate(std::int64_t ms);

    static void ShowLog(bool on) { showLog = on; }

    // The URL of an endpoint with the query every request carries.
    static std::string EndpointUrl(const std::string& path, const std::string& appKey);

    // The device utility (the app's wiring installs one; without it the facts are empty).
    void SetDeviceUtility(DeviceUtility* utility);

    // ---- state
    std::string PackageName;
    bool isRewardOpen = false;
    bool hasSendNetErrorMisMatch = false;
    int checkNetCount = 0;
    std::int64_t StartPlaySeconds = 0;
    int RemainSeconds = 0;
    std::int64_t InitStartTime = 0;
    bool isOffwallOpen = false;
    bool isOkSpinOpen = false;
    bool isPromotionOpen = false;
    bool isTrackingOpen = true;
    std::map<std::string, GeneralSwitch> general_switch;
    std::string serverDate;  // "yyyy-MM-dd" of the last good server-date answer
    int loginAttempts = 0;   // logins sent in this run (automation, tests)
    bool loginSucceeded_ = false;
    bool slowLoginWaiting_ = false;
    bool offlineWaiting = false;

    static inline GameValue<std::string> CountryID{"US"};
    static inline GameValue<std::function<void()>> initSuccessCallBack;
    static inline GameValue<bool> hasInit{false};
    static inline GameValue<bool> needDelayInit{false};
    static inline GameValue<bool> showLog{false};

    RewardGiftSDK(const RewardGiftSDK&) = delete;
    RewardGiftSDK& operator=(const RewardGiftSDK&) = delete;

  private:
    friend class RewardGiftSDKHost;
    RewardGiftSDK();
    friend class GameContext;  // which makes the game's one
    void RunInit();
    void HandleGoogleAdId();
    void StartTask(Task task);
    Task LoginTask();
    Task OfflineWaiter();
    Task GetTask(std::string path, std::string appKey, std::function<void(const std::string& body)> onOk,
                 std::function<void()> onFail = nullptr);
    void OnLoginOk(const std::string& body);
    void OnLoginFailed();
    void SetInteractiveData(const AllSwitchData& data);
    void Log(const std::string& message) const;
    DeviceUtility& Device();

    bool started_ = false;
    GameObject* host_ = nullptr;
    DeviceUtility* device_ = nullptr;
};

// The persistent scene object of the client: starts it, carries its tasks and tells it about
// pause and resume. A second one destroys its own object.
class RewardGiftSDKHost : public Component {
  public:
    static constexpr const char* kTypeName = "RewardGiftSDK";
    static inline GameValue<RewardGiftSDKHost*> ins;
    // Makes the persistent object when it is missing.
    static RewardGiftSDKHost& Ensure();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;
};

}  // namespace corvel
