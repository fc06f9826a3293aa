#pragma once
// The SDK-side settings: identities, the operations server's last answers, switch values and
// a few timestamps, each a typed slot of the obscured store read with its default on every
// access and written through at once.
//
//   if (DataManager::UserCreateDate() == 0) DataManager::UserCreateDate(nowMs);  // set once
//   bool organic = DataManager::Natural();
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/GameContext.h"

namespace corvel {

using SdkValue = std::variant<int, std::int64_t, bool, std::string>;
// BoolText: a bool kept as "True"/"False" in a text slot. Exists: a read-only key-exists test.
enum class SdkKind { Int, Long, Bool, Text, BoolText, Exists };

struct SdkPropertyInfo {
    std::string_view property;
    std::string_view key;
    SdkKind kind;
};

class DataManager {
  public:
    // Identity and device facts.
    static std::string UID();  // "U_q_I_e_D_l"
    static void UID(const std::string& v);
    static std::string GoogleAdId();  // "gg_qel_adid"
    static void GoogleAdId(const std::string& v);
    static bool HasGoogleAdid();
    static std::int64_t UserId();  // "rsdk_userId"
    static void UserId(std::int64_t v);
    // Unix milliseconds of the first Init; only the first write is kept.
    static std::int64_t UserCreateDate();
    static void UserCreateDate(std::int64_t v);
    static int PlayTimes();  // "shi_qel_jian", minutes in the foreground
    static void PlayTimes(int v);
    static std::string RCSdkVersion();
    static void RCSdkVersion(const std::string& v);
    static std::string Manufacturer();
    static void Manufacturer(const std::string& v);
    static std::string Brand();
    static void Brand(const std::string& v);
    static std::string PhoneModel();
    static void PhoneModel(const std::string& v);
    static std::string OsVersion();
    static void OsVersion(const std::string& v);
    static std::string MacAddr();
    static void MacAddr(const std::string& v);

    // Natural (organic) player and the upgrade gate of the reward switch.
    static bool Natural();  // "ziranll", default true
    static void Natural(bool v);
    static bool HasNaturalState();
    static bool VersionChangeNatural();  // default true
    static void VersionChangeNatural(bool v);
    static int UserVersion();  // "AAUserVersion"
    static void UserVersion(int v);
    static std::string MediaSource();
    static void MediaSource(const std::string& v);

    // Last answers of the operations server.
    static bool IsLocalRewardOpen();  // "vexoRewardOpen"
    static void IsLocalRewardOpen(bool v);
    static std::string LocalCountry();  // "vexoCountry"
    static void LocalCountry(const std::string& v);
    static bool OffwallOpen();
    static void OffwallOpen(bool v);
    static int OffwallOpenDelayDays();
    static void OffwallOpenDelayDays(int v);
    static bool OkSpinOpen();
    static void OkSpinOpen(bool v);
    static int OkSpinOpenDelayDays();
    static void OkSpinOpenDelayDays(int v);
    static std::string OkSpinOpenConfig();
    static void OkSpinOpenConfig(const std::string& v);
    static std::string OkSpinOpenConfigV2();
    static void OkSpinOpenConfigV2(const std::string& v);
    static std::string OkSpinRedirectUrl();
    static void OkSpinRedirectUrl(const std::string& v);
    static bool PromotionOpen();
    static void PromotionOpen(bool v);
    static int PromotionOpenDelayDays();
    static void PromotionOpenDelayDays(int v);
    static bool TrackingOpen();  // default true
    static void TrackingOpen(bool v);

    // Push configuration.
    static std::int64_t NextPushReqDate();
    static void NextPushReqDate(std::int64_t v);
    static std::string UserAbGroup();
    static void UserAbGroup(const std::string& v);
    static int UserActiveDays();  // "ua_qel_d"
    static void UserActiveDays(int v);
    // Date-time text; never written reads as the smallest date-time.
    static std::string LocalPushMsgRegisterDateTime();
    static void LocalPushMsgRegisterDateTime(const std::string& v);
    static bool HasLocalPushMsgRegisterDateTime();

    // Reserved slots: declared, not used by the game.
    static std::string UserPlayDate();
    static void UserPlayDate(const std::string& v);
    static std::string AppVersion();
    static void AppVersion(const std::string& v);
    static bool IsDebugMode();  // bool as text
    static void IsDebugMode(bool v);
    static std::string Email();
    static void Email(const std::string& v);
    static std::string PeiPaiAo();
    static void PeiPaiAo(const std::string& v);
    static bool HasSubmitConfig();  // bool as text
    static void HasSubmitConfig(bool v);
    static bool ShowWarningUI();  // bool as text
    static void ShowWarningUI(bool v);
    static std::string SiteId();
    static void SiteId(const std::string& v);
    static std::string CampaignId();
    static void CampaignId(const std::string& v);
    static std::string Campaign();
    static void Campaign(const std::string& v);
    static bool HasSendInstallEvent();
    static void HasSendInstallEvent(bool v);
    static int RvCount();
    static void RvCount(int v);
    static int IntCount();
    static void IntCount(int v);
    static int BannerCount();
    static void BannerCount(int v);
    static bool PushAllow();  // "rsdk_pushAllow"
    static void PushAllow(bool v);
    static bool HasPushAllow();

    static inline GameValue<bool> InitComplete{false};
    static inline GameValue<int> FreeRewardTime{0};

    // Every property by name (automation, debug console).
    static const std::vector<SdkPropertyInfo>& Properties();
    static std::optional<SdkPropertyInfo> FindProperty(std::string_view property);
    static std::optional<SdkValue> GetValue(std::string_view property);
    // False for an unknown or read-only property, or a value of the wrong kind.
    static bool SetValue(std::string_view property, const SdkValue& value);
};

}  // namespace corvel
