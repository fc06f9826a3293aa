// The local-notification schedule kept in the data folder: shown when due while running, at
// the next launch for what fell due while closed (shown, not opened: only a tap opens the app
// from one), never twice; and the desktop service missing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/Log.h"
#include "services/Notifications.h"
#include "support/TestFolders.h"

namespace corvel::test {
namespace {

using corvel::testing::TempDir;

// Runs LocalNotifications against a clock set by hand and a presenter that records what it is
// asked to show. Each Launch builds a new scheduler over the same temporary folder, so whatever
// carries over from one launch to the next went through that folder. Set the clock before
// launching, because building the scheduler already shows what fell due; while it lives,
// deliverDue does that. The last test uses the desktop presenter instead, with no bus to reach. At
// dereferences the parsed time unchecked, so it needs well-formed text.
LocalDateTime At(const char* text) {
    return *LocalDateTime::parse(text);
}

class NotificationsTest : public ::testing::Test {
  protected:
    // A launch of the app at the clock's time: a new scheduler over the same folder.
    std::unique_ptr<LocalNotifications> Launch() {
        auto presenter = std::make_unique<RecordingNotificationPresenter>();
        // The pointer is taken before ownership moves to the scheduler, so it is good only while
        // that scheduler lives; the next Launch replaces it.
        shown = presenter.get();
        return std::make_unique<LocalNotifications>(dir.path(), std::move(presenter), clock);
    }
    ScheduledNotification Entry(const char* when, const char* data, const char* text = "t") {
        ScheduledNotification n;
        // Must match a registered channel, or schedule refuses the entry.
        n.channel = "Pellow Grove";
        n.title = "Corvel Puzzle";
        n.text = text;
        n.fireAt = At(when);
        n.intentData = data;
        return n;
    }
    TempDir dir;
    DeviceClock clock;
    RecordingNotificationPresenter* shown = nullptr;
};

TEST_F(NotificationsTest, DueWhileRunningIsShownOnceWhenItsTimeComes) {
    clock.setNow(At("2026-03-01T12:00:00"));
    auto n = Launch();
    n->registerChannel({"Pellow Grove", "Pellow Grove", "Generic notifications", 3});
    ASSERT_TRUE(n->schedule(Entry("2026-03-01T13:15:00", "100100")));
    ASSERT_TRUE(n->schedule(Entry("2026-03-01T19:15:00", "100101")));
    EXPECT_EQ(n->deliverDue(), 0);
    // Exactly the entry's time: a notification is due at that moment, not only after it. The 19:15
    // one still waits.
    clock.setNow(At("2026-03-01T13:15:00"));
    EXPECT_EQ(n->deliverDue(), 1);
    EXPECT_EQ(n->deliverDue(), 0);
    ASSERT_EQ(shown->shown.size(), 1u);
    EXPECT_EQ(shown->shown[0].intentData, "100100");
    // Shown while running: the app was not opened from it.
    EXPECT_FALSE(n->takeLaunchIntent());
}

TEST_F(NotificationsTest, DueWhileClosedIsShownAtLaunchAndOnlyATapOpensTheApp) {
    clock.setNow(At("2026-03-01T12:00:00"));
    {
        auto n = Launch();
        n->registerChannel({"Pellow Grove", "Pellow Grove", "Generic notifications", 3});
        n->schedule(Entry("2026-03-01T13:15:00", "100100", "noon"));
        n->schedule(Entry("2026-03-01T19:15:00", "100101", "evening"));
        n->schedule(Entry("2026-03-02T13:15:00", "100102", "tomorrow"));
    }
    clock.setNow(At("2026-03-01T20:00:00"));
    auto again = Launch();
    ASSERT_EQ(shown->shown.size(), 2u);
    // Shown at launch is not opened from: nothing was tapped.
    EXPECT_FALSE(again->hasLaunchIntent());
    EXPECT_FALSE(again->takeLaunchIntent());
    // The player taps the noon one.
    ASSERT_TRUE(shown->tap(0));
    EXPECT_TRUE(again->hasLaunchIntent());
    auto intent = again->takeLaunchIntent();
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->intentData, "100100");
    EXPECT_EQ(intent->text, "noon");
    EXPECT_FALSE(again->takeLaunchIntent());  // consumed
    EXPECT_EQ(again->scheduled().size(), 3u);
    EXPECT_EQ(again->channels().size(), 1u);
    // A tap on one that was cancelled since opens nothing.
    again->cancelAll();
    EXPECT_TRUE(shown->tap(1));
    EXPECT_FALSE(again->takeLaunchIntent());

    // A later launch with nothing new due shows nothing and is a plain launch.
    clock.setNow(At("2026-03-01T21:00:00"));
    auto third = Launch();
    EXPECT_TRUE(shown->shown.empty());
    EXPECT_FALSE(third->takeLaunchIntent());
}

TEST_F(NotificationsTest, ATimeAlreadyGoneIsKeptButNeverShown) {
    clock.setNow(At("2026-03-01T14:00:00"));
    {
        auto n = Launch();
        n->registerChannel({"Pellow Grove", "Pellow Grove", "Generic notifications", 3});
        // Accepted at 14:00 although 13:00 has passed: schedule returns true and the entry is
        // counted, but it is not due.
        ASSERT_TRUE(n->schedule(Entry("2026-03-01T13:00:00", "100010")));
        ASSERT_TRUE(n->schedule(Entry("2026-03-01T19:00:00", "100020")));
        EXPECT_EQ(n->scheduled().size(), 2u);
        EXPECT_EQ(n->deliverDue(), 0);
    }
    clock.setNow(At("2026-03-01T20:00:00"));
    auto later = Launch();
    // The 13:00 entry stays unshown after a restart as well, so it is not mistaken for one that
    // fell due while the app was closed.
    ASSERT_EQ(shown->shown.size(), 1u);
    EXPECT_EQ(shown->shown[0].intentData, "100020");
}

TEST_F(NotificationsTest, CancelAllEmptiesTheScheduleAndUnknownChannelsAreRefused) {
    clock.setNow(At("2026-03-01T12:00:00"));
    auto n = Launch();
    // The channel is not registered yet; the same entry is scheduled again below once it is.
    EXPECT_FALSE(n->schedule(Entry("2026-03-01T13:00:00", "1")));
    n->registerChannel({"Pellow Grove", "Pellow Grove", "Generic notifications", 3});
    n->schedule(Entry("2026-03-01T13:00:00", "1"));
    n->cancelAll();
    EXPECT_TRUE(n->scheduled().empty());
    clock.setNow(At("2026-03-02T12:00:00"));
    auto later = Launch();
    // The emptied schedule must have reached the folder, or this launch a day later would show the
    // 13:00 entry.
    EXPECT_TRUE(shown->shown.empty());
}

TEST_F(NotificationsTest, ABrokenScheduleFileStartsEmpty) {
    for (const char* text : {"{not json", "[1,2]", R"({"entries":[{"fire_at":5}]})",
                             R"({"entries":[{"fire_at":"yesterday"}],"channels":[{"name":"x"}]})"}) {
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before Launch reads it; each round overwrites the last.
        std::ofstream(dir.path() / LocalNotifications::kFileName) << text;
        clock.setNow(At("2026-03-01T12:00:00"));
        auto n = Launch();
        EXPECT_TRUE(n->scheduled().empty()) << text;
        EXPECT_TRUE(shown->shown.empty()) << text;
    }
}

TEST(DesktopNotificationTest, NoServiceIsLoggedOnceAndTheGameGoesOn) {
    // No session bus to reach: the desktop service is missing.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvel-bus", 1);
    ::unsetenv("DISPLAY");
    // The log is shared by the whole process, so only lines from this point on are counted.
    const std::size_t from = Logger::instance().nextIndex();
    DesktopNotificationPresenter p("Corvel Puzzle");
    ScheduledNotification n;
    n.title = "Corvel Puzzle";
    n.text = "hello";
    EXPECT_FALSE(p.show(n));
    EXPECT_FALSE(p.show(n));
    EXPECT_FALSE(p.available());
    int warnings = 0;
    for (const auto& e : Logger::instance().since(from))
        if (e.text.find("no desktop notification service") != std::string::npos) ++warnings;
    // Two failed shows give one warning between them, so a missing service does not fill the log.
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace corvel::test
