/*
 * Turns events and user-profile changes into JSON records and stores them in a file-backed queue,
 * which is handed to an uploader when a collector address is known. Events and profile operations
 * both build on baseRecord() and leave through write(); until start() has run, write() holds them
 * in a bounded buffer, which start() completes with the ids and replays. Ids, account, super
 * properties, the profile snapshot and the launch number persist as metadata of the same queue.
 * Session events come from engine pause callbacks and reuse the timers behind event durations.
 * State is per thread, except the crash handler, which belongs to the process.
 */
#include "sdk/Analytics.h"

#include <cstdio>
#include <exception>
#include <mutex>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "services/ServerDirectory.h"

namespace corvel {

namespace {

// One instance per thread: a call from another thread finds that thread's own analytics, not
// started by this one.
std::unique_ptr<Analytics>& slot() {
    static thread_local std::unique_ptr<Analytics> a;
    return a;
}

// A one-to-one scramble of 64 bits: each step can be undone, so different inputs give different
// outputs. The uuids rely on this to keep counter values apart.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Depends on byte order and wraps modulo 2^64. Reading bytes as unsigned char gives non-ASCII text
// the same hash whether plain char is signed or not.
std::uint64_t hashText(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Zero-padded to 16 digits (5 becomes 0000000000000005), because uuidText() cuts the text at fixed
// positions. The buffer adds one byte for the terminator.
std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

std::string uuidText(std::uint64_t hi, std::uint64_t lo) {
    // Shaped as a version-4 UUID so collectors accept it.
    hi = (hi & ~0xf000ull) | 0x4000ull;
    // The top two bits become binary 10, so the fourth group starts with 8, 9, a or b: lo = 0
    // yields 8000-000000000000.
    lo = (lo & ~(3ull << 62)) | (2ull << 62);
    const std::string h = hex64(hi), l = hex64(lo);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + l.substr(0, 4) + "-" +
           l.substr(4);
}

std::string timeText(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return buf;
}

// Forwards the app's pause and focus to the layer.
class AnalyticsLifecycle : public Component {
  public:
    // Looks the instance up on every call, so a component that outlives reset() reaches the new
    // instance instead of a dangling one.
    void onApplicationPause(bool paused) override { Analytics::instance().appPaused(paused); }
};

// The handler is the process's, whichever game thread asks first; a crash is tracked by the
// analytics of the thread that crashes.
std::terminate_handler previousTerminate = nullptr;
// Installing twice would save onTerminate as its own predecessor, and the handler would then call
// itself without end.
std::once_flag terminateInstalled;

// Recovers the message by rethrowing the active exception; with none active the reason stays
// "terminate". It tests slot() instead of calling instance(), so a crashing thread without
// analytics does not get one built here.
[[noreturn]] void onTerminate() {
    std::string reason = "terminate";
    if (auto e = std::current_exception()) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reason = ex.what();
        } catch (...) {
            reason = "unknown exception";
        }
    }
    if (slot() && (slot()->autoTrack() & kAutoTrackAppCrash))
        slot()->track(Analytics::kAppCrash, {{"crash_reason", reason}});
    // The earlier handler still gets its turn; abort() covers the case where there is none or it
    // returns.
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

Analytics& Analytics::instance() {
    auto& a = slot();
    if (!a) a.reset(new Analytics());  // private constructor
    return *a;
}

// Destroys only the calling thread's instance, and references taken from instance() before this
// dangle. The next instance() call builds one that has to be started again.
void Analytics::reset() {
    slot().reset();
}

Analytics::~Analytics() = default;

double Analytics::clockSeconds() const {
    return Engine::instance().time().unscaledTime();
}

// The order matters: the queue opens first because ids and stored state live in it, started_ is
// set before the replay so that write() appends instead of buffering again, and the ids exist
// before any record is stamped. A second call changes nothing.
void Analytics::start(const AnalyticsConfig& config) {
    if (started_) {
        Debug::LogWarning("Analytics: already started");
        return;
    }
    config_ = config;
    auto file = config_.queueFile.empty() ? Platform::instance().dataDir() / AnalyticsQueue::kDefaultFileName
                                          : config_.queueFile;
    queue_ = std::make_unique<AnalyticsQueue>(file);
    started_ = true;
    const std::string collector =
        !config_.serverUrl.empty() ? config_.serverUrl : ServerDirectory::shared().collector;
    if (!collector.empty())
        uploader_ = std::make_unique<AnalyticsUploader>(*queue_, collector, config_.upload);
    else
        Debug::LogWarning("Analytics: no collector; events stay in the queue");
    ensureIds();
    // Persisted state of earlier runs; calls made before start apply on top.
    if (auto s = queue_->getMeta("super_properties")) {
        // Parsing without exceptions yields a non-object for damaged text, so bad stored state is
        // skipped instead of stopping the start.
        Json j = Json::parse(*s, nullptr, false);
        if (j.is_object()) {
            // Stored {"a":1,"b":2} with {"b":3} set before start gives {"a":1,"b":3}.
            j.update(super_);
            super_ = std::move(j);
        }
    }
    if (auto s = queue_->getMeta("account_id"); s && accountId_.empty()) accountId_ = *s;
    if (auto s = queue_->getMeta("profile")) {
        Json j = Json::parse(*s, nullptr, false);
        if (j.is_object()) profile_ = std::move(j);
    }
    // Records made before start get the ids now.
    auto early = std::move(early_);
    // A moved-from container has unspecified contents, so it is emptied explicitly.
    early_.clear();
    for (auto& r : early) {
        r["distinct_id"] = distinctId_;
        r["device_id"] = deviceId_;
        // A record that already names an account keeps it, since that was the account when it was
        // made.
        if (!accountId_.empty() && !r.contains("account_id")) r["account_id"] = accountId_;
        if (r.value("type", "").rfind("user_", 0) == 0) {
            // Apply to the snapshot only now: a set-once made before start must see the stored profile.
            const std::string type = r["type"];
            const Json& p = r["properties"];
            for (auto it = p.begin(); it != p.end(); ++it) {
                if (type == "user_set") profile_[it.key()] = it.value();
                if (type == "user_set_once" && !profile_.contains(it.key())) profile_[it.key()] = it.value();
                if (type == "user_add") {
                    // A missing or non-numeric stored value counts as 0. The added value is known
                    // to be a number because userAdd() filters out the rest.
                    double base = profile_.contains(it.key()) && profile_[it.key()].is_number()
                                      ? profile_[it.key()].get<double>()
                                      : 0.0;
                    profile_[it.key()] = base + it.value().get<double>();
                }
                if (type == "user_unset") profile_.erase(it.key());
            }
        }
        write(std::move(r));
    }
    saveProfile();
    saveSuper();
    if (log_) Debug::Log("Analytics: started, queue " + file.string());
}

// Reads each id from the queue or draws and stores a new one, so they survive restarts. The early
// return also keeps the launch number from rising twice in one run.
void Analytics::ensureIds() {
    if (!distinctId_.empty()) return;
    auto& rng = Platform::instance().rng();
    auto d = queue_ ? queue_->getMeta("distinct_id") : std::nullopt;
    if (d && !d->empty()) {
        distinctId_ = *d;
    } else {
        distinctId_ = uuidText(rng.next(), rng.next());
        if (queue_) queue_->setMeta("distinct_id", distinctId_);
    }
    auto v = queue_ ? queue_->getMeta("device_id") : std::nullopt;
    if (v && !v->empty()) {
        deviceId_ = *v;
    } else {
        deviceId_ = hex64(rng.next());
        if (queue_) queue_->setMeta("device_id", deviceId_);
    }
    // Uuids: install id x launch number x counter, so no draw is spent per event.
    std::uint64_t launch = 0;
    if (queue_) {
        if (auto l = queue_->getMeta("launch")) launch = std::strtoull(l->c_str(), nullptr, 10);
        ++launch;
        queue_->setMeta("launch", std::to_string(launch));
    }
    // The upper 32 bits vary with install and launch, while the lower 32 start at zero and leave
    // room for nextUuid() to count within the launch.
    uuidCounter_ = mix(hashText(distinctId_) ^ mix(launch)) & 0xffffffff00000000ull;
}

// Empty before start(), when the stored id cannot be read yet.
std::string Analytics::distinctId() {
    if (distinctId_.empty() && started_) ensureIds();
    return distinctId_;
}

std::string Analytics::deviceId() {
    if (deviceId_.empty() && started_) ensureIds();
    return deviceId_;
}

// Both halves follow from the install id and the counter alone, so distinctId_ must be set and the
// counter must move on for each record.
std::string Analytics::nextUuid() {
    const std::uint64_t n = ++uuidCounter_;
    const std::uint64_t seed = hashText(distinctId_);
    return uuidText(mix(seed ^ n), mix(n * 0x2545f4914f6cdd1dull ^ seed));
}

// The time is taken here, so a record buffered before start() keeps the moment it was made. Ids
// are left out until then, and start() fills them in.
Analytics::Json Analytics::baseRecord(const char* type, const std::string& name) {
    Json r = Json::object();
    r["type"] = type;
    if (!name.empty()) r["event"] = name;
    r["time"] = timeText(Platform::instance().clock().now());
    if (started_) {
        r["distinct_id"] = distinctId_;
        r["device_id"] = deviceId_;
    }
    if (!accountId_.empty()) r["account_id"] = accountId_;
    r["preset"] = {{"app_version", Platform::instance().app().version},
                   {"bundle_id", Platform::instance().app().packageId},
                   {"lib", "corvel"}};
    return r;
}

void Analytics::write(Json record) {
    if (!started_) {
        if (early_.size() >= kEarlyCapacity) {
            // Warns on drops 1, 1001, 2001 and so on, so a long run without start() does not flood
            // the log.
            if (earlyDropped_++ % 1000 == 0)
                Debug::LogWarning("Analytics: not started; dropped the oldest records (" +
                                  std::to_string(earlyDropped_) + " so far)");
            early_.pop_front();
        }
        early_.push_back(std::move(record));
        return;
    }
    // Assigned only on the way into the queue; buffered records get theirs during the replay,
    // after the ids are known.
    record["uuid"] = nextUuid();
    if (!queue_->append(record)) Debug::LogError("Analytics: record not queued: " + record.dump());
}

// Merges the property layers, closes a running timer of the same name, writes the record and keeps
// a copy in the bounded history read by trackedSince(). Null properties pass silently; other
// non-maps are dropped with a warning, but the event still goes out.
void Analytics::track(const std::string& name, const Json& properties) {
    if (name.empty()) {
        Debug::LogWarning("Analytics: event without a name dropped");
        return;
    }
    if (!properties.is_object() && !properties.is_null()) {
        Debug::LogWarning("Analytics: " + name + ": properties are not a map; sent without them");
    }
    // Later layers win: super, then dynamic super, then the event's own.
    Json props = super_;
    if (dynamic_) {
        Json dyn = Json::object();
        // A callback that throws a std::exception costs only its own layer: dyn stays an empty map
        // and the event is still sent.
        try {
            dyn = dynamic_();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Analytics: dynamic super properties failed: ") + e.what());
        }
        if (dyn.is_object()) props.update(dyn);
    }
    if (properties.is_object()) props.update(properties);

    std::optional<double> duration;
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->first == name) {
            duration = clockSeconds() - it->second;
            // A timer serves one event; the next of that name has no duration unless timeEvent()
            // runs again. The loop must end here because erasing invalidates the iterator.
            timers_.erase(it);
            break;
        }
    }
    Json r = baseRecord("track", name);
    r["properties"] = props;
    if (duration) r["duration"] = *duration;
    write(std::move(r));

    tracked_.push_back(TrackedEvent{name, std::move(props), duration});
    if (tracked_.size() > kTrackedCapacity) {
        tracked_.pop_front();  // constant cost however many were tracked
        // firstIndex_ is the running number of the oldest event still held, so indexes given to
        // trackedSince() stay valid as old events fall out.
        ++firstIndex_;
    }
}

// Restarts an existing timer instead of adding a second, as track() removes just the first match.
void Analytics::timeEvent(const std::string& name) {
    for (auto& t : timers_) {
        if (t.first == name) {
            t.second = clockSeconds();
            return;
        }
    }
    timers_.emplace_back(name, clockSeconds());
}

void Analytics::writeUserOp(const char* type, const Json& properties) {
    Json r = baseRecord(type, "");
    r["properties"] = properties;
    write(std::move(r));
}

void Analytics::userSet(const Json& properties) {
    if (!properties.is_object()) return Debug::LogWarning("Analytics: user set needs a map");
    // Before start() the stored profile is not loaded, so the snapshot is left alone and start()
    // applies the buffered operation to it.
    if (started_) {
        for (auto it = properties.begin(); it != properties.end(); ++it) profile_[it.key()] = it.value();
        saveProfile();
    }
    writeUserOp("user_set", properties);
}

void Analytics::userSetOnce(const Json& properties) {
    if (!properties.is_object()) return Debug::LogWarning("Analytics: user set once needs a map");
    if (started_) {
        // With {"a":1} stored, setting {"a":2,"b":3} leaves {"a":1,"b":3} in the snapshot; the
        // record still carries both values.
        for (auto it = properties.begin(); it != properties.end(); ++it)
            if (!profile_.contains(it.key())) profile_[it.key()] = it.value();
        saveProfile();
    }
    writeUserOp("user_set_once", properties);
}

void Analytics::userAdd(const Json& properties) {
    if (!properties.is_object()) return Debug::LogWarning("Analytics: user add needs a map");
    Json numbers = Json::object();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!it.value().is_number()) {
            Debug::LogWarning("Analytics: user add of " + it.key() + " is not a number; dropped");
            continue;
        }
        numbers[it.key()] = it.value();
    }
    // If no numeric entry is left, neither the snapshot nor the queue is touched.
    if (numbers.empty()) return;
    if (started_) {
        for (auto it = numbers.begin(); it != numbers.end(); ++it) {
            // The conditional produces a copy, so the assignment below cannot alter old. Two
            // integers add exactly as integers; otherwise the sum is a double and a missing or
            // non-numeric old value counts as 0: 5 + 2 gives 7, 5 + 0.5 gives 5.5, "x" + 2 gives
            // 2.0.
            const Json& old = profile_.contains(it.key()) ? profile_[it.key()] : Json();
            if (old.is_number_integer() && it.value().is_number_integer())
                profile_[it.key()] = old.get<std::int64_t>() + it.value().get<std::int64_t>();
            else
                profile_[it.key()] = (old.is_number() ? old.get<double>() : 0.0) + it.value().get<double>();
        }
        saveProfile();
    }
    writeUserOp("user_add", numbers);
}

void Analytics::saveProfile() {
    // Invalid UTF-8 is replaced rather than thrown on, so one bad string cannot keep the profile
    // from being saved.
    if (queue_) queue_->setMeta("profile", profile_.dump(-1, ' ', false, Json::error_handler_t::replace));
}
// Does nothing before start(), which saves the merged set itself.
void Analytics::saveSuper() {
    if (queue_)
        queue_->setMeta("super_properties", super_.dump(-1, ' ', false, Json::error_handler_t::replace));
}

void Analytics::setSuperProperties(const Json& properties) {
    if (!properties.is_object()) return Debug::LogWarning("Analytics: super properties need a map");
    // Merges by top-level key: other keys stay, while a nested map is replaced whole.
    super_.update(properties);
    saveSuper();
}

// An empty id is ignored, so it does not clear the current account.
void Analytics::login(const std::string& accountId) {
    if (accountId.empty()) return;
    accountId_ = accountId;
    if (queue_) queue_->setMeta("account_id", accountId_);
}

void Analytics::attach(GameObject& owner) {
    if (!owner.getComponent<AnalyticsLifecycle>()) owner.addComponent<AnalyticsLifecycle>();
}

void Analytics::enableAutoTrack(unsigned flags) {
    // Only newly set flags act: with 1 active, passing 3 adds 2. Enabling the same flags again
    // therefore does not repeat the install or start event.
    const unsigned added = flags & ~autoTrack_;
    autoTrack_ |= flags;
    if (added & kAutoTrackAppCrash)
        std::call_once(terminateInstalled, [] { previousTerminate = std::set_terminate(onTerminate); });
    // A queue file that is there but out of reach this run has seen the install already.
    if ((added & kAutoTrackAppInstall) && queue_ && !queue_->fileUnavailable() &&
        !queue_->getMeta("install_tracked")) {
        // Tracked before it is marked, so a stop between the two steps repeats the install event
        // rather than losing it. Needs start() to have opened the queue.
        track(kAppInstall);
        queue_->setMeta("install_tracked", "1");
    }
    if (added & kAutoTrackAppStart) trackAppStart();
}

void Analytics::trackAppStart() {
    sessionStart_ = clockSeconds();
    foreground_ = true;
    if (autoTrack_ & kAutoTrackAppStart) track(kAppStart, {{"resume_from_background", false}});
}

// Acts only when the foreground state changes, so repeated pause or resume callbacks produce no
// extra events.
void Analytics::appPaused(bool paused) {
    if (paused && foreground_) {
        foreground_ = false;
        if (autoTrack_ & kAutoTrackAppEnd) {
            // The session length rides as the event's duration.
            std::erase_if(timers_, [](const auto& t) { return t.first == kAppEnd; });
            // Plants a timer dated to the session start, which track() turns into the duration:
            // started at 10 s and paused at 70 s gives 60.
            timers_.emplace_back(kAppEnd, sessionStart_);
            track(kAppEnd);
        }
    } else if (!paused && !foreground_) {
        foreground_ = true;
        // A resume opens a new session, so time in the background is not counted.
        sessionStart_ = clockSeconds();
        if (autoTrack_ & kAutoTrackAppStart) track(kAppStart, {{"resume_from_background", true}});
    }
}

// Takes a running event number. With firstIndex_ at 10, index 12 starts at position 2, index 3 has
// been dropped and starts at the oldest held, and an index past the end returns nothing.
std::vector<TrackedEvent> Analytics::trackedSince(std::size_t index) const {
    std::vector<TrackedEvent> out;
    const std::size_t from = index < firstIndex_ ? 0 : index - firstIndex_;
    for (std::size_t i = from; i < tracked_.size(); ++i) out.push_back(tracked_[i]);
    return out;
}

}  // namespace corvel
