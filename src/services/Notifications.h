#pragma once
// Local notifications, as a phone's notification package offers them: channels, a schedule of
// fire times, cancel-all, and the notification that opened the app. The schedule lives in the
// data folder ("notifications.json"), so entries survive the app being closed: the ones due
// while it runs are shown when due, the ones that fell due while it was closed are shown at the
// next launch. Only the player's activating one (its action, through the presenter) opens the
// app from it; being shown at launch does not.
//
// Showing goes through a presenter: the desktop's notification service (libnotify over D-Bus)
// or, headless, a recorder. Without a notification service the game goes on and logs it once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"

namespace corvel {

struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
    friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;
};

struct ScheduledNotification {
    int id = 0;  // given by the scheduler
    std::string channel;
    std::string title, text;
    LocalDateTime fireAt;
    std::string intentData;  // handed back when the app is opened from it
    bool delivered = false;
};

// The notification the app was opened from.
struct NotificationIntent {
    std::string intentData;
    std::string title, text;
};

class NotificationService {
  public:
    virtual ~NotificationService() = default;
    // Removes every scheduled and shown notification of the app.
    virtual void cancelAll() = 0;
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // False when the channel is unknown or the entry cannot be kept.
    virtual bool schedule(ScheduledNotification entry) = 0;
    // A whole plan at once (a service that keeps a file writes it once); how many were kept.
    virtual int scheduleAll(std::vector<ScheduledNotification> entries) {
        int kept = 0;
        for (auto& e : entries) kept += schedule(std::move(e));
        return kept;
    }
    virtual std::vector<ScheduledNotification> scheduled() const = 0;
    // The intent of the notification that opened the app, consumed by the call.
    virtual std::optional<NotificationIntent> takeLaunchIntent() = 0;
    // An activation is waiting for takeLaunchIntent().
    virtual bool hasLaunchIntent() const { return false; }
    virtual bool permissionAllowed() const = 0;
    virtual void requestPermission() = 0;
    // Shows the entries whose time has come; returns how many.
    virtual int deliverDue() = 0;
};

// Stands in until the game wires a real service: every call logs one warning, once.
class NullNotificationService : public NotificationService {
  public:
    void cancelAll() override { warn(); }
    void registerChannel(const NotificationChannel&) override { warn(); }
    bool schedule(ScheduledNotification) override {
        warn();
        return false;
    }
    std::vector<ScheduledNotification> scheduled() const override { return {}; }
    std::optional<NotificationIntent> takeLaunchIntent() override { return std::nullopt; }
    bool permissionAllowed() const override { return false; }
    void requestPermission() override { warn(); }
    int deliverDue() override { return 0; }

  private:
    void warn();
    bool warned_ = false;
};

// Puts one notification on screen, and tells when the player activated one.
class NotificationPresenter {
  public:
    // The id of the scheduled entry whose notification the player activated.
    using ActivationHandler = std::function<void(int id)>;
    virtual ~NotificationPresenter() = default;
    // False when there is no service to show it.
    virtual bool show(const ScheduledNotification& n) = 0;
    virtual void withdrawAll() {}
    void setActivationHandler(ActivationHandler handler) { onActivated_ = std::move(handler); }
    // Takes in what the service reported since the last call (activations); main thread.
    virtual void pump() {}

  protected:
    void activated(int id) {
        if (onActivated_) onActivated_(id);
    }

  private:
    ActivationHandler onActivated_;
};

// Headless: keeps what would have been shown; tap() stands for the player activating one.
class RecordingNotificationPresenter : public NotificationPresenter {
  public:
    bool show(const ScheduledNotification& n) override {
        shown.push_back(n);
        return true;
    }
    void withdrawAll() override { withdrawn += static_cast<int>(shown.size()); }
    // False when no shown notification has that index.
    bool tap(std::size_t shownIndex) {
        if (shownIndex >= shown.size()) return false;
        activated(shown[shownIndex].id);
        return true;
    }
    std::vector<ScheduledNotification> shown;
    int withdrawn = 0;
};

// The desktop's notification service over D-Bus.
class DesktopNotificationPresenter : public NotificationPresenter {
  public:
    explicit DesktopNotificationPresenter(std::string appName);
    ~DesktopNotificationPresenter() override;
    bool show(const ScheduledNotification& n) override;
    void withdrawAll() override;
    // Runs the pending D-Bus signals (a notification's action arrives as one).
    void pump() override;
    bool available() const { return !gaveUp_; }

  private:
    void giveUp(const std::string& why);
    std::string appName_;
    bool inited_ = false;
    bool gaveUp_ = false;
    std::vector<void*> shown_;  // NotifyNotification*, closed by withdrawAll
    // The actions' way back; an action that comes after the presenter is gone finds it empty.
    std::shared_ptr<DesktopNotificationPresenter*> self_ =
        std::make_shared<DesktopNotificationPresenter*>(this);
};

class LocalNotifications : public NotificationService {
  public:
    static constexpr const char* kFileName = "notifications.json";

    // Reads the schedule from the folder and shows what fell due while the app was closed.
    LocalNotifications(std::filesystem::path dataDir, std::unique_ptr<NotificationPresenter> presenter,
                       const DeviceClock& clock);

    void cancelAll() override;
    void registerChannel(const NotificationChannel& channel) override;
    bool schedule(ScheduledNotification entry) override;
    int scheduleAll(std::vector<ScheduledNotification> entries) override;
    std::vector<ScheduledNotification> scheduled() const override { return entries_; }
    std::optional<NotificationIntent> takeLaunchIntent() override;
    bool hasLaunchIntent() const override { return launchIntent_.has_value(); }
    bool permissionAllowed() const override { return permission_; }
    void requestPermission() override;

    int deliverDue() override;
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    NotificationPresenter& presenter() { return *presenter_; }
    std::filesystem::path path() const { return dir_ / kFileName; }

  private:
    void load();
    void save() const;
    bool add(ScheduledNotification entry);
    void onActivated(int id);

    std::filesystem::path dir_;
    std::unique_ptr<NotificationPresenter> presenter_;
    const DeviceClock& clock_;
    std::vector<NotificationChannel> channels_;
    std::vector<ScheduledNotification> entries_;
    std::optional<NotificationIntent> launchIntent_;
    bool permission_ = true;  // desktops do not ask
    int nextId_ = 1;
};

}  // namespace corvel
