// SDK-side settings, the reward gate, the market choice and the automation ops over them.
#include "app/game/PlayerRecordStart.h"
#include "app/game/RecordAutomation.h"
#include "engine/Automation.h"
#include "engine/Log.h"
#include "online/DataManager.h"
#include "player/record/RecordFixture.h"
#include "services/ObscuredStore.h"

namespace corvel::test {
namespace {

using SettingsTest = RecordTest;

// Reading a default stores nothing: Natural answers true while HasNaturalState still says that no
// answer was ever saved. The date has a default text too, so only its Has property tells an unset
// date from a set one.
TEST_F(SettingsTest, FreshInstallDefaults) {
    EXPECT_TRUE(DataManager::Natural());
    EXPECT_FALSE(DataManager::HasNaturalState());
    EXPECT_TRUE(DataManager::TrackingOpen());
    EXPECT_FALSE(DataManager::OkSpinOpen());
    EXPECT_TRUE(DataManager::VersionChangeNatural());
    EXPECT_EQ(DataManager::UserVersion(), 0);
    EXPECT_EQ(DataManager::UserId(), 0);
    EXPECT_EQ(DataManager::UID(), "");
    EXPECT_FALSE(DataManager::IsDebugMode());
    EXPECT_FALSE(DataManager::HasLocalPushMsgRegisterDateTime());
    EXPECT_EQ(DataManager::LocalPushMsgRegisterDateTime(), "0001-01-01T00:00:00.000");
}

// Each settings property's slot, kind and fresh-install value, as earlier installs stored them.
TEST_F(SettingsTest, EveryPropertyHasItsKeyKindAndDefault) {
    using K = SdkKind;
    using V = SdkValue;
    const std::string none;
    // Built from a 64-bit zero on purpose. V(0) would hold an int, and two variants holding
    // different types are unequal even when both are zero.
    const V zeroLong(std::int64_t{0});
    struct Row {
        std::string_view property, key;
        SdkKind kind;
        SdkValue fresh;
    };
    // A slot can appear twice, once with its value and once as Exists, as "ziranll" does for
    // Natural and HasNaturalState. The Exists rows have no slot of their own.
    const std::vector<Row> table = {
        {"UID", "U_q_I_e_D_l", K::Text, V(none)},
        {"GoogleAdId", "gg_qel_adid", K::Text, V(none)},
        {"HasGoogleAdid", "gg_qel_adid", K::Exists, V(false)},
        {"UserId", "rsdk_userId", K::Long, zeroLong},
        {"UserCreateDate", "rsdk_UserCreateDate", K::Long, zeroLong},
        {"PlayTimes", "shi_qel_jian", K::Int, V(0)},
        {"RCSdkVersion", "rc_qel_v", K::Text, V(none)},
        {"Natural", "ziranll", K::Bool, V(true)},
        {"HasNaturalState", "ziranll", K::Exists, V(false)},
        {"VersionChangeNatural", "VersionChangeNatural", K::Bool, V(true)},
        {"UserVersion", "AAUserVersion", K::Int, V(0)},
        {"MediaSource", "rsdk_mediasource", K::Text, V(none)},
        {"Manufacturer", "vexoManufacturer", K::Text, V(none)},
        {"Brand", "vexoBrand", K::Text, V(none)},
        {"PhoneModel", "vexoPhoneModel", K::Text, V(none)},
        {"OsVersion", "vexoOsVersion", K::Text, V(none)},
        {"MacAddr", "vexoMacAddr", K::Text, V(none)},
        {"IsLocalRewardOpen", "vexoRewardOpen", K::Bool, V(false)},
        {"LocalCountry", "vexoCountry", K::Text, V(none)},
        {"OffwallOpen", "vexorsdk_OffwallOpen", K::Bool, V(false)},
        {"OffwallOpenDelayDays", "vexorsdk_OffwallOpenDelayDays", K::Int, V(0)},
        {"OkSpinOpen", "vexorsdk_OkSpinOpen", K::Bool, V(false)},
        {"OkSpinOpenDelayDays", "vexorsdk_OkSpinOpenDelayDays", K::Int, V(0)},
        {"OkSpinOpenConfig", "vexorsdk_OkSpinOpenConfig", K::Text, V(none)},
        {"OkSpinOpenConfigV2", "vexorsdk_OkSpinOpenConfigV2", K::Text, V(none)},
        {"OkSpinRedirectUrl", "vexorsdk_OkSpinRedirectUrl", K::Text, V(none)},
        {"PromotionOpen", "vexorsdk_PromotionOpen", K::Bool, V(false)},
        {"PromotionOpenDelayDays", "vexorsdk_PromotionOpenDelayDays", K::Int, V(0)},
        {"TrackingOpen", "vexorsdk_TrackingOpen", K::Bool, V(true)},
        {"NextPushReqDate", "rsdk_NextPushReqDate", K::Long, zeroLong},
        {"UserAbGroup", "rsdk_userAbGroup", K::Text, V(none)},
        {"UserActiveDays", "ua_qel_d", K::Int, V(0)},
        {"LocalPushMsgRegisterDateTime", "LocalPushMsgRegisterDateTime", K::Text,
         V(std::string("0001-01-01T00:00:00.000"))},
        {"HasLocalPushMsgRegisterDateTime", "LocalPushMsgRegisterDateTime", K::Exists, V(false)},
        {"UserPlayDate", "upd_qel_upd", K::Text, V(none)},
        {"AppVersion", "v_qel_v", K::Text, V(none)},
        {"IsDebugMode", "ceshi_qel_moshi", K::BoolText, V(false)},
        {"Email", "you_qel_x", K::Text, V(none)},
        {"PeiPaiAo", "ti_qel_xianpp", K::Text, V(none)},
        {"HasSubmitConfig", "tij_qel_pz", K::BoolText, V(false)},
        {"ShowWarningUI", "xian_qel_shijg", K::BoolText, V(false)},
        {"SiteId", "rsdk_siteId", K::Text, V(none)},
        {"CampaignId", "rsdk_campaignId", K::Text, V(none)},
        {"Campaign", "rsdk_Campaign", K::Text, V(none)},
        {"HasSendInstallEvent", "vexoHasSendInstallEvent", K::Bool, V(false)},
        {"RvCount", "vexorsdk_RvCount", K::Int, V(0)},
        {"IntCount", "vexorsdk_IntCount", K::Int, V(0)},
        {"BannerCount", "vexorsdk_BannerCount", K::Int, V(0)},
        {"PushAllow", "rsdk_pushAllow", K::Bool, V(false)},
        {"HasPushAllow", "rsdk_pushAllow", K::Exists, V(false)},
    };
    // Makes a property added to the class fail here until it has a row above.
    EXPECT_EQ(table.size(), DataManager::Properties().size());
    for (const Row& r : table) {
        const auto info = DataManager::FindProperty(r.property);
        // Must stop the test, because info is dereferenced next.
        ASSERT_TRUE(info) << r.property;
        EXPECT_EQ(info->key, r.key) << r.property;
        EXPECT_EQ(info->kind, r.kind) << r.property;
        EXPECT_EQ(DataManager::GetValue(r.property), r.fresh) << r.property;
    }
    // Writing waits until every fresh value has been read. In one loop, storing GoogleAdId would
    // create "gg_qel_adid" before the HasGoogleAdid row could see it missing.
    for (const Row& r : table) {
        if (r.kind == K::Exists) continue;
        ASSERT_TRUE(DataManager::SetValue(r.property, r.fresh)) << r.property;
        // Writing the default value still creates the key, so this proves which slot the property
        // writes to.
        EXPECT_TRUE(ObscuredStore::shared().hasKey(r.key)) << r.property << " writes elsewhere";
    }
}

TEST_F(SettingsTest, WritesThatStick) {
    DataManager::UserCreateDate(1767225600000);
    // The later write is ignored without an error; the first date stands, also after the restart
    // below.
    DataManager::UserCreateDate(1800000000000);
    EXPECT_EQ(DataManager::UserCreateDate(), 1767225600000) << "set once per installation";

    DataManager::Natural(false);
    EXPECT_TRUE(DataManager::HasNaturalState());
    EXPECT_FALSE(DataManager::Natural());

    DataManager::LocalPushMsgRegisterDateTime("2026-03-01T10:00:00.000");
    EXPECT_TRUE(DataManager::HasLocalPushMsgRegisterDateTime());

    // This is 2 to the power 53 plus 1, the first whole number a double cannot hold. Any step
    // through floating point would bring it back as 9007199254740992.
    DataManager::UserId(9007199254740993);
    DataManager::NextPushReqDate(1767229200);
    // Closing and reopening the store shows that the values come from the file and not from
    // memory.
    Restart();
    EXPECT_EQ(DataManager::UserId(), 9007199254740993);
    EXPECT_EQ(DataManager::NextPushReqDate(), 1767229200);
    EXPECT_EQ(DataManager::UserCreateDate(), 1767225600000);
}

// These flags are stored as the words True and False instead of as a bool. Reading ignores case
// and surrounding spaces, and any other text, such as "yes", counts as false.
TEST_F(SettingsTest, BoolsAsTextUseTheStandardWords) {
    DataManager::IsDebugMode(true);
    EXPECT_EQ(ObscuredStore::shared().getString("ceshi_qel_moshi"), "True");
    EXPECT_TRUE(DataManager::IsDebugMode());
    DataManager::HasSubmitConfig(false);
    EXPECT_EQ(ObscuredStore::shared().getString("tij_qel_pz"), "False");
    ObscuredStore::shared().setString("xian_qel_shijg", " TRUE ");
    EXPECT_TRUE(DataManager::ShowWarningUI());
    ObscuredStore::shared().setString("xian_qel_shijg", "yes");
    EXPECT_FALSE(DataManager::ShowWarningUI());
}

TEST_F(SettingsTest, PropertiesByName) {
    std::set<std::string_view> names;
    for (const auto& p : DataManager::Properties())
        EXPECT_TRUE(names.insert(p.property).second) << p.property;
    EXPECT_EQ(std::get<bool>(*DataManager::GetValue("TrackingOpen")), true);
    EXPECT_TRUE(DataManager::SetValue("UserId", SdkValue(std::int64_t{42})));
    // A plain int is refused for a 64-bit property: the value must already have the property's
    // type and is not widened.
    EXPECT_FALSE(DataManager::SetValue("UserId", SdkValue(42)));
    EXPECT_FALSE(DataManager::SetValue("HasNaturalState", SdkValue(true))) << "existence is read-only";
    EXPECT_FALSE(DataManager::GetValue("ziranll")) << "properties, not keys";
}

// One setting of the four conditions behind the reward gate, with the answer expected from it.
struct GateCase {
    int money;
    std::optional<bool> natural;  // nullopt: never stored
    bool versionGate;
    bool rewardOpen;
    bool closed;
};

// GoogleTest finds this by the type's namespace and prints it for a failing case, in place of the
// raw bytes of the struct.
void PrintTo(const GateCase& c, std::ostream* os) {
    *os << "money " << c.money << ", natural " << (c.natural ? (*c.natural ? "true" : "false") : "unset")
        << ", version gate " << c.versionGate << ", reward open " << c.rewardOpen;
}

// Takes the store and reset from RecordTest and adds only the parameter.
class RewardGateTest : public RecordTest, public ::testing::WithParamInterface<GateCase> {};

// Closed needs no cash, a natural install, the version gate on and rewards not open, all at once.
// The first two cases meet all four and the other four each break exactly one, so a condition left
// out of the check shows up as a single failing case.
TEST_P(RewardGateTest, ClosedOnlyWhenEveryConditionHolds) {
    const GateCase& c = GetParam();
    UserData::Money(c.money);
    // A case without a value must leave the key unwritten, so that the default is what gets tested
    // and not a stored true.
    if (c.natural) DataManager::Natural(*c.natural);
    DataManager::VersionChangeNatural(c.versionGate);
    RewardGiftSDK::Instance().isRewardOpen = c.rewardOpen;
    EXPECT_EQ(RewardGiftSDK::Instance().IsRewardClosed(), c.closed);
}

INSTANTIATE_TEST_SUITE_P(
    Gate, RewardGateTest,
    ::testing::Values(GateCase{0, std::nullopt, true, false, true}, GateCase{-3, true, true, false, true},
                      GateCase{1, true, true, false, false}, GateCase{0, false, true, false, false},
                      GateCase{0, true, false, false, false}, GateCase{0, true, true, true, false}));

TEST_F(SettingsTest, UpgradingPlayersWithCoinsKeepRewards) {
    // Coins held before the first Start mark a player from before the gate existed, and Start
    // switches the gate off for them. It also moves the stored version from 0 to 1.
    UserData::Coin(500);
    RewardGiftSDK::Instance().Start();
    EXPECT_FALSE(DataManager::VersionChangeNatural());
    EXPECT_EQ(DataManager::UserVersion(), 1);
    EXPECT_FALSE(RewardGiftSDK::Instance().IsRewardClosed()) << "zero cash, but the gate stays open";
}

TEST_F(SettingsTest, NewPlayersKeepTheGateForGood) {
    RewardGiftSDK::Instance().Start();
    EXPECT_TRUE(DataManager::VersionChangeNatural());
    EXPECT_EQ(DataManager::UserVersion(), 1);
    // Earned after the version became 1. The second Start must not take these coins for an older
    // player's and switch the gate off.
    UserData::Coin(800);
    Restart();
    RewardGiftSDK::Instance().Start();
    EXPECT_TRUE(DataManager::VersionChangeNatural()) << "coins earned after the first start do not count";
    EXPECT_TRUE(RewardGiftSDK::Instance().IsRewardClosed());
}

// The stored answers reach the running game only through Start, which copies them into
// isRewardOpen and CountryID. Start also writes its own version text into the settings.
TEST_F(SettingsTest, StartAppliesTheStoredAnswers) {
    DataManager::IsLocalRewardOpen(true);
    DataManager::LocalCountry("PH");
    RewardGiftSDK::Instance().Start();
    EXPECT_TRUE(RewardGiftSDK::Instance().isRewardOpen);
    EXPECT_EQ(RewardGiftSDK::CountryID, "PH");
    EXPECT_EQ(DataManager::RCSdkVersion(), "7.4.7");
    EXPECT_FALSE(RewardGiftSDK::Instance().IsRewardClosed());
    // CountryID is static and SetUp does not reset it, so it is put back by hand for the tests
    // that follow.
    RewardGiftSDK::CountryID = "US";
}

// A device country with the language and area it leads to.
struct MarketCase {
    const char* country;
    const char* language;
    Area area;
};

void PrintTo(const MarketCase& c, std::ostream* os) {
    *os << c.country;
}

class MarketTest : public RecordTest, public ::testing::WithParamInterface<MarketCase> {};

// SetUp leaves no language stored and none remembered, so the country alone decides.
TEST_P(MarketTest, ComesFromTheDeviceCountry) {
    Platform::instance().setCountry(GetParam().country);
    I18NManager::InitLanguage();
    EXPECT_EQ(I18NManager::LanguageName(), GetParam().language);
    EXPECT_EQ(I18NManager::area, GetParam().area);
}

// Only PH and ID have a market of their own. Another country, or an empty one, falls back to
// English and dollars.
INSTANTIATE_TEST_SUITE_P(Countries, MarketTest,
                         ::testing::Values(MarketCase{"PH", "Tagalog", Area::PHP},
                                           MarketCase{"ID", "Indonesian", Area::ID},
                                           MarketCase{"US", "English", Area::USD},
                                           MarketCase{"GB", "English", Area::USD},
                                           MarketCase{"", "English", Area::USD}));

TEST_F(SettingsTest, ATagalogInstallStaysTagalog) {
    Platform::instance().setCountry("PH");
    I18NManager::InitLanguage();
    // The choice is stored under id 1, and from then on it outranks the country.
    EXPECT_EQ(KeyValueStore::shared().getInt(I18NManager::kLanguageIdKey), 1);
    Restart();
    Platform::instance().setCountry("US");
    I18NManager::InitLanguage();
    EXPECT_EQ(I18NManager::area, Area::PHP);
    EXPECT_EQ(I18NManager::LanguageName(), "Tagalog");
    // The country itself is still reported as it is now; only the market is held to the stored
    // language.
    EXPECT_EQ(I18NManager::DeviceCountry, "US");
}

// English leaves no language id behind, so the next launch is free to follow a changed country.
// That is the difference from a Tagalog install.
TEST_F(SettingsTest, AnEnglishInstallFollowsTheCountry) {
    I18NManager::InitLanguage();
    EXPECT_FALSE(KeyValueStore::shared().hasKey(I18NManager::kLanguageIdKey));
    Restart();
    Platform::instance().setCountry("ID");
    I18NManager::InitLanguage();
    EXPECT_EQ(I18NManager::area, Area::ID);
    // Taken just before the call, so the first entry from here on is the one that SetLanguage
    // writes.
    const std::size_t from = Logger::instance().nextIndex();
    // Indonesian, id 2, is already current, and repeating it is answered with a log line.
    I18NManager::SetLanguage(2);
    EXPECT_EQ(Logger::instance().since(from).at(0).text, "==same language===");
}

// Sends JSON lines to the shared registry and reads back its replies, the same route for each test
// below. The store underneath is the fixture's own, so a value set by an op can be checked through
// UserData as well.
class AutomationTest : public RecordTest {
  protected:
    void SetUp() override {
        RecordTest::SetUp();
        RegisterRecordAutomation();
        AutomationRegistry::instance().setDebugEnabled(true);  // as the game started with --debug
    }
    void TearDown() override {
        // The registry outlives the test, so debug mode has to be switched off again.
        AutomationRegistry::instance().setDebugEnabled(false);
        RecordTest::TearDown();
    }
    // The reply is parsed as well, so one that is not JSON throws and fails the test.
    static Json Run(const std::string& line) {
        return Json::parse(AutomationRegistry::instance().handleLine(line));
    }
};

TEST_F(AutomationTest, GetAndSetRecordKeys) {
    EXPECT_EQ(Run(R"({"op":"get","key":"Coin"})"), Json::parse(R"({"ok":true,"value":0})"));
    // A set answers with the value, and the typed getter must then see the same number.
    EXPECT_EQ(Run(R"({"op":"set","key":"Coin","value":250})"), Json::parse(R"({"ok":true,"value":250})"));
    EXPECT_EQ(UserData::Coin(), 250);
    // On a fresh store a get answers with the key's default, so RotateTimes gives 3 although
    // nothing was written.
    EXPECT_EQ(Run(R"({"op":"get","key":"RotateTimes"})")["value"], 3);
    EXPECT_EQ(Run(R"({"op":"get","key":"SoundValue"})")["value"], 1.0);
    EXPECT_EQ(Run(R"({"op":"get","key":"MoneyFirst150"})")["value"], true);
    EXPECT_EQ(Run(R"({"op":"get","key":"vexoBannerDays"})")["value"], 2);
    // The key carries the mode after the underscore and meets the score that
    // GetBestScoreByGameMode reads for "classic".
    EXPECT_EQ(Run(R"({"op":"set","key":"BestScore_classic","value":77})")["ok"], true);
    EXPECT_EQ(UserData::GetBestScoreByGameMode("classic"), 77);
    EXPECT_EQ(Run(R"({"op":"set","key":"GameData","value":"0#1|2#"})")["value"], "0#1|2#");
    EXPECT_EQ(Run(R"({"op":"get","key":"UserType"})")["value"], 1);

    // In turn: an unknown key, no key, text for a number, a fraction, a number too large, no
    // value, a number for SoundMute and text that is no time. The large one is 2 to the power 32,
    // which would turn into 0 if it were cut to 32 bits.
    for (const char* bad :
         {R"({"op":"get","key":"Nope"})", R"({"op":"get"})", R"({"op":"set","key":"Coin","value":"many"})",
          R"({"op":"set","key":"Coin","value":1.5})", R"({"op":"set","key":"Coin","value":4294967296})",
          R"({"op":"set","key":"Coin"})", R"({"op":"set","key":"SoundMute","value":1})",
          R"({"op":"set","key":"LastLoginTime","value":"later"})"}) {
        const Json reply = Run(bad);
        EXPECT_EQ(reply["ok"], false) << bad;
        EXPECT_TRUE(reply["error"].is_string()) << bad;
    }
    // Four of the refused lines tried to set Coin, so the old balance shows that a refusal changes
    // nothing.
    EXPECT_EQ(UserData::Coin(), 250);
}

// Walks the class's own list of keys, so a key added there is covered without a change here.
TEST_F(AutomationTest, EveryLiveKeyAnswersWithItsType) {
    for (const LiveKeyInfo& k : UserData::LiveKeys()) {
        const Json reply = Run(Json{{"op", "get"}, {"key", k.key}}.dump());
        // Stops at the first refusal, because a failed reply has no value to examine.
        ASSERT_EQ(reply["ok"], true) << k.key;
        const Json& v = reply["value"];
        switch (k.type) {
            case RecordType::Int:
                EXPECT_TRUE(v.is_number_integer()) << k.key;
                break;
            case RecordType::Bool:
                EXPECT_TRUE(v.is_boolean()) << k.key;
                break;
            case RecordType::Float:
                // The reply has been through text, so a whole number such as 1.0 must be written
                // with its decimal point to come back as a float.
                EXPECT_TRUE(v.is_number_float()) << k.key;
                break;
            // Types other than the three above travel as strings.
            default:
                EXPECT_TRUE(v.is_string()) << k.key;
        }
    }
}

TEST_F(AutomationTest, SettingsGateAndArea) {
    EXPECT_EQ(Run(R"({"op":"sdk_get","key":"Natural"})"), Json::parse(R"({"ok":true,"value":true})"));
    // Too large for 32 bits, so the op has to carry the full 64-bit value.
    EXPECT_EQ(Run(R"({"op":"sdk_set","key":"UserId","value":1234567890123})")["value"], 1234567890123);
    EXPECT_EQ(Run(R"({"op":"sdk_set","key":"IsDebugMode","value":true})")["value"], true);
    EXPECT_EQ(Run(R"({"op":"sdk_set","key":"HasNaturalState","value":true})")["ok"], false);
    EXPECT_EQ(Run(R"({"op":"sdk_get","key":"ziranll"})")["ok"], false);

    // Nothing is stored that opens the gate, so it is closed. One unit of cash is enough to open
    // it, as the next two lines show.
    EXPECT_EQ(Run(R"({"op":"reward_closed"})"), Json::parse(R"({"ok":true,"value":true})"));
    Run(R"({"op":"set","key":"Money","value":1})");
    EXPECT_EQ(Run(R"({"op":"reward_closed"})")["value"], false);

    Platform::instance().setCountry("PH");
    StartPlayerRecord();
    EXPECT_EQ(Run(R"({"op":"area"})"), Json::parse(R"({"ok":true,"area":"PHP","language":"Tagalog"})"));
    EXPECT_EQ(UserData::Money(), 1) << "the start reopened the same folder";
    // StartPlayerRecord is called directly here, without Restart(), so the remembered language has
    // to be cleared by hand to stand for a new launch.
    I18NManager::oldLanguage = -1;
    Platform::instance().setCountry("US");
    StartPlayerRecord();
    // The country is US by now, but the first start stored Tagalog and the second one keeps to it.
    EXPECT_EQ(Run(R"({"op":"area"})"), Json::parse(R"({"ok":true,"area":"PHP","language":"Tagalog"})"));
}

}  // namespace
}  // namespace corvel::test
