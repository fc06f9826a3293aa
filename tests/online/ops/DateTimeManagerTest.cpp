/*
 * Drives the server time service on the virtual clock and checks how it asks for the time, what it
 * stores from the answer and which day it reports. A good answer fixes the deviation between
 * device and server, and from then on Now() is the device clock less that deviation. Failed
 * requests are repeated every three seconds, while a first answer that is no error but holds no
 * usable time is asked again only after a minute. Tests that count timeInitAction build the
 * component by hand, because StartTime already runs the frames in which the action can fire.
 */
#include "OpsFixture.h"

namespace corvel::test {
namespace {

// Adds nothing to OpsTest; the type gives these tests a suite name of their own.
class TimeServiceTest : public OpsTest {};

// 2026-01-01T00:00:00Z, seen from UTC+8.
constexpr std::int64_t kServerTime = 1767225600;

TEST_F(TimeServiceTest, FirstAnswerSetsTheDayTheDeviationAndTheOpenedDaysOnce) {
    // The device runs two hours ahead of the server.
    Launch("2026-01-01T10:00:00", 8);
    servers_->SetTime(kServerTime);
    int inits = 0;
    auto* o = Engine::instance().scene().createObject(DateTimeManager::kTypeName);
    auto* t = o->addComponent<DateTimeManager>();
    // Has to be added before the first Advance, since the component starts and gets its answer
    // within those frames.
    t->timeInitAction.add([&] { ++inits; });
    Advance(0.1);
    ASSERT_TRUE(t->serverTimeComplete);
    EXPECT_EQ(t->serverDateTime, "2026-01-01");
    EXPECT_EQ(t->curTimeMilliseconds, "08:00:00");
    EXPECT_EQ(t->accurateCurTime.isoText(), "2026-01-01T08:00:00");
    EXPECT_EQ(UserData::ServerTimeDay(), "2026-01-01");
    EXPECT_EQ(UserData::firstOpenedDate(), "2026-01-01");
    EXPECT_EQ(UserData::LastOpenedDate(), "2026-01-01");
    EXPECT_EQ(inits, 1);
    // Device less server: 10:00 less 08:00 is 7,200,000 ms. The 200 ms allow for the frames that
    // pass before the answer is handled.
    EXPECT_NEAR(static_cast<double>(t->clientTimeDeviation), 2 * 3600000.0, 200.0);

    // Now is the server's time plus what the device counted since the answer.
    const std::int64_t before = t->Now().toMs();
    Advance(10.0);
    EXPECT_NEAR(static_cast<double>(t->Now().toMs() - before), 10000.0, 17.0);  // one frame
    EXPECT_EQ(t->Now().toMs(), Platform::instance().clock().nowMs() - t->clientTimeDeviation);
    EXPECT_NEAR(static_cast<double>(t->Now().toMs()),
                static_cast<double>(LocalDateTime::parse("2026-01-01T08:00:10")->toMs()), 200.0);

    // A later request moves the day on; the first opened day stays.
    servers_->SetTime(kServerTime + 86400);
    // Called for the request it sends, not for the day it returns. The new answer moves
    // serverDateTime but neither fires timeInitAction again nor rewrites the first opened day.
    t->GetServerDateTime();
    Advance(0.1);
    EXPECT_EQ(t->serverDateTime, "2026-01-02");
    EXPECT_EQ(UserData::firstOpenedDate(), "2026-01-01");
    EXPECT_EQ(inits, 1);
}

TEST_F(TimeServiceTest, FirstAnswerWithoutErrorButNot200EndsTheTask) {
    servers_->Answer("/time", 204, "");
    DateTimeManager& t = StartTime();
    // Ten of the three-second retries would fit in here, but the repeat after a bad answer, a
    // minute away, doesn't.
    Advance(30.0);
    EXPECT_FALSE(t.serverTimeComplete);
    EXPECT_EQ(t.requestCount(), 1);
    EXPECT_EQ(servers_->Count("/time"), 1);
    EXPECT_EQ(t.serverDateTime, "");
    EXPECT_EQ(UserData::firstOpenedDate(), "");
    // The day falls back to the device's.
    EXPECT_EQ(t.GetServerDateTime(), "2026-01-01");
}

TEST_F(TimeServiceTest, ErrorsRetryEveryThreeSecondsWithoutEnd) {
    servers_->Answer("/time", 500, "{}");
    DateTimeManager& t = StartTime();
    EXPECT_EQ(t.requestCount(), 1);
    Advance(2.9);
    EXPECT_EQ(t.requestCount(), 1);
    Advance(0.2);
    EXPECT_EQ(t.requestCount(), 2);
    // Each retry follows its failed answer by 3 s (the answer itself takes a frame).
    while (t.requestCount() < 3) Advance(1.0 / 60);
    // The loop above stops on the frame of the third request, so every wait here runs from one
    // request to the next. The 10 s cap makes a retry that never comes fail the test instead of
    // hanging it.
    for (int k = 4; k <= 42; ++k) {
        double waited = 0;
        while (t.requestCount() < k && waited < 10) {
            Advance(1.0 / 60);
            waited += 1.0 / 60;
        }
        ASSERT_EQ(t.requestCount(), k);
        EXPECT_GE(waited, 3.0 - 1e-6) << k;
        // Two and a half frames of slack, about 0.042 s, cover the frame the answer takes and the
        // rounding up to a whole frame.
        EXPECT_LE(waited, 3.0 + 2.5 / 60) << k;
    }
    // One more frame lets the last request reach the server before its count is compared.
    Advance(1.0 / 60);
    EXPECT_EQ(servers_->Count("/time"), 42);
    EXPECT_FALSE(t.serverTimeComplete);
    // After errors any answer without one counts, here a 202 that carries a time.
    servers_->Answer("/time", 202, "{\"time\":" + std::to_string(kServerTime) + "}");
    Advance(3.2);
    EXPECT_TRUE(t.serverTimeComplete);
    const int sent = t.requestCount();
    Advance(30.0);
    EXPECT_EQ(t.requestCount(), sent);
}

TEST_F(TimeServiceTest, ServerDownRetriesUntilItComesBack) {
    servers_->Stop();
    int inits = 0;
    auto* o = Engine::instance().scene().createObject(DateTimeManager::kTypeName);
    auto* t = o->addComponent<DateTimeManager>();
    t->timeInitAction.add([&] { ++inits; });
    Advance(20.0);
    EXPECT_FALSE(t->serverTimeComplete);
    EXPECT_EQ(inits, 0);
    // Until the first answer there is no deviation to take off, so Now() is plainly the device's
    // time.
    EXPECT_EQ(t->Now(), Platform::instance().clock().now());
    servers_->Start();
    // Just over one retry interval, so one try falls inside it wherever the three-second wait
    // stood when the server came back.
    Advance(3.1);
    EXPECT_TRUE(t->serverTimeComplete);
    EXPECT_EQ(inits, 1);
}

TEST_F(TimeServiceTest, BodiesThatAreNotTheTimeRecordEndTheTask) {
    // The time must be a whole number in a JSON object. 4294967296 is 2^32, one past the largest
    // unsigned 32-bit value, and is refused although it is whole.
    const char* bodies[] = {
        "garbage",        "[1]", "{}", "{\"time\":\"soon\"}", "{\"time\":1.5}", "{\"time\":4294967296}",
        "{\"time\":null}"};
    for (const char* body : bodies) {
        // The stored days must start empty for each body, or a day written in one case could hide
        // in the next. The override belongs to the server, so it can be set after the new launch.
        NewInstall();
        servers_->Answer("/time", 200, body);
        DateTimeManager& t = StartTime();
        Advance(10.0);
        EXPECT_FALSE(t.serverTimeComplete) << body;
        EXPECT_EQ(t.requestCount(), 1) << body;
        EXPECT_EQ(UserData::ServerTimeDay(), "") << body;
        EXPECT_EQ(UserData::firstOpenedDate(), "") << body;
    }
}

// With the wait at a minute, the checks fall at about 59.5 s (one request), 60.5 s (two), 119.5 s
// (still two) and 120.5 s (three), half a second to either side of each repeat.
TEST_F(TimeServiceTest, OneBadAnswerIsAskedAgainAMinuteLaterUntilAGoodOne) {
    // A 2xx without the time, then broken bodies: each is asked again a minute later, once.
    servers_->Answer("/time", 204, "");
    int inits = 0;
    auto* o = Engine::instance().scene().createObject(DateTimeManager::kTypeName);
    auto* t = o->addComponent<DateTimeManager>();
    t->timeInitAction.add([&] { ++inits; });
    Advance(DateTimeManager::kBadAnswerRetrySeconds - 0.5);
    EXPECT_EQ(servers_->Count("/time"), 1);
    // Replaced while the wait is still running, so the second request is the one that gets the
    // broken body.
    servers_->Answer("/time", 200, "<html>portal</html>");
    Advance(1.0);
    EXPECT_EQ(servers_->Count("/time"), 2);
    Advance(DateTimeManager::kBadAnswerRetrySeconds - 1.0);
    EXPECT_EQ(servers_->Count("/time"), 2);
    EXPECT_FALSE(t->serverTimeComplete);
    servers_->SetTime(kServerTime);
    Advance(1.0);
    EXPECT_EQ(servers_->Count("/time"), 3);
    EXPECT_TRUE(t->serverTimeComplete);
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(UserData::firstOpenedDate(), "2026-01-01");
    // Once answered, nothing more is asked on its own.
    Advance(5 * DateTimeManager::kBadAnswerRetrySeconds);
    EXPECT_EQ(servers_->Count("/time"), 3);
}

TEST_F(TimeServiceTest, AfterTheServerAnsweredTheDayIsNeverTheDevicesAgain) {
    // The device is a day ahead of the server.
    Launch("2026-01-02T09:00:00", 8);
    servers_->SetTime(kServerTime);
    DateTimeManager& t = StartTime();
    ASSERT_TRUE(t.serverTimeComplete);
    EXPECT_EQ(Platform::instance().clock().now().dayText(), "2026-01-02");
    // Later requests that fail, time out or answer nonsense leave the server's day in force.
    const std::pair<int, const char*> later[] = {{500, "{}"}, {204, ""}, {200, "garbage"}, {200, "{}"}};
    for (const auto& [status, body] : later) {
        servers_->Answer("/time", status, body);
        // Checked twice per answer: here before the reply to this call's request has come in, and
        // below after the frames that deliver it.
        EXPECT_EQ(t.GetServerDateTime(), "2026-01-01") << status << " " << body;
        Advance(0.1);
        EXPECT_EQ(t.GetServerDateTime(), "2026-01-01") << status << " " << body;
        EXPECT_EQ(t.serverDateTime, "2026-01-01");
    }
    servers_->Stop();
    // Enough time for several refused connections, none of which brings back the device's 2
    // January.
    Advance(10.0);
    EXPECT_EQ(t.GetServerDateTime(), "2026-01-01");
}

TEST_F(TimeServiceTest, TimestampConversionsUseTheDeviceZone) {
    struct Case {
        std::int64_t offsetHours, seconds;
        const char* local;
    };
    const Case cases[] = {{0, 0, "1970-01-01T00:00:00"},
                          {8, 0, "1970-01-01T08:00:00"},
                          {-5, 0, "1969-12-31T19:00:00"},
                          {7, kServerTime, "2026-01-01T07:00:00"}};
    for (const auto& c : cases) {
        // The conversion reads the clock's offset at the time of the call, so the same second 0
        // gives 08:00 at UTC+8 and 19:00 of the day before at UTC-5.
        Platform::instance().clock().setUtcOffsetMs(c.offsetHours * 3600000);
        EXPECT_EQ(DateTimeManager::ConvertTimeStampToDateTime(c.seconds).isoText(), c.local) << c.offsetHours;
    }
    EXPECT_EQ(DateTimeManager::ConvertDataTime2DayString(*LocalDateTime::parse("2026-02-03T23:59:59")),
              "2026-02-03");
    EXPECT_EQ(DateTimeManager::ConvertString2DateTime("2026-02-03 04:05:06")->isoText(),
              "2026-02-03T04:05:06");
    // Text that is no date gives an empty optional, so callers must test the result before using
    // it.
    EXPECT_FALSE(DateTimeManager::ConvertString2DateTime("tomorrow"));
}

TEST_F(TimeServiceTest, ASecondServiceDestroysItself) {
    DateTimeManager& first = StartTime();
    auto* o = Engine::instance().scene().createObject("Another");
    o->addComponent<DateTimeManager>();
    // The second component only removes itself once frames have run. Its whole object goes with
    // it, and ins still points to the first.
    Advance(0.1);
    EXPECT_EQ(DateTimeManager::ins, &first);
    EXPECT_EQ(Engine::instance().scene().find("Another"), nullptr);
}

}  // namespace
}  // namespace corvel::test
