// The push manager on the virtual clock: when a launch registers, from which plan, what the
// notification service is handed, and the "opened from a notification" report.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>

#include "app/game/GameReset.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/PushManager.h"
#include "services/KeyValueStore.h"
#include "support/TestFolders.h"
#include "support/TestServices.h"

namespace corvel::test {
namespace {

// A plan with a single entry, due two days after the fixture's clock and open to every country.
// Its content_id 42 comes back as the notification's intent data, and its group_id 5 as push_group
// in the event.
constexpr const char* kServerAnswer = R"({"code":0,"data":{"config":[{"ab_test":"","config":[
  {"source":"non-organic","items":[{"country":{"is_all":true},"version":{"compare":1,"value":"1.0.0"},
   "timing":{"timing_type":2,"datetime":["2026-03-03 12:00:00"]},
   "content":{"title":{"en":"Server title"},"text":{"en":"Server text"}},"content_id":42,"group_id":5,"rule_id":6}]}]}]}})";

// Runs the push manager with real local notifications in a temporary folder and a presenter that
// records what is shown. SetUp sets the clock to 10:00 on 1 March and ends with a first Launch, so
// each test starts with a manager that is already running and waiting.
class PushManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameState();
        auto& p = Platform::instance();
        p.setDataDir(dir.path());
        p.clock().setNow(*LocalDateTime::parse("2026-03-01T10:00:00"));
        KeyValueStore::open(dir.path() / KeyValueStore::kDefaultFileName);
        services.InstallAll();
        services.rewardClosed = [this] { return rewardClosed; };
        services.trackEvent = [this](const std::string& name, const nlohmann::json& props) {
            // Other tracked events are dropped, so tests can compare exact counts of push events.
            if (name == "Push") pushEvents.push_back(props);
        };
        Launch();
    }
    void TearDown() override {
        ResetGameState();
        NotificationsPort::Install(nullptr);
        KeyValueStore::closeShared();
    }
    // A new process: a fresh scene, the same folder.
    void Launch() {
        // If a manager is alive, its process is ended first: the reset clears the game state, and
        // the test services have to be installed again after it. The store and the folder stay,
        // which lets the next launch find the earlier plan.
        if (PushManager::ins) {
            ResetGameState();
            services.InstallAll();
        }
        auto presenter = std::make_unique<RecordingNotificationPresenter>();
        // The raw pointer is taken before ownership moves into LocalNotifications. It stays valid
        // until the next Launch replaces that object.
        shown = presenter.get();
        notifications = std::make_unique<LocalNotifications>(dir.path(), std::move(presenter),
                                                             Platform::instance().clock());
        NotificationsPort::Install(notifications.get());
        pushEvents.clear();
        PushManager::Instance();
        Engine::instance().frame(0);
    }
    double SecondsUntilRegistered() {
        const double start = Engine::instance().time().time();
        // State 4 means that the plan is registered. The 30 s limit bounds the run if that state
        // is never reached, and the result is engine time, not wall time.
        Engine::instance().runUntil([] { return PushManager::ins->pushState == 4; }, 30);
        return Engine::instance().time().time() - start;
    }

    corvel::testing::TempDir dir;
    corvel::testing::TestServices services;
    bool rewardClosed = false;
    std::vector<nlohmann::json> pushEvents;
    std::unique_ptr<LocalNotifications> notifications;
    RecordingNotificationPresenter* shown = nullptr;
};

TEST_F(PushManagerTest, AFreshInstallRegistersTheBuiltInPlanAfterElevenSeconds) {
    // A first launch without an answer waits 5 s more than the usual 6 s. The two advances stop at
    // 10.9 and 11.1 s, on either side of the registration.
    Engine::instance().advance(10.9);
    EXPECT_EQ(PushManager::ins->pushState, 1);
    EXPECT_TRUE(notifications->scheduled().empty());
    Engine::instance().advance(0.2);
    EXPECT_EQ(PushManager::ins->pushState, 4);
    const auto entries = notifications->scheduled();
    ASSERT_EQ(entries.size(), 14u);
    EXPECT_EQ(entries[0].channel, "Pellow Grove");
    EXPECT_EQ(entries[0].intentData, "100100");
    EXPECT_EQ(entries[0].title, "Corvel Puzzle");
    EXPECT_EQ(entries[0].fireAt, *LocalDateTime::parse("2026-03-01T13:15:00"));
    ASSERT_EQ(notifications->channels().size(), 1u);
    EXPECT_EQ(notifications->channels()[0].description, "Generic notifications");
    EXPECT_TRUE(DataManager::HasLocalPushMsgRegisterDateTime());
    ASSERT_EQ(pushEvents.size(), 1u);
    EXPECT_EQ(pushEvents[0], (nlohmann::json{{"push_step", "qualified"},
                                             {"push_from", "client"},
                                             {"push_group", 10000},
                                             {"push_rule", 10000}}));
    // Once per launch: the server's answer arriving later changes nothing.
    PushManager::ins->InitServiceData(kServerAnswer);
    Engine::instance().advance(10);
    EXPECT_EQ(pushEvents.size(), 1u);

    // The next launch has registered before: no extra 5 s wait, and the stored answer applies.
    Launch();
    EXPECT_NEAR(SecondsUntilRegistered(), 6.0, 0.05);
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    EXPECT_EQ(notifications->scheduled()[0].intentData, "42");
    ASSERT_EQ(pushEvents.size(), 1u);
    EXPECT_EQ(pushEvents[0]["push_from"], "server");
    EXPECT_EQ(pushEvents[0]["push_group"], 5);
}

TEST_F(PushManagerTest, TheServerAnswerStartsTheWaitAndTheSameAnswerIsIgnoredNextTime) {
    PushManager::ins->InitServiceData(kServerAnswer);
    EXPECT_EQ(PushManager::ins->pushState, 1);
    // A server answer that arrives on a first launch starts the 6 s wait at once, without the
    // extra 5 s.
    EXPECT_NEAR(SecondsUntilRegistered(), 6.0, 0.05);
    EXPECT_EQ(PushManager::ins->registeredFrom(), "server");
    EXPECT_EQ(KeyValueStore::shared().getString(PushManager::kStoreKey), kServerAnswer);

    Launch();
    ASSERT_TRUE(PushManager::ins->pushPostData);  // read back from the store
    PushManager::ins->InitServiceData(kServerAnswer);
    EXPECT_EQ(PushManager::ins->registeredFrom(), "");
    // An answer equal to the stored one registers within 1.5 s, not after the 6 s that a new
    // answer takes above.
    Engine::instance().advance(1.5);
    EXPECT_EQ(PushManager::ins->pushState, 4);
    EXPECT_EQ(PushManager::ins->registeredFrom(), "server");
}

// The plan is handed over whole: the schedule file is written a few times per plan, not once
// per entry (a server plan of 20,000 entries rewrote a growing file 20,000 times).
TEST_F(PushManagerTest, ALongServerPlanWritesTheScheduleFileOnce) {
    std::string times;
    for (int i = 0; i < 600; ++i) {
        char t[32];
        // 144 times a day, ten minutes apart: i = 0 gives 3 March 00:00 and i = 599 gives 7 March
        // 03:50. They all lie after the clock's 1 March, so none is past due.
        std::snprintf(t, sizeof t, "\"2026-03-%02d %02d:%02d:00\"", 3 + i / 144, (i / 6) % 24, (i % 6) * 10);
        times += (i ? "," : "") + std::string(t);
    }
    std::string answer = kServerAnswer;
    // The 21 characters replaced are the 19 of the date and its two quotes, as the new times bring
    // their own.
    answer.replace(answer.find("\"2026-03-03 12:00:00\""), 21, times);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The folder is watched rather than the file, so a file that is written elsewhere and renamed
    // into place is counted too. The watch has to exist before the answer is handed over, or early
    // writes would be missed.
    ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    PushManager::ins->InitServiceData(answer);
    SecondsUntilRegistered();
    EXPECT_EQ(notifications->scheduled().size(), 600u);
    int writes = 0;
    alignas(inotify_event) char buf[1 << 16];
    // The descriptor is non-blocking, so the read fails once the queue is empty and the loop ends
    // instead of waiting. One read can return several events.
    for (ssize_t n; (n = ::read(watch, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            // Events vary in size: a header followed by len bytes of name. With len 0 there is no
            // name to read, so len is tested first.
            writes += e->len && std::string(e->name) == LocalNotifications::kFileName;
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_GT(writes, 0);
    EXPECT_LE(writes, 3);  // emptied, its channel, the plan
}

TEST_F(PushManagerTest, AnUnreadableAnswerKeepsThePreviousOne) {
    PushManager::ins->InitServiceData(kServerAnswer);
    Launch();
    // The JSON is valid, but config is a string instead of a list. It must neither replace the
    // stored answer nor keep that answer from being registered.
    PushManager::ins->InitServiceData(R"({"data":{"config":"nope"}})");
    EXPECT_EQ(KeyValueStore::shared().getString(PushManager::kStoreKey), kServerAnswer);
    SecondsUntilRegistered();
    EXPECT_EQ(PushManager::ins->registeredFrom(), "server");
}

TEST_F(PushManagerTest, ABrokenServerPlanRegistersNothingThatLaunch) {
    PushManager::ins->InitServiceData(kServerAnswer);
    SecondsUntilRegistered();
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    std::string broken = kServerAnswer;
    // Replaces the 19 characters between the quotes, so the answer is still valid JSON and fails
    // later, when the time is read. The manager then stays in state 2, and the built-in plan does
    // not step in.
    broken.replace(broken.find("2026-03-03 12:00:00"), 19, "next tuesday");
    Launch();
    PushManager::ins->InitServiceData(broken);
    Engine::instance().advance(10);
    EXPECT_EQ(PushManager::ins->pushState, 2);
    EXPECT_TRUE(pushEvents.empty());
    // The plan of the launch before stays.
    ASSERT_EQ(notifications->scheduled().size(), 1u);
    EXPECT_EQ(notifications->scheduled()[0].intentData, "42");
}

TEST_F(PushManagerTest, OnlyATapOnANotificationIsReportedAsOpeningTheApp) {
    SecondsUntilRegistered();
    // The clock moves on before the relaunch, so the new LocalNotifications finds the two entries
    // already due and shows them at once.
    Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T19:30:00"));
    Launch();  // 13:15 and 19:15 fell due while closed
    EXPECT_EQ(shown->shown.size(), 2u);
    // Shown at launch, not opened from: nothing is reported.
    Engine::instance().advance(3);
    EXPECT_TRUE(pushEvents.empty());
    EXPECT_FALSE(Logger::instance().contains("----从推送回来的用户-----"));
    // The player clicks the noon one while the game keeps its focus.
    ASSERT_TRUE(shown->tap(0));
    Engine::instance().advance(2.1);
    ASSERT_EQ(pushEvents.size(), 1u);
    EXPECT_EQ(pushEvents[0], (nlohmann::json{{"push_step", "openapp"},
                                             {"push_content", "100100"},
                                             {"push_msg", "Easy Game Easy Money."}}));
    EXPECT_TRUE(Logger::instance().contains("----从推送回来的用户-----"));
    // Regaining focus gives the manager another chance to look for an opened notification. The tap
    // has been used up by then, so the count of openapp events stays at one.
    Engine::instance().setFocus(false);
    Engine::instance().setFocus(true);
    Engine::instance().advance(2);
    EXPECT_EQ(std::count_if(pushEvents.begin(), pushEvents.end(),
                            [](const auto& e) { return e["push_step"] == "openapp"; }),
              1);
}

TEST_F(PushManagerTest, DueEntriesAreShownWhileTheGameRuns) {
    Platform::instance().clock().setNow(*LocalDateTime::parse("2026-03-01T13:14:40"));
    // The first launch takes 11 s to register, from 13:14:40 to 13:14:51. Another 7.5 s lead to
    // 13:14:58.5, before the 13:15 entry, and 2 s more to 13:15:00.5, just after it.
    SecondsUntilRegistered();  // 13:14:51 by then
    Engine::instance().advance(7.5);
    EXPECT_TRUE(shown->shown.empty());
    Engine::instance().advance(2.0);
    ASSERT_EQ(shown->shown.size(), 1u);
    EXPECT_EQ(shown->shown[0].text, "Easy Game Easy Money.");
}

}  // namespace
}  // namespace corvel::test
