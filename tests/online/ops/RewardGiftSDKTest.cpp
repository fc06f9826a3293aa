/*
 * Exercises the operations client on virtual time against a scripted server. A test prepares
 * stored settings and server answers, starts the client, advances the clock so that requests and
 * waits run their course, and then checks the stored values, the requests the server recorded and
 * the tracked events. Answers and settings meant to affect the first login have to be in place
 * before StartClient, because with a reachable network the start already sends it. The client and
 * the store are shared singletons, so tests that loop over cases call NewInstall at the top of
 * each round.
 */
#include <nlohmann/json.hpp>

#include "OpsFixture.h"
#include "online/InteractiveAdManager.h"
#include "online/PushManager.h"

namespace corvel::test {
namespace {

using Json = nlohmann::json;

class OperationsClientTest : public OpsTest {};

TEST_F(OperationsClientTest, FreshInstallOpensTheGateAfterItsFirstLoginAndStoresEveryAnswer) {
    int callbacks = 0;
    RewardGiftSDKHost::Ensure();
    // Calling Init directly gives the test a callback to count. It must have run exactly once by
    // the time the first answers are in.
    RewardGiftSDK::Init([&] { ++callbacks; });
    RewardGiftSDK& sdk = RewardGiftSDK::Instance();
    Advance(0.1);

    EXPECT_FALSE(sdk.IsRewardClosed());
    EXPECT_TRUE(DataManager::IsLocalRewardOpen());
    EXPECT_EQ(DataManager::LocalCountry(), "US");
    const auto users = servers_->Users();
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["device_no"], DataManager::UID());
    EXPECT_EQ(DataManager::UserId(), users[0]["user_id"].get<std::int64_t>());
    EXPECT_GT(DataManager::UserId(), 100000);
    EXPECT_EQ(callbacks, 1);

    EXPECT_TRUE(DataManager::OffwallOpen());
    EXPECT_TRUE(DataManager::OkSpinOpen());
    // The list [10,20,30] is flattened with a # after every number, the last one included. The V2
    // form next to it stays JSON and is parsed to count its three entries.
    EXPECT_EQ(DataManager::OkSpinOpenConfig(), "10#20#30#");
    EXPECT_EQ(Json::parse(DataManager::OkSpinOpenConfigV2()).size(), 3u);
    EXPECT_TRUE(Json::parse(DataManager::OkSpinRedirectUrl()).contains("default"));
    EXPECT_TRUE(DataManager::TrackingOpen());
    EXPECT_EQ(sdk.general_switch.at("20").status, true);
    // The whole answer is kept as JSON for the other features.
    const Json stored = Json::parse(KeyValueStore::shared().getString("AllPlatformSwitch", "{}"));
    EXPECT_EQ(stored["data"]["ok_spin_config"], Json::parse("[10,20,30]"));
    EXPECT_TRUE(sdk.IsOffwallOpen());
    // The push configuration went to the push scheduler, which keeps it.
    const Json push = Json::parse(KeyValueStore::shared().getString(PushManager::kStoreKey, "{}"));
    EXPECT_EQ(push["data"]["config"][0]["config"][0]["source"], "non-organic");
    // The next push request is due one hour after the answer. Exact equality holds because both
    // sides are whole seconds and the 0.1 s advanced since the launch stays within the same
    // second.
    EXPECT_EQ(DataManager::NextPushReqDate(), RewardGiftSDK::CurrentTimeSeconds() + 3600);

    // Install date and device facts are kept; a second launch keeps the first install date.
    const std::int64_t created = DataManager::UserCreateDate();
    EXPECT_EQ(created, 1767225600000);  // the launch, 08:00 at UTC+8
    EXPECT_FALSE(DataManager::OsVersion().empty());
    EXPECT_FALSE(DataManager::GoogleAdId().empty());
}

TEST_F(OperationsClientTest, RequestsCarryTheQueryTheBodyAndTheHeaders) {
    RewardGiftSDK& sdk = StartClient();
    const std::string version = Platform::instance().app().version;
    const std::string device = DataManager::UID();
    ASSERT_EQ(device.size(), 32u);
    EXPECT_EQ(RewardGiftSDK::EndpointUrl("/v2/switch", "K"),
              servers_->url() + "/v2/switch?app_key=K&version=" + version + "&device_no=" + device);
    // A space in the path is percent-encoded in the URL. The 17 characters compared are the path,
    // 15 with %20 in place of the space, plus "?a" from the start of the query.
    EXPECT_EQ(RewardGiftSDK::EndpointUrl("/v2/ promotes", "K").substr(servers_->url().size(), 17),
              "/v2/%20promotes?a");
    const auto logins = servers_->Requests("/v2/user");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["app_key"], RewardGiftSDK::kAppKey);
    EXPECT_EQ(logins[0]["version"], version);
    EXPECT_EQ(logins[0]["device_no"], device);
    ASSERT_EQ(servers_->Requests("/v2/push").size(), 1u);
    EXPECT_EQ(servers_->Requests("/v2/push")[0]["app_key"], RewardGiftSDK::kPushAppKey);
    const auto users = servers_->Users();
    ASSERT_EQ(users.size(), 1u);
    // The login reports the player's natural flag as is_organic. A fresh install counts as natural
    // and has no source yet.
    EXPECT_EQ(users[0]["is_organic"], true);
    EXPECT_EQ(users[0]["source"], "");

    // The promotion path keeps its space; the other available requests reach their endpoints.
    sdk.GetPromotion();
    sdk.GetOffwall();
    sdk.GetOkSpin();
    sdk.CheckTrackingSwitch();
    sdk.GetGeneralSwitch();
    Advance(0.1);
    // The server records the decoded path, so the promotion request is looked up with its plain
    // space. One request per path also shows that starting the client sends none of these five on
    // its own.
    for (const char* path :
         {"/v2/ promotes", "/v2/integralWall", "/v2/okSpin", "/v2/ta", "/v2/generalSwitch"})
        EXPECT_EQ(servers_->Requests(path).size(), 1u) << path;
    EXPECT_TRUE(DataManager::PromotionOpen());

    // A second login of the same device keeps its user id and reports the new organic state.
    const std::int64_t id = DataManager::UserId();
    DataManager::Natural(false);
    sdk.Login();
    Advance(0.1);
    EXPECT_EQ(DataManager::UserId(), id);
    EXPECT_EQ(servers_->Users()[0]["is_organic"], false);
    EXPECT_EQ(servers_->Users()[0]["logins"], 2);
}

TEST_F(OperationsClientTest, LoginThatIsNot200WritesNothingAndRetriesNineTimesWithGrowingWaits) {
    // The body is a complete, favourable record on purpose: the zero user id, empty country and
    // closed gate expected below show that the status alone rejects it, before its contents count.
    servers_->Answer("/v2/user", 500,
                     R"({"code":0,"data":{"incentive_card":true,"user_id":5,"country":"PH"}})");
    DataManager::Natural(false);  // the mismatch event needs a non-natural player
    RewardGiftSDK& sdk = StartClient();
    EXPECT_EQ(sdk.loginAttempts, 1);
    // The retries follow waits of 3, 6, ..., 27 s: attempt k + 1 starts 3k s after attempt k.
    double now = 0, next = 0;
    for (int k = 1; k <= 9; ++k) {
        // Each round stops 0.1 s short of the due time, then steps 0.1 s past it. For k = 2, next
        // is 9 and now is 3.1, so it advances 5.8 s to 8.9, where two attempts are counted, and
        // then to 9.1, where there are three.
        next += k * 3.0;
        Advance(next - 0.1 - now);
        EXPECT_EQ(sdk.loginAttempts, k) << k;
        Advance(0.2);
        EXPECT_EQ(sdk.loginAttempts, k + 1) << k;
        now = next + 0.1;
    }
    // The clock goes from 135.1 to 255.1 s, well before the first slow retry at 135 + 300 = 435 s,
    // so the count has to stand still at ten.
    Advance(120.0);
    EXPECT_EQ(sdk.loginAttempts, 10);
    EXPECT_EQ(sdk.checkNetCount, 10);
    EXPECT_EQ(DataManager::UserId(), 0);
    EXPECT_FALSE(DataManager::IsLocalRewardOpen());
    EXPECT_EQ(DataManager::LocalCountry(), "");
    EXPECT_FALSE(sdk.isRewardOpen);
    const auto mismatch = Events("wz_switch_mismatch");
    // Ten failed logins report the mismatch once, not once per attempt. Code 2 belongs to a login
    // that never got through; a login that answers without the card gives code 1.
    ASSERT_EQ(mismatch.size(), 1u);
    EXPECT_EQ(mismatch[0].properties["mismatch_code"], 2);

    // Past the ten tries the run keeps trying, slowly: 5 min after the tenth, then 10 min.
    const double tenth = 135.0;  // 3 + 6 + ... + 27
    // Lands 0.2 s before the eleventh attempt: 135 + 300 - 0.2 - 255.1 = 179.7 s from here. The
    // next steps bracket that attempt at 435 s and the twelfth at 1035 s in the same way.
    Advance(tenth + RewardGiftSDK::kSlowLoginFirstSeconds - 0.2 - (now + 120.0));
    EXPECT_EQ(sdk.loginAttempts, 10);
    Advance(0.4);
    EXPECT_EQ(sdk.loginAttempts, 11);
    Advance(2 * RewardGiftSDK::kSlowLoginFirstSeconds - 0.4);
    EXPECT_EQ(sdk.loginAttempts, 11);
    Advance(0.4);
    EXPECT_EQ(sdk.loginAttempts, 12);
    // One that gets through ends the tries.
    servers_->Reset("/v2/user");
    // The slow waits are capped at kSlowLoginMaxSeconds, so advancing by the cap plus a second is
    // enough to reach the next attempt however far the waits have grown.
    Advance(RewardGiftSDK::kSlowLoginMaxSeconds + 1);
    EXPECT_EQ(sdk.loginAttempts, 13);
    EXPECT_TRUE(DataManager::IsLocalRewardOpen());
    Advance(3 * RewardGiftSDK::kSlowLoginMaxSeconds);
    EXPECT_EQ(sdk.loginAttempts, 13);
}

// The device utility as a test scripts it: counts its calls, may fail the advertising id.
class ScriptedDevice : public DesktopDeviceUtility {
  public:
    std::string getDeviceId() override {
        ++deviceIdCalls;
        return "device-0123456789";
    }
    // An empty id and a failure are separate outcomes: the error text is written only when
    // gaidError is set, and the caller may pass null if it doesn't want the text.
    std::string getGAID(std::string* error) override {
        if (gaidError.empty()) return gaid;
        if (error) *error = gaidError;
        return {};
    }
    int deviceIdCalls = 0;
    std::string gaid = "ad-id-1", gaidError;
};

TEST_F(OperationsClientTest, DeviceFactsAreAskedAgainWhenTheIdOrOnlyTheOsVersionIsMissing) {
    struct Case {
        const char* uid;
        const char* osVersion;
        bool asked;
    } cases[] = {{"", "", true}, {"kept-id", "", true}, {"", "6.1", true}, {"kept-id", "6.1", false}};
    for (const Case& c : cases) {
        NewInstall();
        ScriptedDevice device;
        RewardGiftSDK::Instance().SetDeviceUtility(&device);
        DataManager::UID(c.uid);
        DataManager::OsVersion(c.osVersion);
        DataManager::MacAddr("02:aa:bb:cc:dd:ee");
        StartClient();
        EXPECT_EQ(device.deviceIdCalls, c.asked ? 1 : 0) << c.uid << "/" << c.osVersion;
        // Asking the device replaces the whole set of facts. In the second case only the OS
        // version is missing, yet "kept-id" gives way to the device's own id.
        EXPECT_EQ(DataManager::UID(), c.asked ? "device-0123456789" : "kept-id");
        // The one case that isn't asked already has version 6.1, so the right side is false in all
        // four rounds: a version must be present every time.
        EXPECT_EQ(DataManager::OsVersion().empty(), !c.asked && std::string(c.osVersion).empty());
        // The install id in the address's place stays the first one.
        EXPECT_EQ(DataManager::MacAddr(), "02:aa:bb:cc:dd:ee");
        // The scripted device is a local of this round, so the client gets the fixture's device
        // back before the local is destroyed and the client's pointer to it dangles.
        RewardGiftSDK::Instance().SetDeviceUtility(&device_);
    }
}

TEST_F(OperationsClientTest, AFailingAdvertisingIdFallsBackToTheDeviceId) {
    struct Case {
        const char* gaid;
        const char* error;
        // The error text triggers the fallback, not the empty id. The third case returns an empty
        // id without an error, and the empty value is stored as it is.
        const char* stored;
    } cases[] = {{"ad-id-1", "", "ad-id-1"}, {"", "no play services", "device-0123456789"}, {"", "", ""}};
    for (const Case& c : cases) {
        NewInstall();
        ScriptedDevice device;
        device.gaid = c.gaid;
        device.gaidError = c.error;
        RewardGiftSDK::Instance().SetDeviceUtility(&device);
        StartClient();
        EXPECT_EQ(DataManager::GoogleAdId(), c.stored) << c.error;
        RewardGiftSDK::Instance().SetDeviceUtility(&device_);
    }
}

TEST(DesktopDevice, TheAddressIsARandomLocalIdNotTheHardwares) {
    DesktopDeviceUtility d;
    Platform::instance().rng().seed(11);
    const std::string a = d.getMacAddr(), b = d.getMacAddr();
    // Six bytes of two hex digits and five separators make 17 characters. Both addresses come from
    // the seeded generator, one after the other, so they differ from call to call.
    ASSERT_EQ(a.size(), 17u);
    EXPECT_NE(a, b);
    // Locally administered, unicast: the low two bits of the first byte are 10.
    EXPECT_EQ(std::stoi(a.substr(0, 2), nullptr, 16) & 3, 2) << a;
    EXPECT_EQ(std::stoi(b.substr(0, 2), nullptr, 16) & 3, 2) << b;
}

TEST_F(OperationsClientTest, AnswersThatAreNotTheirRecordChangeNothing) {
    servers_->Answer("/v2/user", 200, "not json");
    // The type of ok_spin is wrong here, while ok_spin_config is a valid list. The record is taken
    // whole or not at all, so the valid list must not be stored either.
    servers_->Answer("/v2/switch", 200, R"({"code":0,"data":{"ok_spin":"yes","ok_spin_config":[1]}})");
    RewardGiftSDK& sdk = StartClient();
    Advance(60.0);
    EXPECT_EQ(sdk.loginAttempts, 1);  // a 200 is not retried, whatever its body
    EXPECT_EQ(DataManager::UserId(), 0);
    EXPECT_FALSE(DataManager::IsLocalRewardOpen());
    EXPECT_TRUE(sdk.IsRewardClosed());
    EXPECT_EQ(DataManager::OkSpinOpenConfig(), "");
    EXPECT_FALSE(KeyValueStore::shared().hasKey("AllPlatformSwitch"));
}

TEST_F(OperationsClientTest, StoredAnswersApplyOnTheNextLaunchWhileTheServerIsDown) {
    StartClient();
    ASSERT_FALSE(RewardGiftSDK::Instance().IsRewardClosed());
    const std::int64_t user = DataManager::UserId();
    Quit();
    servers_->Stop();
    Launch("2026-01-02T08:00:00");
    RewardGiftSDK& sdk = StartClient();
    EXPECT_TRUE(sdk.isRewardOpen);
    EXPECT_FALSE(sdk.IsRewardClosed());
    EXPECT_EQ(DataManager::UserId(), user);
    EXPECT_TRUE(sdk.IsOffwallOpen());
    // Reads as an implication: if the stored switch is open, the client must have opened the
    // promotion from it. With a closed stored switch there is nothing to compare and the line
    // passes.
    EXPECT_TRUE(sdk.IsPromotionOpen() || !DataManager::PromotionOpen());
    Advance(30.0);
    EXPECT_FALSE(sdk.IsRewardClosed());  // failed logins fall back to the stored card
    EXPECT_GT(sdk.loginAttempts, 1);
}

TEST_F(OperationsClientTest, OfflineStartWaitsForAConnectionAndThenOnlyLogsIn) {
    SetReachable(false);
    RewardGiftSDK& sdk = StartClient();
    Advance(10.0);
    EXPECT_TRUE(sdk.offlineWaiting);
    EXPECT_EQ(sdk.loginAttempts, 0);
    SetReachable(true);
    // No login is attempted while offline. The client looks for a connection at intervals, and 3.1
    // s is enough for it to notice the restored one and finish the login.
    Advance(3.1);
    EXPECT_FALSE(sdk.offlineWaiting);
    EXPECT_EQ(sdk.loginAttempts, 1);
    EXPECT_FALSE(sdk.IsRewardClosed());
    EXPECT_EQ(servers_->Count("/v2/switch"), 0);
    EXPECT_EQ(servers_->Count("/v2/push"), 0);
}

TEST_F(OperationsClientTest, MismatchCodeOneWhenTheCardIsRefusedToANonNaturalPlayer) {
    servers_->Answer("/v2/user", 200,
                     R"({"code":0,"data":{"incentive_card":false,"user_id":77,"country":"ID"}})");
    DataManager::Natural(false);
    RewardGiftSDK& sdk = StartClient();
    EXPECT_EQ(DataManager::UserId(), 77);
    EXPECT_EQ(DataManager::LocalCountry(), "ID");
    // Open only because the player is not natural.
    EXPECT_FALSE(sdk.IsRewardClosed());
    // No new login happens between these checks. IsRewardClosed weighs the natural flag at the
    // time of the call, so flipping the flag changes the answer at once.
    DataManager::Natural(true);
    EXPECT_TRUE(sdk.IsRewardClosed());
    const auto mismatch = Events("wz_switch_mismatch");
    ASSERT_EQ(mismatch.size(), 1u);
    EXPECT_EQ(mismatch[0].properties["mismatch_code"], 1);
    EXPECT_EQ(mismatch[0].properties["rgcsdk_userid"], 77);
}

TEST_F(OperationsClientTest, SwitchEvaluationOpensAFeatureFromDayDelayMinusOne) {
    RewardGiftSDK& sdk = RewardGiftSDK::Instance();
    const std::string redirect = R"({"a":{"small_icon_redirect":"https://example.test/s?id={gaid}"}})";
    struct Case {
        int installedDaysAgo, delay;
        bool open;
    };
    // A feature opens once the days since the install reach delay - 1. With a delay of 3, day 1 is
    // closed (1 < 2) and day 2 is open (2 >= 2); delays 0 and 1 both open on the install day.
    const Case cases[] = {{0, 0, true}, {0, 1, true},  {0, 2, false}, {1, 2, true},
                          {2, 3, true}, {1, 3, false}, {5, 3, true}};
    for (const auto& c : cases) {
        NewInstall();
        InteractiveAdManager::ins().Reset();
        // The extra 1000 ms put the install just past a whole number of days: one day ago is
        // 86,401,000 ms, so the day count can't fall short at the boundary.
        DataManager::UserCreateDate(RewardGiftSDK::CurrentTimeMillis() - c.installedDaysAgo * 86400000LL -
                                    1000);
        DataManager::OffwallOpen(true);
        DataManager::PromotionOpen(true);
        DataManager::OkSpinOpen(true);
        DataManager::OkSpinRedirectUrl(redirect);
        DataManager::OffwallOpenDelayDays(c.delay);
        DataManager::PromotionOpenDelayDays(c.delay);
        DataManager::OkSpinOpenDelayDays(c.delay);
        sdk.Check3rdOpen();
        EXPECT_EQ(sdk.IsOffwallOpen(), c.open) << c.installedDaysAgo << "/" << c.delay;
        EXPECT_EQ(sdk.IsPromotionOpen(), c.open) << c.installedDaysAgo << "/" << c.delay;
        EXPECT_EQ(sdk.IsOkSpinOpen(), c.open) << c.installedDaysAgo << "/" << c.delay;
        EXPECT_EQ(InteractiveAdManager::ins().hasInit, c.open);
        EXPECT_EQ(Events("Offwall").size(), c.open ? 1u : 0u);
        EXPECT_EQ(Events("Promotion").size(), c.open ? 1u : 0u);
    }
    // An open interactive-ad state is not started again; a start that fails keeps it closed.
    NewInstall();
    InteractiveAdManager::ins().Reset();
    DataManager::OkSpinOpen(true);
    DataManager::OkSpinRedirectUrl(redirect);
    sdk.Check3rdOpen();
    ASSERT_TRUE(sdk.IsOkSpinOpen());
    // With the link gone, staying open proves that Check3rdOpen did not start again. Closing the
    // switch then drops the open state, so reopening it needs a real start, and that one fails.
    DataManager::OkSpinRedirectUrl("");  // would fail a new start
    sdk.Check3rdOpen();
    EXPECT_TRUE(sdk.IsOkSpinOpen());
    DataManager::OkSpinOpen(false);
    sdk.Check3rdOpen();
    EXPECT_FALSE(sdk.IsOkSpinOpen());
    DataManager::OkSpinOpen(true);
    sdk.Check3rdOpen();
    EXPECT_FALSE(sdk.IsOkSpinOpen());
    InteractiveAdManager::ins().Reset();
}

TEST_F(OperationsClientTest, GeneralSwitchWithoutKey20ClosesThePromotion) {
    DataManager::PromotionOpen(true);
    RewardGiftSDK& sdk = StartClient();
    servers_->Answer("/v2/generalSwitch", 200,
                     R"({"code":0,"data":{"general_switch":{"7":{"days":1,"status":true}}}})");
    // Key 20 drives the promotion: its status becomes the switch and its days the delay. An answer
    // that has other keys but lacks this one closes a promotion that was open before.
    sdk.GetGeneralSwitch();
    Advance(0.1);
    EXPECT_FALSE(DataManager::PromotionOpen());
    servers_->Answer("/v2/generalSwitch", 200,
                     R"({"code":0,"data":{"general_switch":{"20":{"days":4,"status":true}}}})");
    sdk.GetGeneralSwitch();
    Advance(0.1);
    EXPECT_TRUE(DataManager::PromotionOpen());
    EXPECT_EQ(DataManager::PromotionOpenDelayDays(), 4);
    // Not a 200: the stored values stay.
    servers_->Answer("/v2/generalSwitch", 503, "{}");
    sdk.GetGeneralSwitch();
    Advance(0.1);
    EXPECT_TRUE(DataManager::PromotionOpen());
}

TEST_F(OperationsClientTest, UpgradingPlayerWithCoinsKeepsTheGateOpenWithoutCash) {
    UserData::Coin(500);
    // With the server stopped no login can grant the card, so the open gate has to come from the
    // coins found at the start. They mark the player as not natural but are not turned into money.
    servers_->Stop();
    RewardGiftSDK& sdk = StartClient();
    EXPECT_FALSE(DataManager::VersionChangeNatural());
    EXPECT_EQ(DataManager::UserVersion(), 1);
    EXPECT_EQ(UserData::Money(), 0);
    EXPECT_FALSE(sdk.IsRewardClosed());
}

TEST_F(OperationsClientTest, PlayTimeCarriesSecondsAcrossPauses) {
    RewardGiftSDK& sdk = StartClient();
    Advance(150.0);
    Engine::instance().setPaused(true);
    Engine::instance().frame(0);
    // 150 s are 2 full minutes and 30 s carried over. The next 45 s bring the carry to 75 s, which
    // adds one minute and leaves 15. The frame(0) calls let the engine handle the pause change
    // without adding time.
    EXPECT_EQ(DataManager::PlayTimes(), 2);
    EXPECT_EQ(sdk.RemainSeconds, 30);
    Engine::instance().setPaused(false);
    Engine::instance().frame(0);
    Advance(45.0);
    Engine::instance().setPaused(true);
    Engine::instance().frame(0);
    EXPECT_EQ(DataManager::PlayTimes(), 3);
    EXPECT_EQ(sdk.RemainSeconds, 15);
}

TEST_F(OperationsClientTest, TimeConversions) {
    Platform::instance().clock().setUtcOffsetMs(8 * 3600000);
    EXPECT_EQ(RewardGiftSDK::CurrentTimeMillis(), LocalDateTime::parse("2026-01-01T00:00:00")->toMs());
    // With the offset at UTC+8 the two Date conversions subtract it, so 0 reads 16:00 on the day
    // before. The LocalDate variant applies no shift to its value.
    EXPECT_EQ(RewardGiftSDK::SecondTicks2Date(0).isoText(), "1969-12-31T16:00:00");
    EXPECT_EQ(RewardGiftSDK::MilliSecondTicks2Date(86400000).isoText(), "1970-01-01T16:00:00");
    EXPECT_EQ(RewardGiftSDK::MilliSecondTicks2LocalDate(1767225600000).isoText(), "2026-01-01T00:00:00");
}

TEST_F(OperationsClientTest, ServerDateAnswersTheLocalDay) {
    RewardGiftSDK& sdk = StartClient();
    std::vector<bool> answers;
    // In UTC it is still 31 December at this moment, so the expected date of 1 January shows that
    // the offset is applied before the day is cut out.
    servers_->SetTime(1767225600 - 3600);  // 23:00 UTC, 07:00 at UTC+8
    sdk.GetServerDateTime([&](bool ok) { answers.push_back(ok); });
    Advance(0.1);
    EXPECT_EQ(sdk.serverDate, "2026-01-01");
    servers_->Answer("/time", 500, "{}");
    sdk.GetServerDateTime([&](bool ok) { answers.push_back(ok); });
    Advance(0.1);
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace corvel::test
