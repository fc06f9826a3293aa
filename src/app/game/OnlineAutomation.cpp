/*
 * Copies values from the time service, the reward SDK and the stored player data into JSON replies
 * for two automation operations. Both handlers ignore the request's fields and read whatever the
 * managers hold at that moment. The clock reply needs a live DateTimeManager and is an error
 * without one. The gate reply comes back regardless and only loses its remote configuration entry
 * when that manager is absent.
 */
#include "app/game/OnlineAutomation.h"

#include "engine/Automation.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/OnlineConfigManager.h"
#include "online/RewardGiftSDK.h"
#include "player/UserData.h"
#include "player/DateTimeManager.h"

namespace corvel {
namespace {

Json Time(const Json&) {
    DateTimeManager* t = DateTimeManager::ins;
    if (!t) return automationError("no time service in this scene");
    // Now() and the platform clock are read in one call, with no frame between them, so a script
    // can compare the two directly.
    return Json{{"ok", true},
                {"serverTimeComplete", t->serverTimeComplete},
                {"serverDateTime", t->serverDateTime},
                {"curTimeMilliseconds", t->curTimeMilliseconds},
                {"now", t->Now().isoText()},
                {"deviceNow", Platform::instance().clock().now().isoText()},
                {"clientTimeDeviationMs", t->clientTimeDeviation},
                {"requests", t->requestCount()},
                {"timeInitActionRan", t->initActionRan()},
                {"FirstOpenedDate", UserData::firstOpenedDate()},
                {"LastOpenedDate", UserData::LastOpenedDate()},
                {"ServerTimeDay", UserData::ServerTimeDay()}};
}

Json Online(const Json&) {
    const RewardGiftSDK& sdk = RewardGiftSDK::Instance();
    Json gate{{"IsRewardClosed", sdk.IsRewardClosed()},
              {"money", UserData::Money()},
              {"Natural", DataManager::Natural()},
              {"HasNaturalState", DataManager::HasNaturalState()},
              {"VersionChangeNatural", DataManager::VersionChangeNatural()},
              {"isRewardOpen", sdk.isRewardOpen}};
    // The stored switches are reported apart from the SDK's verdicts below, so a script can tell
    // what was saved from what the SDK makes of it.
    Json stored{{"IsLocalRewardOpen", DataManager::IsLocalRewardOpen()},
                {"LocalCountry", DataManager::LocalCountry()},
                {"OffwallOpen", DataManager::OffwallOpen()},
                {"OffwallOpenDelayDays", DataManager::OffwallOpenDelayDays()},
                {"OkSpinOpen", DataManager::OkSpinOpen()},
                {"OkSpinOpenDelayDays", DataManager::OkSpinOpenDelayDays()},
                {"OkSpinOpenConfig", DataManager::OkSpinOpenConfig()},
                {"PromotionOpen", DataManager::PromotionOpen()},
                {"PromotionOpenDelayDays", DataManager::PromotionOpenDelayDays()},
                {"TrackingOpen", DataManager::TrackingOpen()}};
    Json evaluated{{"offwall", sdk.IsOffwallOpen()},
                   {"okSpin", sdk.IsOkSpinOpen()},
                   {"promotion", sdk.IsPromotionOpen()},
                   {"tracking", sdk.IsTrackingOpen()}};
    Json reply{{"ok", true},
               {"gate", gate},
               {"switches", stored},
               {"evaluated", evaluated},
               {"UserId", DataManager::UserId()},
               {"UID", DataManager::UID()},
               {"GoogleAdId", DataManager::GoogleAdId()},
               {"loginAttempts", sdk.loginAttempts},
               {"checkNetCount", sdk.checkNetCount},
               {"started", sdk.started()},
               {"BannerDays", UserData::BannerDays()}};
    // Without the manager the key is missing rather than false; a reader must not take its absence
    // for "not yet answered".
    if (OnlineConfigManager::ins) reply["remoteConfig"] = OnlineConfigManager::ins->answered();
    return reply;
}

}  // namespace

void RegisterOnlineAutomation() {
    auto& reg = AutomationRegistry::instance();
    reg.add("time", Time);
    reg.add("online", Online);
}

}  // namespace corvel
