/*
 * Holds the push configuration and turns it into one registered notification plan per launch. The
 * stored configuration is loaded first; the server's answer, its failure and a 5 s timer then all
 * lead to StartSchedulerWait, where pushState lets the first one through. After a short wait
 * RegisterPush tries the server plan, then the built-in one, and Register hands the entries to the
 * notification service. Apart from that, update and the focus events look for due entries and for
 * a notification that opened the app.
 */
#include "online/PushManager.h"

#include <cctype>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "names/EventNames.h"
#include "online/DataManager.h"
#include "ports/Feedback.h"
#include "ports/Shell.h"
#include "services/KeyValueStore.h"

namespace corvel {

using nlohmann::json;

PushManager& PushManager::Instance() {
    if (ins) return *ins;
    GameObject* o = Engine::instance().scene().createObject(kObjectName);
    o->addComponent<PushManager>();
    // This relies on addComponent having run awake, which sets ins.
    return *ins;
}

// The first variable that is set and not empty decides, and later ones are not consulted.
// "pt_BR.UTF-8" stops at the underscore and gives "pt"; LC_ALL=C gives "en" even when LANG names a
// language.
std::string PushManager::DeviceLanguageCode() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code;
        for (const char* p = v; *p && std::isalpha(static_cast<unsigned char>(*p)); ++p)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        if (code.size() == 2 || code.size() == 3) return code;
        return "en";  // "C", "POSIX": no language
    }
    return "en";
}

void PushManager::awake() {
    if (ins && ins != this) {
        // A second manager removes itself before Init, so it starts no timer and no plan of its
        // own. The check in onDestroy keeps its removal from clearing the shared pointer.
        gameObject().scene().destroy(&gameObject());
        return;
    }
    ins = this;
    languageCode = DeviceLanguageCode();
    Init();
}

void PushManager::onDestroy() {
    if (ins == this) ins = nullptr;
}

void PushManager::Init() {
    if (inited_) return;
    inited_ = true;
    pushState = 0;
    LoadStored();
    // Independently of the server's answer, the plan is registered once the game has run 5 s.
    Engine::instance().timers().Register(5.0, [this] {
        // The timer can outlive this component, so the pointers are compared before any member is
        // used.
        if (ins == this) StartSchedulerWait();
    });
}

void PushManager::LoadStored() {
    const std::string stored = KeyValueStore::shared().getString(kStoreKey, "");
    // Ten characters or fewer count as no configuration, the same limit InitServiceData puts on a
    // new text.
    if (stored.size() <= 10) return;
    std::string error;
    pushPostData = PushPostData::Parse(stored, &error);
    if (!pushPostData) Debug::LogWarning("push: stored configuration unreadable: " + error);
}

void PushManager::InitServiceData(const std::string& text) {
    // A text equal to the stored one was already parsed by LoadStored, so it is not parsed again.
    // A new one is stored only after it parses, which keeps an unreadable answer from replacing a
    // usable configuration. Registration is started in either case.
    if (text.size() > 10 && text != KeyValueStore::shared().getString(kStoreKey, "")) {
        std::string error;
        if (auto parsed = PushPostData::Parse(text, &error)) {
            pushPostData = std::move(parsed);
            KeyValueStore::shared().setString(kStoreKey, text);
        } else {
            Debug::LogWarning("push: configuration unreadable, the previous one stays: " + error);
        }
    }
    StartSchedulerWait();
}

void PushManager::InitLocPush() {
    StartSchedulerWait();
}

void PushManager::StartSchedulerWait() {
    // pushState leaves 0 here and does not return to it in this class, so later calls do nothing.
    // A configuration that arrives during the wait still counts, because RegisterPush reads
    // pushPostData only when the wait is over.
    if (pushState > 0) return;
    pushState = 1;
    Engine::instance().startCoroutine(&gameObject(), SchedulerWait());
}

Task PushManager::SchedulerWait() {
    // Until a registration date is stored, the wait is 5 + 1 = 6 s, which leaves the server more
    // time to answer; afterwards it is 1 s. Started by the timer alone, a first launch therefore
    // registers about 11 s after Init and a later one after about 6 s.
    if (!DataManager::HasLocalPushMsgRegisterDateTime()) co_await WaitSeconds(5.0);
    co_await WaitSeconds(1.0);
    RegisterPush();
}

PushContext PushManager::Context() const {
    PushContext c;
    const Platform& p = Platform::instance();
    // The context is taken when the plan is built, not at launch, so the seven days count from the
    // moment of registration.
    c.now = Platform::instance().clock().now();
    c.rewardClosed = ports::Operations().IsRewardClosed();
    c.userActiveDays = DataManager::UserActiveDays();
    c.productName = p.app().productName;
    c.abGroup = DataManager::UserAbGroup();
    c.country = DataManager::LocalCountry();
    c.appVersion = p.app().version;
    c.language = languageCode.empty() ? "en" : languageCode;
    c.userCreateDateMs = DataManager::UserCreateDate();
    // The device clock reads local time as its own reckoning: no offset to apply.
    c.localMinusUtcMs = 0;
    return c;
}

void PushManager::RegisterPush() {
    pushState = 2;
    // A broken server plan ends here as a thrown error would: the previous launch's plan
    // stays on the device.
    if (pushPostData && RegisterServiceDataPush() != ServerPushSchedule::Outcome::Fallback) return;
    // Reached when there is no parsed configuration or when it yields no plan for this player.
    const PushContext ctx = Context();
    const auto list = BuildLocalPushSchedule(ctx);
    registeredFrom_ = "client";
    Register(list);
    ports::Analytics().TrackEvent(EventName::Push, json{{"push_step", "qualified"},
                                                        {"push_from", "client"},
                                                        {"push_group", 10000},
                                                        {"push_rule", 10000}});
}

ServerPushSchedule::Outcome PushManager::RegisterServiceDataPush() {
    // The caller must have checked that pushPostData holds a value. Only a plan that passes both
    // outcome checks below is reported and registered.
    const ServerPushSchedule s = BuildServerPushSchedule(*pushPostData, Context());
    if (s.outcome == ServerPushSchedule::Outcome::Fallback) {
        Debug::Log("push: server configuration gives no plan (" + s.why + "), built-in texts instead");
        return s.outcome;
    }
    if (s.outcome == ServerPushSchedule::Outcome::Error) {
        Debug::LogError("push: server configuration broken: " + s.why);
        return s.outcome;
    }
    ports::Analytics().TrackEvent(EventName::Push, json{{"push_step", "qualified"},
                                                        {"push_from", "server"},
                                                        {"push_group", s.group},
                                                        {"push_rule", s.rule}});
    registeredFrom_ = "server";
    Register(s.entries);
    return s.outcome;
}

void PushManager::Register(const std::vector<PushDataTime>& list) {
    pushState = 3;
    NotificationService& service = NotificationsPort::Get();
    // The old plan goes before the new one is handed over, otherwise entries from the previous
    // launch would fire beside the new ones.
    service.cancelAll();
    service.registerChannel({kChannelId, kChannelId, "Generic notifications", 3});
    std::vector<ScheduledNotification> plan;
    plan.reserve(list.size());
    for (const PushDataTime& e : list) {
        ScheduledNotification n;
        n.channel = kChannelId;
        n.title = e.title;
        n.text = e.text;
        n.fireAt = e.time;
        // The content id travels with the notification and comes back as push_content when the
        // player opens the app from it.
        n.intentData = e.contentId;
        plan.push_back(std::move(n));
    }
    service.scheduleAll(std::move(plan));
    registered_ = list;
    // This date is what shortens the wait in SchedulerWait on the next launch.
    DataManager::LocalPushMsgRegisterDateTime(Platform::instance().clock().now().isoText());
    pushState = 4;
}

void PushManager::start() {
    // The launch is a return to the foreground too.
    Engine::instance().startCoroutine(&gameObject(), CheckOpenedFromNotification());
}

void PushManager::onApplicationFocus(bool focused) {
    if (focused) Engine::instance().startCoroutine(&gameObject(), CheckOpenedFromNotification());
}

Task PushManager::CheckOpenedFromNotification() {
    // While the flag is set, update does not start another check each second for the same pending
    // intent.
    intentCheckRunning_ = true;
    co_await WaitSecondsRealtime(1.0);
    intentCheckRunning_ = false;
    auto intent = NotificationsPort::Get().takeLaunchIntent();
    if (!intent) co_return;
    Debug::Log("----从推送回来的用户-----");
    ports::Analytics().TrackEvent(
        EventName::Push,
        json{{"push_step", "openapp"}, {"push_content", intent->intentData}, {"push_msg", intent->text}});
}

void PushManager::update(float) {
    // Entries due while the game runs are shown by the device service; look once a second.
    const double now = Engine::instance().time().unscaledTime();
    // nextDeliveryCheck_ starts at 0, so the first update checks at once. Unscaled time keeps the
    // checks going when the game's time scale is changed.
    if (now < nextDeliveryCheck_) return;
    nextDeliveryCheck_ = now + 1.0;
    NotificationsPort::Get().deliverDue();
    // A desktop game keeps its focus when the player clicks one of its notifications: the
    // activation counts as the return to the foreground.
    if (!intentCheckRunning_ && NotificationsPort::Get().hasLaunchIntent())
        Engine::instance().startCoroutine(&gameObject(), CheckOpenedFromNotification());
}

void NotificationTools::RequesetNotify() {
    NotificationsPort::Get().requestPermission();
}

bool NotificationTools::CheckNotificationAllow() {
    return NotificationsPort::Get().permissionAllowed();
}

}  // namespace corvel
