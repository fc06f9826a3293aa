/*
 * Runs the attribution component against the loopback servers and checks the next-day return
 * event, the delivery of queued events, and the organic state with the login it sets off. Launch
 * and Quit stand for app runs on one data folder: the key-value store and the event queue carry
 * over, while the list that Sent counts starts empty. The clock and the server's answers have to
 * be set before StartFacade, because the component acts on them as soon as it starts. A conversion
 * answer passes through the component into DataManager and the user properties, and a new login
 * then carries it to the operations server.
 */
#include "OpsFixture.h"
#include "online/AttributionScript.h"
#include "online/SdkManager.h"
#include "server/AttributionService.h"

namespace corvel::test {
namespace {

class AttributionStartTest : public OpsTest {
  protected:
    // The facade's object with analytics started on it; the attribution component starts on
    // the next frame.
    AttributionScript& StartFacade() {
        GameObject* o = Engine::instance().scene().createObject("SdkManager");
        // Init puts the AttributionScript on the object. Nothing else here adds it, so the
        // getComponent below depends on this call.
        TrackMgr::ins().Init(*o);
        Advance(0.1);
        return *o->getComponent<AttributionScript>();
    }
    // Counts within the current run only: Launch and Quit call Attribution::reset, so an event
    // sent in an earlier launch no longer shows here.
    static int Sent(const std::string& name) {
        int n = 0;
        for (auto& e : Attribution::instance().events()) n += e.name == name;
        return n;
    }
    // A property that was never set comes back as JSON null, which equals no expected string.
    // Indexing a const JSON object with a missing key would be undefined, hence the check first.
    static nlohmann::json UserProperty(const char* name) {
        const auto& p = Analytics::instance().userProperties();
        return p.contains(name) ? p[name] : nlohmann::json();
    }
};

TEST_F(AttributionStartTest, NextDayReturnIsSentOnceOnTheNextUtcDay) {
    // 23:30 UTC on the first day.
    Launch("2026-01-02T07:30:00", 8);
    StartFacade();
    EXPECT_EQ(KeyValueStore::shared().getString(AttributionScript::kFirstOpenKey, ""), "1/1/2026");
    EXPECT_EQ(Sent("ta_registration"), 1);
    EXPECT_EQ(Sent("d1rr"), 0);
    struct Launches {
        const char* deviceNow;
        int d1rr;
    };
    // Same UTC day; next UTC day (sent); again (not again); two days on.
    const Launches launches[] = {{"2026-01-02T07:50:00", 0},
                                 {"2026-01-02T08:10:00", 1},
                                 {"2026-01-02T20:00:00", 0},
                                 {"2026-01-03T09:00:00", 0}};
    // The day turns at midnight UTC, which is 08:00 on this device. 07:50 on 2 January is still
    // 23:50 UTC on the 1st, so nothing goes out; 08:10 is 00:10 UTC on the 2nd, so d1rr does.
    for (const auto& l : launches) {
        Quit();
        Launch(l.deviceNow, 8);
        StartFacade();
        EXPECT_EQ(Sent("d1rr"), l.d1rr) << l.deviceNow;
    }
    // Both values live in the key-value store and so outlast Quit; the first day stays as first
    // written, however many launches follow.
    EXPECT_EQ(KeyValueStore::shared().getInt(AttributionScript::kD1rrKey, 0), 1);
    EXPECT_EQ(KeyValueStore::shared().getString(AttributionScript::kFirstOpenKey, ""), "1/1/2026");
}

TEST_F(AttributionStartTest, AFirstReturnLaterThanTheNextDayNeverSendsIt) {
    // Installed at 23:30 UTC on 1 January (UTC+8 on the device); the first return as listed.
    struct Return {
        const char* deviceNow;
        int d1rr;
    };
    const Return returns[] = {{"2026-01-03T07:59:00", 1},   // 23:59 UTC on 2 January
                              {"2026-01-03T08:10:00", 0},   // 00:10 UTC on 3 January
                              {"2026-01-09T12:00:00", 0}};  // a week on
    for (const auto& r : returns) {
        // The first-open day is stored, so each case needs a data folder of its own. NewInstall
        // also launches at its default time, but without StartFacade no first day is recorded
        // until the 07:30 launch below.
        NewInstall();
        Quit();
        Launch("2026-01-02T07:30:00", 8);
        StartFacade();
        Quit();
        Launch(r.deviceNow, 8);
        StartFacade();
        EXPECT_EQ(Sent("d1rr"), r.d1rr) << r.deviceNow;
    }
}

TEST_F(AttributionStartTest, EventsAreKeptUntilTheAttributionServerTookThemAndArriveOnce) {
    using refserver::AttributionService;
    auto received = [&] { return servers_->server().query(AttributionService::kName, "events"); };
    // The server refuses for now: every event waits in the queue on disk.
    servers_->Answer(AttributionService::kEventsPath, 503, "{}");
    StartFacade();
    Attribution::instance().sendEvent("RV", {{"ad click", "user"}});
    Attribution::instance().sendEvent("INT", {{"ad click", "user"}});
    Advance(20.0);
    ASSERT_NE(Attribution::instance().queue(), nullptr);
    // The three are the ta_registration from the start and the RV and INT sent above.
    EXPECT_EQ(Attribution::instance().queue()->size(), 3u);
    EXPECT_TRUE(received().empty());
    EXPECT_GE(servers_->Count(AttributionService::kEventsPath), 3);  // retried
    // The game is closed; the next launch delivers what the last one kept, and its own.
    Quit();
    Launch("2026-01-01T09:00:00", 8);
    // The refusal is lifted before the facade starts, so the kept events and the new registration
    // all meet a working server.
    servers_->Reset(AttributionService::kEventsPath);
    StartFacade();
    Advance(1.0);
    EXPECT_EQ(Attribution::instance().queue()->size(), 0u);
    const auto events = received();
    // An assertion, not an expectation, because the loop below indexes four entries. They arrive
    // oldest first: three from the closed run, then this launch's own registration.
    ASSERT_EQ(events.size(), 4u) << events.dump();
    const char* names[] = {"ta_registration", "RV", "INT", "ta_registration"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(events[i]["name"], names[i]) << i;
    EXPECT_EQ(events[1]["values"], nlohmann::json({{"ad click", "user"}}));
    EXPECT_EQ(events[0]["values"]["ta_distinct_id"], Analytics::instance().distinctId());
    EXPECT_EQ(events[0]["additional"]["ta_distinct_id"], Analytics::instance().distinctId());
    // Nothing is sent twice.
    Advance(30.0);
    EXPECT_EQ(received().size(), 4u);
}

TEST_F(AttributionStartTest, ASuccessWithoutTheServersReceiptKeepsTheEvents) {
    using refserver::AttributionService;
    // Status 200 alone does not empty the queue: the body must be the server's receipt, so a
    // portal page that answers in its place loses no event.
    servers_->Answer(AttributionService::kEventsPath, 200, "<html>portal</html>");
    StartFacade();
    Advance(10.0);
    EXPECT_EQ(Attribution::instance().queue()->size(), 1u);
    servers_->Reset(AttributionService::kEventsPath);
    // Long enough for the next try to come round after the bad answers.
    Advance(70.0);
    EXPECT_EQ(Attribution::instance().queue()->size(), 0u);
    EXPECT_EQ(servers_->server().query(AttributionService::kName, "events").size(), 1u);
}

TEST_F(AttributionStartTest, TheReturnCountsWhenFocusComesBackOnTheNextDay) {
    AttributionScript& a = StartFacade();
    // The facade started at 00:00 UTC on 1 January; this is 01:00 UTC on the 2nd, reached without
    // a relaunch. The second focus finds d1rr already sent.
    Platform::instance().clock().setNow(*LocalDateTime::parse("2026-01-02T09:00:00"));
    a.onApplicationFocus(true);
    EXPECT_EQ(Sent("d1rr"), 1);
    a.onApplicationFocus(true);
    EXPECT_EQ(Sent("d1rr"), 1);
}

TEST_F(AttributionStartTest, ConversionAnswersSetTheNaturalStateAndLogInAgain) {
    RewardGiftSDK& sdk = StartClient();
    AttributionScript& a = StartFacade();
    struct Case {
        const char* payload;
        bool natural;
        const char* property;
    };
    // Only an af_status of "organic", in any letter case, makes the install natural. Another
    // status, none at all, or a payload that doesn't parse counts as not natural.
    const Case cases[] = {{R"({"af_status":"ORGANIC"})", true, "1"},
                          {R"({"af_status":"Non-organic","media_source":"x"})", false, "2"},
                          {R"({"af_status":"organic"})", true, "1"},
                          {R"({"media_source":"x"})", false, "2"},
                          {"not json", false, "2"}};
    // Read after StartFacade, since the server's own conversion answer on start already causes a
    // login.
    int logins = sdk.loginAttempts;
    for (const auto& c : cases) {
        a.onConversionDataSuccess(c.payload);
        EXPECT_EQ(DataManager::Natural(), c.natural) << c.payload;
        EXPECT_TRUE(DataManager::HasNaturalState());
        EXPECT_EQ(UserProperty("UserNatural"), c.property) << c.payload;
        Advance(0.1);
        // Each answer logs in again even when the state stays the same, as between the last two
        // cases, which are both not natural.
        EXPECT_EQ(sdk.loginAttempts, ++logins) << c.payload;
        EXPECT_EQ(servers_->Users()[0]["is_organic"], c.natural) << c.payload;
    }
}

TEST_F(AttributionStartTest, TheAttributionServersDefaultAnswerMakesTheInstallNonOrganic) {
    RewardGiftSDK& sdk = StartClient();
    const int logins = sdk.loginAttempts;
    // With nothing stored yet, Natural() reads true; HasNaturalState tells that default from a
    // real answer.
    EXPECT_TRUE(DataManager::Natural());
    StartFacade();
    Advance(0.2);
    EXPECT_FALSE(DataManager::Natural());
    EXPECT_EQ(sdk.loginAttempts, logins + 1);
    EXPECT_EQ(servers_->Users()[0]["is_organic"], false);
    // Neither natural nor refused by the server: the gate is open with no cash.
    EXPECT_FALSE(sdk.IsRewardClosed());
}

// UserNatural has three values, so a missing state is not mistaken for the natural default: "0"
// for nothing stored, "1" for natural, "2" for not.
TEST_F(AttributionStartTest, LoginPropertiesAfterTheDayBookkeeping) {
    SdkManager::ReportLoginProperties();
    EXPECT_EQ(UserProperty("UserNatural"), "0");  // never stored
    EXPECT_EQ(UserProperty("continuous_login_days"), UserData::Continuous_login_days());
    EXPECT_TRUE(UserProperty("last_login_time").is_string());
    DataManager::Natural(true);
    SdkManager::ReportLoginProperties();
    EXPECT_EQ(UserProperty("UserNatural"), "1");
    DataManager::Natural(false);
    SdkManager::ReportLoginProperties();
    EXPECT_EQ(UserProperty("UserNatural"), "2");
}

}  // namespace
}  // namespace corvel::test
