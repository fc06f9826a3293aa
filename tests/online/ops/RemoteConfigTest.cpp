/*
 * Drives the remote configuration component against the loopback server and checks what it stores,
 * what its lookups return and when it asks again. Each test prepares the store, the server's
 * answer or the connection first, because the component starts working as soon as it is added to
 * the scene. Time is virtual, so answers and reconnect checks happen while a test advances the
 * engine.
 */
#include "OpsFixture.h"
#include "online/OnlineConfigManager.h"

namespace corvel::test {
namespace {

class RemoteConfigTest : public OpsTest {
  protected:
    // Adds the component to a scene object and runs 0.1 s, enough for a reachable server's answer
    // to arrive. Timings in the tests therefore start 0.1 s in.
    OnlineConfigManager& StartConfig() {
        auto* o = Engine::instance().scene().createObject(OnlineConfigManager::kTypeName);
        auto* c = o->addComponent<OnlineConfigManager>();
        Advance(0.1);
        return *c;
    }
};

TEST_F(RemoteConfigTest, TheExactQueryIsAnsweredAndSetsTheBannerDays) {
    EXPECT_EQ(OnlineConfigManager::QueryText(),
              "key=" + std::string(OnlineConfigManager::appKey) + "&version1.3.7&source=default");
    // A fresh install already reads 2, as the end of the next test shows, so 5 is stored first to
    // prove that the 2 comes from the answer.
    UserData::BannerDays(5);
    OnlineConfigManager& c = StartConfig();
    ASSERT_TRUE(c.answered());  // the reference server refuses any other query
    EXPECT_EQ(UserData::BannerDays(), 2);
    EXPECT_EQ(c.GetAbCount(), 3);
    EXPECT_EQ(c.curVersion, Platform::instance().app().version);
}

TEST_F(RemoteConfigTest, BannerDaysFromTheAnswerOrItsFallbacks) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        int bannerDays;
    };
    // A readable answer without a usable number sets 1, whereas a failed status or an unreadable
    // body leaves the stored 5 alone.
    const Case cases[] = {
        {"game_banner 3", 200, R"({"code":0,"data":{"default_config":{"game_banner":"3"}}})", 3},
        {"version layer wins", 200,
         R"({"data":{"default_config":{"game_banner":"3"},"version_config":{"game_banner":"4"}}})", 4},
        {"answer without it", 200, R"({"code":0,"data":{"default_config":{}}})", 1},
        {"not a number", 200, R"({"data":{"default_config":{"game_banner":"x"}}})", 1},
        {"empty", 200, R"({"data":{"default_config":{"game_banner":""}}})", 1},
        {"server error", 500, R"({"data":{"default_config":{"game_banner":"3"}}})", 5},
        {"not the record", 200, "<html>", 5},
    };
    for (const auto& c : cases) {
        NewInstall();
        UserData::BannerDays(5);
        servers_->Answer("/api/config", c.status, c.body);
        // The server outlives the installs within a test and keeps counting, so each case compares
        // with the count taken before its own start.
        const int before = servers_->Count("/api/config");
        StartConfig();
        EXPECT_EQ(UserData::BannerDays(), c.bannerDays) << c.what;
        Advance(60.0);  // no retry after an answer
        EXPECT_EQ(servers_->Count("/api/config") - before, 1) << c.what;
    }
    // No answer at all: the stored value stays.
    NewInstall();
    servers_->Stop();
    StartConfig();
    // This install never stored a value, so 2 is what an unset entry reads.
    EXPECT_EQ(UserData::BannerDays(), 2);
}

TEST_F(RemoteConfigTest, LookupsBeforeTheAnswerAreEmptyAndEmptyValuesFallBackToTheStore) {
    KeyValueStore::shared().setString("shade", "blue");
    KeyValueStore::shared().setString("size", "7");
    servers_->Answer(
        "/api/config", 200,
        R"({"data":{"default_config":{"shade":"","size":"9","ratio":"0.5","on":"True","bad":"maybe"}}})");
    SetReachable(false);
    OnlineConfigManager& c = StartConfig();
    EXPECT_EQ(c.GetStringVaule("shade"), std::nullopt);  // even though the store holds it
    EXPECT_EQ(c.GetIntValue("size", 1), 1);
    EXPECT_EQ(c.GetAbCount(), 3);
    SetReachable(true);
    Advance(4.1);
    ASSERT_TRUE(c.answered());
    // The answer holds an empty "shade", so the stored "blue" is used. The non-empty "size" of 9
    // wins over the stored 7.
    EXPECT_EQ(c.GetStringVaule("shade"), "blue");
    EXPECT_EQ(c.GetIntValue("size", 1), 9);
    EXPECT_EQ(c.GetStringVaule("missing"), std::nullopt);
    EXPECT_EQ(c.GetFloatValue("ratio"), 0.5f);
    EXPECT_EQ(c.GetFloatValue("missing"), 0.0f);
    // A key that is present but cannot be converted gives no value at all, and the caller's
    // default applies to missing keys instead.
    EXPECT_EQ(c.GetFloatValue("bad"), std::nullopt);
    EXPECT_EQ(c.GetBoolValue("on", false), true);
    EXPECT_EQ(c.GetBoolValue("missing", true), true);
    EXPECT_EQ(c.GetBoolValue("bad", true), std::nullopt);
}

TEST_F(RemoteConfigTest, WithoutAConnectionItWaitsLongerEachTime) {
    SetReachable(false);
    OnlineConfigManager& c = StartConfig();
    // Checks at 4, 4 + 8, 4 + 8 + 12 s.
    Advance(3.8);
    EXPECT_EQ(c.reconnectCount, 1);
    Advance(0.4);
    EXPECT_EQ(c.reconnectCount, 2);
    Advance(7.7);
    EXPECT_EQ(c.reconnectCount, 2);
    Advance(0.4);
    EXPECT_EQ(c.reconnectCount, 3);
    SetReachable(true);
    // This passes the third check at about 24 s. It finds the connection, so the counter stays at
    // 3 and a single request goes out.
    Advance(12.1);
    EXPECT_TRUE(c.answered());
    EXPECT_EQ(c.reconnectCount, 3);
    EXPECT_EQ(servers_->Count("/api/config"), 1);
}

}  // namespace
}  // namespace corvel::test
