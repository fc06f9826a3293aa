/*
 * Keeps the SDK's settings in the shared obscured store, one slot for each setting, with nothing
 * cached here. Macros generate most accessors as pairs of the same name, one reading and one
 * writing. The second half lists the same settings in a table, so that they can also be read and
 * written by name as a typed value. Its rows call the accessors rather than the store, so defaults
 * and special rules hold on both ways in. A new setting needs its key, its accessor pair and its
 * table row, all under one name.
 */
#include "online/DataManager.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "player/PropertyTable.h"
#include "services/ObscuredStore.h"
#include "player/DateTools.h"

namespace corvel {
namespace {

// Single way to the store for all accessors below.
ObscuredStore& Store() {
    return ObscuredStore::shared();
}

// Slot keys. The obfuscated ones are the SDK's own names and must not change.
namespace key {
// Each constant carries the name of its property, because the accessor and table macros look it up
// as key::Prop. Changing a text leaves the value already stored on a device unread.
constexpr std::string_view UID = "U_q_I_e_D_l";
constexpr std::string_view GoogleAdId = "gg_qel_adid";
constexpr std::string_view UserId = "rsdk_userId";
constexpr std::string_view UserCreateDate = "rsdk_UserCreateDate";
constexpr std::string_view PlayTimes = "shi_qel_jian";
constexpr std::string_view RCSdkVersion = "rc_qel_v";
constexpr std::string_view Natural = "ziranll";
constexpr std::string_view VersionChangeNatural = "VersionChangeNatural";
constexpr std::string_view UserVersion = "AAUserVersion";
constexpr std::string_view MediaSource = "rsdk_mediasource";
constexpr std::string_view Manufacturer = "vexoManufacturer";
constexpr std::string_view Brand = "vexoBrand";
constexpr std::string_view PhoneModel = "vexoPhoneModel";
constexpr std::string_view OsVersion = "vexoOsVersion";
constexpr std::string_view MacAddr = "vexoMacAddr";
constexpr std::string_view IsLocalRewardOpen = "vexoRewardOpen";
constexpr std::string_view LocalCountry = "vexoCountry";
constexpr std::string_view OffwallOpen = "vexorsdk_OffwallOpen";
constexpr std::string_view OffwallOpenDelayDays = "vexorsdk_OffwallOpenDelayDays";
constexpr std::string_view OkSpinOpen = "vexorsdk_OkSpinOpen";
constexpr std::string_view OkSpinOpenDelayDays = "vexorsdk_OkSpinOpenDelayDays";
constexpr std::string_view OkSpinOpenConfig = "vexorsdk_OkSpinOpenConfig";
constexpr std::string_view OkSpinOpenConfigV2 = "vexorsdk_OkSpinOpenConfigV2";
constexpr std::string_view OkSpinRedirectUrl = "vexorsdk_OkSpinRedirectUrl";
constexpr std::string_view PromotionOpen = "vexorsdk_PromotionOpen";
constexpr std::string_view PromotionOpenDelayDays = "vexorsdk_PromotionOpenDelayDays";
constexpr std::string_view TrackingOpen = "vexorsdk_TrackingOpen";
constexpr std::string_view NextPushReqDate = "rsdk_NextPushReqDate";
constexpr std::string_view UserAbGroup = "rsdk_userAbGroup";
constexpr std::string_view UserActiveDays = "ua_qel_d";
constexpr std::string_view LocalPushMsgRegisterDateTime = "LocalPushMsgRegisterDateTime";
constexpr std::string_view UserPlayDate = "upd_qel_upd";
constexpr std::string_view AppVersion = "v_qel_v";
constexpr std::string_view IsDebugMode = "ceshi_qel_moshi";
constexpr std::string_view Email = "you_qel_x";
constexpr std::string_view PeiPaiAo = "ti_qel_xianpp";
constexpr std::string_view HasSubmitConfig = "tij_qel_pz";
constexpr std::string_view ShowWarningUI = "xian_qel_shijg";
constexpr std::string_view SiteId = "rsdk_siteId";
constexpr std::string_view CampaignId = "rsdk_campaignId";
constexpr std::string_view Campaign = "rsdk_Campaign";
constexpr std::string_view HasSendInstallEvent = "vexoHasSendInstallEvent";
constexpr std::string_view RvCount = "vexorsdk_RvCount";
constexpr std::string_view IntCount = "vexorsdk_IntCount";
constexpr std::string_view BannerCount = "vexorsdk_BannerCount";
constexpr std::string_view PushAllow = "rsdk_pushAllow";
}  // namespace key

// "True"/"False" as the standard boolean text; anything else reads false.
bool ReadBoolText(std::string_view k) {
    // A missing slot reads as "False" and so gives no warning.
    std::string s = Store().getString(k, "False");
    // Spaces and letter case are ignored: " TRUE " reads as true, while "1" reads as false with a
    // warning.
    s.erase(std::remove_if(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); }), s.end());
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    if (s == "true") return true;
    if (s != "false")
        Debug::LogWarning("settings slot " + std::string(k) + " is not a boolean text; read as False");
    return false;
}

// Writes the exact forms that ReadBoolText() knows.
void WriteBoolText(std::string_view k, bool v) {
    Store().setString(k, v ? "True" : "False");
}

}  // namespace

// Defines two overloads: Prop() reads and Prop(v) writes. A missing slot reads as an empty text,
// the same as a stored empty one; where the difference matters, a separate Has accessor asks the
// store for the key.
#define CORVEL_SDK_TEXT(Prop)                      \
    std::string DataManager::Prop() {              \
        return Store().getString(key::Prop, "");   \
    }                                              \
    void DataManager::Prop(const std::string& v) { \
        Store().setString(key::Prop, v);           \
    }
// A missing slot reads as 0, so a counter needs no setup before its first use.
#define CORVEL_SDK_INT(Prop)                 \
    int DataManager::Prop() {                \
        return Store().getInt(key::Prop, 0); \
    }                                        \
    void DataManager::Prop(int v) {          \
        Store().setInt(key::Prop, v);        \
    }
// The 64-bit form, for ids and times that may not fit an int.
#define CORVEL_SDK_LONG(Prop)                 \
    std::int64_t DataManager::Prop() {        \
        return Store().getLong(key::Prop, 0); \
    }                                         \
    void DataManager::Prop(std::int64_t v) {  \
        Store().setLong(key::Prop, v);        \
    }
// The default is part of the setting's meaning: it is what callers get until something has been
// stored.
#define CORVEL_SDK_BOOL(Prop, Default)              \
    bool DataManager::Prop() {                      \
        return Store().getBool(key::Prop, Default); \
    }                                               \
    void DataManager::Prop(bool v) {                \
        Store().setBool(key::Prop, v);              \
    }
// Same interface as the plain switch, but the slot holds text. The two forms are not
// interchangeable: a setting must keep the form it was first stored in.
#define CORVEL_SDK_BOOL_TEXT(Prop)      \
    bool DataManager::Prop() {          \
        return ReadBoolText(key::Prop); \
    }                                   \
    void DataManager::Prop(bool v) {    \
        WriteBoolText(key::Prop, v);    \
    }

CORVEL_SDK_TEXT(UID)
CORVEL_SDK_TEXT(GoogleAdId)
bool DataManager::HasGoogleAdid() {
    // Tells an id that was never stored from one stored as an empty text.
    return Store().hasKey(key::GoogleAdId);
}
// Reads 0 until an account is known; AttributionScript::start() sends no account id in that case.
CORVEL_SDK_LONG(UserId)
std::int64_t DataManager::UserCreateDate() {
    // Reads 0 before the first start has been recorded.
    return Store().getLong(key::UserCreateDate, 0);
}
// Written by hand, as the plain setter would overwrite. The table's setter calls this one, so a
// write by name cannot move the date either.
void DataManager::UserCreateDate(std::int64_t v) {
    // Once per installation: the first start's time stays.
    if (Store().hasKey(key::UserCreateDate)) return;
    Store().setLong(key::UserCreateDate, v);
}
// The device texts below read as empty until they are filled in.
CORVEL_SDK_INT(PlayTimes)
CORVEL_SDK_TEXT(RCSdkVersion)
CORVEL_SDK_TEXT(Manufacturer)
CORVEL_SDK_TEXT(Brand)
CORVEL_SDK_TEXT(PhoneModel)
CORVEL_SDK_TEXT(OsVersion)
CORVEL_SDK_TEXT(MacAddr)

CORVEL_SDK_BOOL(Natural, true)
bool DataManager::HasNaturalState() {
    // Natural() reads true both when stored so and when nothing is stored; this tells the two
    // apart. The slot first appears when Natural(v) is called, for example by the attribution
    // answer.
    return Store().hasKey(key::Natural);
}
// Among the switches from here to TrackingOpen, this one and TrackingOpen read true when missing;
// the others are off until switched on.
CORVEL_SDK_BOOL(VersionChangeNatural, true)
CORVEL_SDK_INT(UserVersion)
CORVEL_SDK_TEXT(MediaSource)

CORVEL_SDK_BOOL(IsLocalRewardOpen, false)
CORVEL_SDK_TEXT(LocalCountry)
CORVEL_SDK_BOOL(OffwallOpen, false)
CORVEL_SDK_INT(OffwallOpenDelayDays)
CORVEL_SDK_BOOL(OkSpinOpen, false)
CORVEL_SDK_INT(OkSpinOpenDelayDays)
CORVEL_SDK_TEXT(OkSpinOpenConfig)
CORVEL_SDK_TEXT(OkSpinOpenConfigV2)
CORVEL_SDK_TEXT(OkSpinRedirectUrl)
CORVEL_SDK_BOOL(PromotionOpen, false)
CORVEL_SDK_INT(PromotionOpenDelayDays)
CORVEL_SDK_BOOL(TrackingOpen, true)

CORVEL_SDK_LONG(NextPushReqDate)
CORVEL_SDK_TEXT(UserAbGroup)
CORVEL_SDK_INT(UserActiveDays)
std::string DataManager::LocalPushMsgRegisterDateTime() {
    // Falls back to the minimum date text rather than an empty one, so a reader gets a date in
    // either case.
    return Store().getString(key::LocalPushMsgRegisterDateTime, DateTools::MinDateTimeText());
}
void DataManager::LocalPushMsgRegisterDateTime(const std::string& v) {
    Store().setString(key::LocalPushMsgRegisterDateTime, v);
}
bool DataManager::HasLocalPushMsgRegisterDateTime() {
    // Needed because the getter's fallback looks like a stored date.
    return Store().hasKey(key::LocalPushMsgRegisterDateTime);
}

// In this run IsDebugMode, HasSubmitConfig and ShowWarningUI are kept as "True"/"False" text;
// HasSendInstallEvent and PushAllow are plain switches that start off.
CORVEL_SDK_TEXT(UserPlayDate)
CORVEL_SDK_TEXT(AppVersion)
CORVEL_SDK_BOOL_TEXT(IsDebugMode)
CORVEL_SDK_TEXT(Email)
CORVEL_SDK_TEXT(PeiPaiAo)
CORVEL_SDK_BOOL_TEXT(HasSubmitConfig)
CORVEL_SDK_BOOL_TEXT(ShowWarningUI)
CORVEL_SDK_TEXT(SiteId)
CORVEL_SDK_TEXT(CampaignId)
CORVEL_SDK_TEXT(Campaign)
CORVEL_SDK_BOOL(HasSendInstallEvent, false)
CORVEL_SDK_INT(RvCount)
CORVEL_SDK_INT(IntCount)
CORVEL_SDK_INT(BannerCount)
CORVEL_SDK_BOOL(PushAllow, false)
bool DataManager::HasPushAllow() {
    // Separates a refusal from a question not answered yet, as PushAllow() reads false for both.
    return Store().hasKey(key::PushAllow);
}

// ---- by name
namespace {

using Table = PropertyTable<SdkPropertyInfo, SdkValue>;
using Property = Table::Row;

// One table row: name, slot key and kind, then a getter and a setter that wrap the accessor pair.
// #Prop turns the identifier into the lookup name, so renaming an accessor also changes the name
// callers must pass. std::get throws when the value holds another type, which is why the kind here
// must match what Accepts() lets through.
#define P_TEXT(Prop)                                                                     \
    Property {                                                                           \
        {#Prop, key::Prop, SdkKind::Text}, [] { return SdkValue(DataManager::Prop()); }, \
            [](const SdkValue& v) { DataManager::Prop(std::get<std::string>(v)); }       \
    }
#define P_INT(Prop)                                                                     \
    Property {                                                                          \
        {#Prop, key::Prop, SdkKind::Int}, [] { return SdkValue(DataManager::Prop()); }, \
            [](const SdkValue& v) { DataManager::Prop(std::get<int>(v)); }              \
    }
// The value must hold exactly std::int64_t; an int is not widened.
#define P_LONG(Prop)                                                                     \
    Property {                                                                           \
        {#Prop, key::Prop, SdkKind::Long}, [] { return SdkValue(DataManager::Prop()); }, \
            [](const SdkValue& v) { DataManager::Prop(std::get<std::int64_t>(v)); }      \
    }
#define P_BOOL(Prop)                                                                     \
    Property {                                                                           \
        {#Prop, key::Prop, SdkKind::Bool}, [] { return SdkValue(DataManager::Prop()); }, \
            [](const SdkValue& v) { DataManager::Prop(std::get<bool>(v)); }              \
    }
// Carries a bool like P_BOOL; only the kind differs, and it tells a reader of the table that the
// slot holds text.
#define P_BOOL_TEXT(Prop)                                                                    \
    Property {                                                                               \
        {#Prop, key::Prop, SdkKind::BoolText}, [] { return SdkValue(DataManager::Prop()); }, \
            [](const SdkValue& v) { DataManager::Prop(std::get<bool>(v)); }                  \
    }
// A read-only row that reports whether a slot is filled. The key is given apart from the name, as
// it belongs to another property: HasNaturalState looks at the slot of Natural. There is no setter
// to call.
#define P_EXISTS(Prop, KeyName)                                                                       \
    Property {                                                                                        \
        {#Prop, key::KeyName, SdkKind::Exists}, [] { return SdkValue(DataManager::Prop()); }, nullptr \
    }

// Declared ahead because the table takes its address before the definition.
bool Accepts(const SdkPropertyInfo& info, const SdkValue& value);

// Built on the first call and kept for the rest of the run. Four slots, such as the one of
// Natural, appear in two rows, once for the value and once for its Exists row, so a key does not
// single out a row but a property name does.
const Table& Properties() {
    static const Table table(
        std::vector<Property>{
            P_TEXT(UID),
            P_TEXT(GoogleAdId),
            P_LONG(UserId),
            P_LONG(UserCreateDate),
            P_INT(PlayTimes),
            P_TEXT(RCSdkVersion),
            P_BOOL(Natural),
            P_EXISTS(HasNaturalState, Natural),
            P_BOOL(VersionChangeNatural),
            P_INT(UserVersion),
            P_TEXT(MediaSource),
            P_TEXT(Manufacturer),
            P_TEXT(Brand),
            P_TEXT(PhoneModel),
            P_TEXT(OsVersion),
            P_TEXT(MacAddr),
            P_BOOL(IsLocalRewardOpen),
            P_TEXT(LocalCountry),
            P_BOOL(OffwallOpen),
            P_INT(OffwallOpenDelayDays),
            P_BOOL(OkSpinOpen),
            P_INT(OkSpinOpenDelayDays),
            P_TEXT(OkSpinOpenConfig),
            P_TEXT(OkSpinOpenConfigV2),
            P_TEXT(OkSpinRedirectUrl),
            P_BOOL(PromotionOpen),
            P_INT(PromotionOpenDelayDays),
            P_BOOL(TrackingOpen),
            P_LONG(NextPushReqDate),
            P_TEXT(UserAbGroup),
            P_INT(UserActiveDays),
            P_TEXT(LocalPushMsgRegisterDateTime),
            P_EXISTS(HasLocalPushMsgRegisterDateTime, LocalPushMsgRegisterDateTime),
            P_TEXT(UserPlayDate),
            P_TEXT(AppVersion),
            P_BOOL_TEXT(IsDebugMode),
            P_TEXT(Email),
            P_TEXT(PeiPaiAo),
            P_BOOL_TEXT(HasSubmitConfig),
            P_BOOL_TEXT(ShowWarningUI),
            P_EXISTS(HasGoogleAdid, GoogleAdId),
            P_TEXT(SiteId),
            P_TEXT(CampaignId),
            P_TEXT(Campaign),
            P_BOOL(HasSendInstallEvent),
            P_INT(RvCount),
            P_INT(IntCount),
            P_INT(BannerCount),
            P_BOOL(PushAllow),
            P_EXISTS(HasPushAllow, PushAllow),
        },
        &Accepts, /*byKey=*/false);
    return table;
}

// Tells whether a value has the exact type the row's setter will unpack. For PlayTimes an int of 3
// passes, while the same 3 as a 64-bit number or a text does not.
bool Accepts(const SdkPropertyInfo& info, const SdkValue& v) {
    const SdkKind kind = info.kind;
    switch (kind) {
        case SdkKind::Int:
            return std::holds_alternative<int>(v);
        case SdkKind::Long:
            return std::holds_alternative<std::int64_t>(v);
        case SdkKind::Bool:
        // Both kinds take a bool; turning it into text is left to the accessor.
        case SdkKind::BoolText:
            return std::holds_alternative<bool>(v);
        case SdkKind::Text:
            return std::holds_alternative<std::string>(v);
        case SdkKind::Exists:
            // Refuses every value, as these rows have a null setter.
            return false;
    }
    // Reached only by a kind outside the listed ones.
    return false;
}

}  // namespace

const std::vector<SdkPropertyInfo>& DataManager::Properties() {
    // The namespace must be written out: inside this class a bare Properties() would name this
    // method and call itself.
    return corvel::Properties().Infos();
}

std::optional<SdkPropertyInfo> DataManager::FindProperty(std::string_view property) {
    // Gives the description only, without reading the slot.
    return corvel::Properties().FindInfo(property);
}

std::optional<SdkValue> DataManager::GetValue(std::string_view property) {
    // Reads through the accessor, so a setting that was never stored comes back as its default.
    return corvel::Properties().Get(property);
}

bool DataManager::SetValue(std::string_view property, const SdkValue& value) {
    // Accepts() is the table's type check, so callers must build the value with the type of the
    // property's kind.
    return corvel::Properties().Set(property, value);
}

}  // namespace corvel
