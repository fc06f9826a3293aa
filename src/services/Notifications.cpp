/*
 * Keeps a schedule of notifications on disk and shows each due one on the desktop through
 * libnotify. LocalNotifications holds channels, entries and the permission flag, rewrites its JSON
 * file when they change, and passes due entries to its presenter. A click comes back the other
 * way: pump runs GLib's main context, the action callback calls activated with the entry's id, and
 * onActivated turns that id into a launch intent to be taken once. Channels have to be registered
 * before entries that name them, and deliverDue has to be called regularly, as it both collects
 * clicks and shows what is due.
 */
#include "services/Notifications.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/Log.h"

namespace corvel {

using nlohmann::json;

// The flag is shared by all the calls that warn, so whichever comes first logs and the others stay
// quiet.
void NullNotificationService::warn() {
    if (warned_) return;
    warned_ = true;
    Debug::LogWarning("notifications: no notification service is wired; nothing is scheduled");
}

// ---------------------------------------------------------------- desktop presenter

DesktopNotificationPresenter::DesktopNotificationPresenter(std::string appName)
    : appName_(std::move(appName)) {}

// The shared cell is emptied first, so that an action running during the teardown finds null and
// not a half-destroyed presenter. Only the references are released here; withdrawAll is the call
// that asks the service to close what it shows.
DesktopNotificationPresenter::~DesktopNotificationPresenter() {
    *self_ = nullptr;
    for (void* n : shown_) g_object_unref(G_OBJECT(n));
    if (inited_) notify_uninit();
}

// Nothing resets gaveUp_, so the first failure turns this presenter off for its lifetime: show
// then returns false at once and pump does nothing.
void DesktopNotificationPresenter::giveUp(const std::string& why) {
    if (gaveUp_) return;
    gaveUp_ = true;
    Debug::LogWarning("notifications: no desktop notification service (" + why + "); going on without");
}

bool DesktopNotificationPresenter::show(const ScheduledNotification& n) {
    if (gaveUp_) return false;
    // Set up at the first show, so a run with nothing due leaves libnotify alone. inited_ also
    // tells pump and the destructor whether there is anything to run or shut down.
    if (!inited_) {
        if (!notify_init(appName_.c_str())) {
            giveUp("notify_init failed");
            return false;
        }
        inited_ = true;
    }
    NotifyNotification* note = notify_notification_new(n.title.c_str(), n.text.c_str(), nullptr);
    if (!note) {
        giveUp("cannot make a notification");
        return false;
    }
    notify_notification_set_urgency(note, NOTIFY_URGENCY_NORMAL);
    // The default action is a click on the notification: the player opens the game from it.
    struct Tap {
        std::weak_ptr<DesktopNotificationPresenter*> presenter;
        int id;
    };
    // The notification owns the Tap: libnotify calls the last lambda to delete it when the action
    // is dropped. It carries the id and not the entry, so a click is matched against the schedule
    // as it stands at that moment.
    notify_notification_add_action(
        note, "default", "Open",
        [](NotifyNotification*, char*, gpointer data) {
            const auto* tap = static_cast<Tap*>(data);
            if (auto p = tap->presenter.lock(); p && *p) (*p)->activated(tap->id);
        },
        new Tap{self_, n.id}, [](gpointer data) { delete static_cast<Tap*>(data); });
    GError* error = nullptr;
    if (!notify_notification_show(note, &error)) {
        // The message belongs to the error, so it is used before the error is freed. The note has
        // not reached shown_, so its reference is dropped here.
        giveUp(error && error->message ? error->message : "show failed");
        if (error) g_error_free(error);
        g_object_unref(G_OBJECT(note));
        return false;
    }
    // Holding the reference keeps the object alive to receive its action signal.
    shown_.push_back(note);
    return true;
}

void DesktopNotificationPresenter::pump() {
    if (!inited_ || gaveUp_) return;
    // Never blocks; a bounded number of dispatches per call.
    for (int i = 0; i < 32 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
}

void DesktopNotificationPresenter::withdrawAll() {
    for (void* n : shown_) {
        notify_notification_close(static_cast<NotifyNotification*>(n), nullptr);
        g_object_unref(G_OBJECT(n));
    }
    // The references are gone, so the list must be emptied or the destructor would release them
    // again.
    shown_.clear();
}

// ---------------------------------------------------------------- scheduler

LocalNotifications::LocalNotifications(std::filesystem::path dataDir,
                                       std::unique_ptr<NotificationPresenter> presenter,
                                       const DeviceClock& clock)
    : dir_(std::move(dataDir)), presenter_(std::move(presenter)), clock_(clock) {
    // The order counts: deliverDue needs the loaded entries, and it pumps the presenter, so the
    // handler must be in place before it. The presenter must not be null.
    load();
    presenter_->setActivationHandler([this](int id) { onActivated(id); });
    // What fell due while the app was closed is shown now; only the player's tap on one of
    // them opens the app from it.
    deliverDue();
}

void LocalNotifications::onActivated(int id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.id == id; });
    if (it == entries_.end()) {
        Debug::Log("notifications: an activated notification is no longer scheduled");
        return;
    }
    // The data is copied, so the intent outlives a cancelAll. A second activation before
    // takeLaunchIntent replaces the first.
    launchIntent_ = NotificationIntent{it->intentData, it->title, it->text};
}

void LocalNotifications::load() {
    std::ifstream in(path());
    if (!in) return;
    // With exceptions off, broken text gives a discarded value, which fails the object test below
    // just as a top-level array does.
    json j = json::parse(in, nullptr, false);
    if (!j.is_object()) {
        Debug::LogWarning("notifications: unreadable schedule file, starting empty");
        return;
    }
    try {
        for (const auto& c : j.value("channels", json::array()))
            channels_.push_back({c.at("id").get<std::string>(), c.value("name", ""),
                                 c.value("description", ""), c.value("importance", 3)});
        for (const auto& e : j.value("entries", json::array())) {
            auto when = LocalDateTime::parse(e.at("fire_at").get<std::string>());
            // Text that is no valid time drops this entry alone; a missing fire_at throws and
            // empties the whole schedule.
            if (!when) continue;
            ScheduledNotification n;
            n.id = e.value("id", 0);
            n.channel = e.value("channel", "");
            n.title = e.value("title", "");
            n.text = e.value("text", "");
            n.fireAt = *when;
            n.intentData = e.value("intent", "");
            n.delivered = e.value("delivered", false);
            // Keeps new ids clear of loaded ones: with 3 and 7 on file, nextId_ goes from 1 to 4
            // to 8.
            nextId_ = std::max(nextId_, n.id + 1);
            entries_.push_back(std::move(n));
        }
        permission_ = j.value("permission", permission_);
    } catch (const json::exception& ex) {
        Debug::LogWarning(std::string("notifications: bad schedule file (") + ex.what() +
                          "), starting empty");
        channels_.clear();
        entries_.clear();
    }
}

// The state is written to a temporary file and renamed over the old one, so a failed write leaves
// the previous schedule in place. Errors are logged and not returned; the caller goes on with what
// is in memory.
void LocalNotifications::save() const {
    json channels = json::array(), entries = json::array();
    for (const auto& c : channels_)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (const auto& e : entries_)
        entries.push_back({{"id", e.id},
                           {"channel", e.channel},
                           {"title", e.title},
                           {"text", e.text},
                           {"fire_at", e.fireAt.isoText()},
                           {"intent", e.intentData},
                           {"delivered", e.delivered}});
    const json j{{"channels", channels}, {"entries", entries}, {"permission", permission_}};
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    const auto tmp = dir_ / (std::string(kFileName) + ".tmp");
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(1);
        // Flushing here brings a write error to light before the rename. A folder that could not
        // be created shows up here too, as a stream that never opened.
        if (!out.flush()) {
            Debug::LogError("notifications: cannot write " + tmp.string());
            return;
        }
    }
    std::filesystem::rename(tmp, path(), ec);
    if (ec) Debug::LogError("notifications: cannot replace " + path().string() + ": " + ec.message());
}

// nextId_ is not reset, so within this run a late click on a withdrawn notification cannot match a
// newer entry.
void LocalNotifications::cancelAll() {
    entries_.clear();
    presenter_->withdrawAll();
    save();
}

void LocalNotifications::registerChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end())
        *it = channel;
    else
        channels_.push_back(channel);
    save();
}

bool LocalNotifications::schedule(ScheduledNotification entry) {
    if (!add(std::move(entry))) return false;
    save();
    return true;
}

int LocalNotifications::scheduleAll(std::vector<ScheduledNotification> entries) {
    // One write for the plan: a file rewritten after each entry made a long plan quadratic.
    int kept = 0;
    // A refused entry counts as 0 and does not stop the ones after it.
    for (auto& e : entries) kept += add(std::move(e));
    if (kept) save();
    return kept;
}

// Changes memory only; the callers save. The id given by the caller is overwritten.
bool LocalNotifications::add(ScheduledNotification entry) {
    if (std::none_of(channels_.begin(), channels_.end(),
                     [&](const auto& c) { return c.id == entry.channel; })) {
        Debug::LogWarning("notifications: unknown channel \"" + entry.channel + "\"");
        return false;
    }
    entry.id = nextId_++;
    // A time already gone is kept in the schedule but never pops up over the running game
    // (the phone would show it at once, typically seconds after the player opened the app).
    entry.delivered = entry.fireAt.toMs() < clock_.nowMs();
    entries_.push_back(std::move(entry));
    return true;
}

std::optional<NotificationIntent> LocalNotifications::takeLaunchIntent() {
    auto out = std::move(launchIntent_);
    // Moving from an optional leaves it engaged, so without the reset hasLaunchIntent would stay
    // true.
    launchIntent_.reset();
    return out;
}

void LocalNotifications::requestPermission() {
    // Desktops do not ask; the request is granted as a phone's would be after "allow".
    permission_ = true;
    save();
}

// Delivered entries stay in the schedule, which lets onActivated still find them when clicked. The
// result counts entries marked done, including those the presenter could not show.
int LocalNotifications::deliverDue() {
    presenter_->pump();
    const std::int64_t now = clock_.nowMs();
    int count = 0;
    for (auto& e : entries_) {
        if (e.delivered || e.fireAt.toMs() > now) continue;
        // Shown or not (no service), a due entry is done: it is never shown twice.
        e.delivered = true;
        presenter_->show(e);
        ++count;
    }
    if (count) save();
    return count;
}

}  // namespace corvel
