#pragma once
// Brings players back with local notifications for the next seven days: from the stored
// "/v2/push" configuration when it yields a plan, else from the built-in texts. Registers once
// per launch (each registration replaces the device's plan), reports "Push" to analytics when
// registered and when the app was opened from a notification, and delivers due entries while
// the game runs.
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameContext.h"
#include "engine/Task.h"
#include "online/PushSchedule.h"
#include "ports/Port.h"
#include "services/Notifications.h"

namespace corvel {

using NotificationsPort = Port<NotificationService, NullNotificationService>;

class PushManager : public Component {
  public:
    static constexpr const char* kObjectName = "PushManager";
    static constexpr const char* kStoreKey = "_vexoPushData";
    static constexpr const char* kChannelId = "Pellow Grove";

    static inline GameValue<PushManager*> ins;
    // The shared instance, making its persistent object when missing (Init runs then).
    static PushManager& Instance();

    std::optional<PushPostData> pushPostData;
    int pushState = 0;  // 0 idle, 1 waiting, 2 building, 3 registering, 4 registered
    // The device's language code; "en" when it cannot be read.
    std::string languageCode;

    void Init();
    void InitServiceData(const std::string& text);
    void InitLocPush();
    void RegisterPush();

    // What the last registration handed to the service (automation, tests).
    const std::vector<PushDataTime>& registered() const { return registered_; }
    std::string registeredFrom() const { return registeredFrom_; }

    static std::string DeviceLanguageCode();

    void awake() override;
    void start() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    bool wantsUpdate() const override { return true; }
    void update(float dt) override;

  private:
    PushContext Context() const;
    ServerPushSchedule::Outcome RegisterServiceDataPush();
    void Register(const std::vector<PushDataTime>& list);
    void StartSchedulerWait();
    Task SchedulerWait();
    Task CheckOpenedFromNotification();
    void LoadStored();

    std::vector<PushDataTime> registered_;
    std::string registeredFrom_;
    double nextDeliveryCheck_ = 0;
    bool intentCheckRunning_ = false;
    bool inited_ = false;
};

// The permission question through the notification service (the phone's Java-side utility).
struct NotificationTools {
    static void RequesetNotify();
    static bool CheckNotificationAllow();
};

}  // namespace corvel
