// The analytics layer and the facade: what an event carries, user properties, persistence of
// the layer's state, the once-only tier events.
#include <set>

#include "names/EventLogKey.h"
#include "online/DataManager.h"
#include "online/FixedEventLogMgr.h"
#include "online/ads/AdsFixture.h"

namespace corvel::test {
namespace {

using nlohmann::json;

// Adds a simulated restart and a view of the stored queue to the ads fixture. Events() and
// trackedSince() show what the running layer has tracked, while Queued() shows the records waiting
// for upload, including those of earlier launches.
class AnalyticsTest : public AdsTest {
  protected:
    // The next launch: the layer starts again on the same queue.
    void Relaunch() {
        // Drops the layer in memory but not its file. Tests fetch Analytics::instance() again
        // afterwards instead of using a reference taken earlier.
        Analytics::reset();
        AnalyticsConfig config;
        config.queueFile = dir_ / "analytics.db";
        Analytics::instance().start(config);
    }
    static std::vector<json> Queued() {
        std::vector<json> out;
        // peek leaves the records in place, so this can be called repeatedly; the large limit
        // stands for the whole queue.
        for (auto& e : Analytics::instance().queue()->peek(100000)) out.push_back(e.record);
        return out;
    }
};

// "shared" is set at all three levels to show which wins: the event's own value beats the dynamic
// one, and the dynamic one beats the fixed one. The first event therefore reads "event" and the
// second "dynamic".
TEST_F(AnalyticsTest, EventsCarrySuperAndDynamicSuperPropertiesEvaluatedEachTime) {
    auto& a = Analytics::instance();
    a.setSuperProperties({{"Bundle_id", "com.corvel.puzzle"}, {"shared", "super"}});
    int coins = 5;
    // Captures coins by reference and runs on each track call, so the first event carries 5 and
    // the second 9.
    a.setDynamicSuperProperties([&] { return json{{"coins_amount", coins}, {"shared", "dynamic"}}; });
    a.track("first", {{"shared", "event"}});
    coins = 9;
    a.track("second");
    auto ev = a.trackedSince(0);
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].properties,
              (json{{"Bundle_id", "com.corvel.puzzle"}, {"coins_amount", 5}, {"shared", "event"}}));
    EXPECT_EQ(ev[1].properties,
              (json{{"Bundle_id", "com.corvel.puzzle"}, {"coins_amount", 9}, {"shared", "dynamic"}}));
    // The queued record is the same event, with the ids.
    auto q = Queued();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1]["event"], "second");
    EXPECT_EQ(q[1]["properties"]["coins_amount"], 9);
    EXPECT_EQ(q[1]["distinct_id"], a.distinctId());
    // Each record has its own uuid, while the visitor id is the layer's.
    EXPECT_NE(q[0]["uuid"], q[1]["uuid"]);
}

TEST_F(AnalyticsTest, ATimedEventCarriesItsDurationOnce) {
    SdkManager::TaTimeEvent("LevelStart");
    Advance(12.5);
    SdkManager::TaEventLog("LevelStart", true);  // isIgnore changes nothing
    // The first event used up the timer, so this one has no duration.
    SdkManager::TaEventLog("LevelStart", true);
    auto ev = Events("LevelStart");
    ASSERT_EQ(ev.size(), 2u);
    ASSERT_TRUE(ev[0].duration.has_value());
    EXPECT_NEAR(*ev[0].duration, 12.5, 0.05);
    EXPECT_FALSE(ev[1].duration.has_value());
}

TEST_F(AnalyticsTest, UserPropertiesSetOnceAndAddAcrossLaunches) {
    SdkManager::TaSetUserProperties(UserDataKey::ads_amout, 3);
    SdkManager::TaSetUserPropertiesOnce(UserDataKey::account_create_time, "2026-03-01 10:00:00.000");
    // The property already has a value, so this later time is ignored.
    SdkManager::TaSetUserPropertiesOnce(UserDataKey::account_create_time, "2026-03-02 10:00:00.000");
    SdkManager::TaSetUserPropertiesAdd({{"coins_earned", 5}});
    // Text cannot be added, so "bad" is skipped without spoiling the rest of the call:
    // coins_earned still goes from 5 to 7.
    SdkManager::TaSetUserPropertiesAdd({{"coins_earned", 2}, {"bad", "text"}});
    // Zero is a real value and has to be stored, not taken for a missing one.
    SdkManager::TaSetUserProperties(std::map<UserDataKey, json>{{UserDataKey::BestScore, 0}});
    const json expected = {{"ads_amout", 3},
                           {"account_create_time", "2026-03-01 10:00:00.000"},
                           {"coins_earned", 7},
                           {"BestScore", 0}};
    auto props = Analytics::instance().userProperties();
    // Compares the whole object, so a stray "bad" key would fail here too.
    EXPECT_EQ(props, expected);

    Relaunch();
    // The first value has to be remembered across the restart, or this call would replace it. A
    // plain set still overwrites, as ads_amout shows.
    SdkManager::TaSetUserPropertiesOnce(UserDataKey::account_create_time, "2026-03-09 10:00:00.000");
    SdkManager::TaSetUserProperties("ads_amout", 4);
    props = Analytics::instance().userProperties();
    EXPECT_EQ(props["account_create_time"], "2026-03-01 10:00:00.000");
    EXPECT_EQ(props["ads_amout"], 4);
}

TEST_F(AnalyticsTest, IdsAndAccountSurviveARestart) {
    auto& a = Analytics::instance();
    // Copies, because they are compared after the layer has been reset.
    const std::string visitor = a.distinctId(), device = a.deviceId();
    // The length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(visitor.size(), 36u);
    EXPECT_FALSE(device.empty());
    a.login("4242");
    a.track("x");
    Relaunch();
    EXPECT_EQ(Analytics::instance().distinctId(), visitor);
    EXPECT_EQ(Analytics::instance().deviceId(), device);
    EXPECT_EQ(Analytics::instance().accountId(), "4242");
    Analytics::instance().track("y");
    auto q = Queued();
    // "x" was queued before the restart and "y" after it. The second carries the account without a
    // new login.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[1]["account_id"], "4242");
    EXPECT_NE(q[0]["uuid"], q[1]["uuid"]);
}

TEST_F(AnalyticsTest, AutomaticEventsInstallOnceStartAndEndWithTheSession) {
    auto& a = Analytics::instance();
    a.enableAutoTrack(kAutoTrackAll);
    Advance(30);
    a.appPaused(true);
    a.appPaused(true);  // repeated pause: one end
    a.appPaused(false);
    EXPECT_EQ(Events(Analytics::kAppInstall).size(), 1u);
    // One start when automatic tracking is enabled and one on the return from the pause. The
    // install event is not repeated on that return.
    EXPECT_EQ(Events(Analytics::kAppStart).size(), 2u);
    auto end = Events(Analytics::kAppEnd);
    ASSERT_EQ(end.size(), 1u);
    ASSERT_TRUE(end[0].duration);
    // The end event carries the length of the session that the first pause closed.
    EXPECT_NEAR(*end[0].duration, 30, 0.05);
    Relaunch();
    Analytics::instance().enableAutoTrack(kAutoTrackAll);
    // The relaunched layer lists only its own events, so the install must be missing and the start
    // counts 1, not 3.
    EXPECT_TRUE(Events(Analytics::kAppInstall).empty());
    EXPECT_EQ(Events(Analytics::kAppStart).size(), 1u);
}

TEST_F(AnalyticsTest, CallsBeforeTheStartAreKeptAndWritten) {
    // The fixture has already started the layer, so it is dropped first to get the state before a
    // launch.
    Analytics::reset();
    SdkManager::TaEventLog("early", "k", 1);
    SdkManager::TaSetUserPropertiesOnce(json{{"first_play_game", true}});
    AnalyticsConfig config;
    config.queueFile = dir_ / "analytics.db";
    Analytics::instance().start(config);
    auto q = Queued();
    // The user property is queued as a record of its own, next to the event.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]["event"], "early");
    // The event was logged before the start, yet its record has to carry the visitor id of the
    // started layer.
    EXPECT_EQ(q[0]["distinct_id"], Analytics::instance().distinctId());
    EXPECT_EQ(Analytics::instance().userProperties()["first_play_game"], true);
}

TEST_F(AnalyticsTest, TrackingSwitchNeverSilencesTracking) {
    auto& t = TrackMgr::ins();
    t.enableTracking = false;
    SdkManager::TaEventLog("dropped", true);
    EXPECT_TRUE(Events("dropped").empty());
    // Passing false is only noted in trackingSwitch; enableTracking is turned on either way, so
    // the next event goes through.
    t.SwitchTracking(false);
    EXPECT_TRUE(t.enableTracking);
    EXPECT_FALSE(t.trackingSwitch);
    SdkManager::TaEventLog("kept", true);
    EXPECT_EQ(Events("kept").size(), 1u);
}

TEST_F(AnalyticsTest, TrackMgrInitSetsTheGamesProperties) {
    UserData::Coin(120);
    UserData::Money(30);
    // Has to be set before Init, which logs the analytics account in under this id.
    DataManager::UserId(987654);
    GameObject* owner = Engine::instance().scene().createObject("SdkManager");
    TrackMgr::ins().Init(*owner);
    SdkManager::TaEventLog("probe", json::object());
    auto ev = Events("probe");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].properties["Bundle_id"], Platform::instance().app().packageId);
    EXPECT_EQ(ev[0].properties["coins_amount"], 120);
    EXPECT_EQ(ev[0].properties["dollar_amount"], 30);
    EXPECT_TRUE(ev[0].properties.contains("continuous_login_days"));
    EXPECT_EQ(Analytics::instance().accountId(), "987654");
    EXPECT_EQ(Analytics::instance().userProperties()["deviceId"], Analytics::instance().deviceId());
    // Tests the one bit, since other automatic events may be enabled in the same mask.
    EXPECT_NE(Analytics::instance().autoTrack() & kAutoTrackAppStart, 0u);
}

TEST_F(AnalyticsTest, EventNamesAreTheVocabulary) {
    const auto& all = EventLogKey::All();
    EXPECT_EQ(all.size(), 64u);
    std::set<std::string_view> names;
    for (auto& e : all) names.insert(e.name);
    // A set drops repeats, so a size equal to the list's means that no two entries share a name.
    EXPECT_EQ(names.size(), 64u);
    // These compare the text that is sent, which can differ from the constant's own name, so
    // renaming a constant must not change its text.
    EXPECT_STREQ(EventLogKey::ZevrinTrack, "ZevrinTrack");
    EXPECT_STREQ(EventLogKey::Okspin, "Interactive_Game");
    EXPECT_STREQ(EventLogKey::GuardToolTier2, "guardtool_20-28");
    EXPECT_STREQ(EventLogKey::CashSystemTurnplateSystem, "cashsystem_turnplate");
    EXPECT_STREQ(EventLogKey::BtnClick, "button_click");
}

TEST_F(AnalyticsTest, OnceOnlyTiersAreSentOncePerInstallation) {
    {
        // The first tracker goes out of scope before the second is made, so what the second knows
        // can come only from the store.
        FixedEventLogMgr m;
        struct Case {
            float amount;
            int shown;  // cash_tier, or 0 when nothing is sent
        };
        // The amounts run upwards as a balance would. The tier sent is the lower bound reached:
        // 150 sends 1 and 4999 sends 3000. 199 and 299 stay inside tiers already sent, so they
        // send nothing.
        for (const Case c : {Case{0.5f, 0}, Case{150, 1}, Case{199, 0}, Case{200, 200}, Case{299, 0},
                             Case{1000, 1000}, Case{4999, 3000}, Case{5000, 5000}, Case{600000, 0}}) {
            // Marks the place in the event list so that each amount is judged by its own events
            // only.
            const std::size_t mark = Analytics::instance().nextIndex();
            m.OnceMoney(c.amount);
            auto ev = Events("cash", mark);
            if (c.shown == 0) {
                EXPECT_TRUE(ev.empty()) << c.amount;
            } else {
                ASSERT_EQ(ev.size(), 1u) << c.amount;
                EXPECT_EQ(ev[0].properties["cash_tier"], c.shown);
            }
        }
        m.OnceGuardTool(0);
        m.OnceGuardTool(3);
        m.OnceGuardTool(9);
        m.OnceGuardTool(29);
        m.OnceGuardTool(400);
    }
    // 3 and 9 fall in the same tier and give one event. 29 and 400 also share one, since the last
    // tier has no upper end here.
    EXPECT_EQ(Events("guardtool_1-9").size(), 1u);
    EXPECT_EQ(Events("guardtool_29").size(), 1u);
    EXPECT_EQ(KeyValueStore::shared().getInt("vexoFixLogCashTier_1"), 1);
    // A new tracker (next launch) remembers what was sent.
    FixedEventLogMgr again;
    const std::size_t mark = Analytics::instance().nextIndex();
    again.OnceMoney(250);
    again.OnceGuardTool(5);
    // The first tracker went from 9 straight to 29. A tier that was jumped over is not marked as
    // sent, so 15 still sends its event.
    again.OnceGuardTool(15);
    EXPECT_TRUE(Events("cash", mark).empty());
    EXPECT_TRUE(Events("guardtool_1-9", mark).empty());
    EXPECT_EQ(Events("guardtool_10-19", mark).size(), 1u);
}

}  // namespace
}  // namespace corvel::test
