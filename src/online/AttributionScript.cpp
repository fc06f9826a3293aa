/*
 * Starts attribution with the player's analytics ids and turns its answers into stored state.
 * start() sets the listener, records the date of the first open and checks for a next-day return,
 * which each regained focus checks again. The conversion answer arrives later through the listener
 * methods; a success stores the natural state first and then logs in.
 */
#include "online/AttributionScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/RewardGiftSDK.h"
#include "online/SdkManager.h"
#include "sdk/Analytics.h"
#include "services/KeyValueStore.h"

namespace corvel {

// Month and day carry no leading zero: 7 March 2024 gives "3/7/2024".
std::string AttributionScript::ShortDate(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d/%d/%04d", t.month, t.day, t.year);
    return buf;
}

std::optional<LocalDateTime> AttributionScript::ParseShortDate(const std::string& text) {
    int m = 0, d = 0, y = 0, n = 0;
    // %n gives the number of characters read, which must be the whole text, so "3/7/2024 10:00" is
    // refused, as is an empty text.
    if (std::sscanf(text.c_str(), "%d/%d/%d%n", &m, &d, &y, &n) != 3 || n != static_cast<int>(text.size()))
        return std::nullopt;
    char iso[16];
    std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
    return LocalDateTime::parse(iso);
}

void AttributionScript::start() {
    auto& a = Attribution::instance();
    AttributionValues ids{{"ta_distinct_id", Analytics::instance().distinctId()}};
    // An id of 0 stands for no account yet and is left out.
    if (const std::int64_t uid = DataManager::UserId(); uid != 0) ids["ta_account_id"] = std::to_string(uid);
    a.setAdditionalData(ids);
    a.setIsDebug(isDebug);
    a.init(SdkManager::kAttributionDevKey, this);
    a.start();
    a.sendEvent("ta_registration", ids);
    hasInitAf = true;

    auto& store = KeyValueStore::shared();
    if (!store.hasKey(kFirstOpenKey)) {
        Debug::Log("用户第一次登录");
        store.setString(kFirstOpenKey,
                        ShortDate(LocalDateTime::fromMs(Platform::instance().clock().utcNowMs())));
    }
    D1RREvent();
}

void AttributionScript::onDestroy() {
    // The layer was given this object as its listener and must let go of it before it is
    // destroyed.
    Attribution::instance().setListener(nullptr);
}

void AttributionScript::onApplicationFocus(bool focused) {
    if (focused && hasInitAf) D1RREvent();
}

// Sends the next-day event at most once. The stored date has no time of day, so days count from
// its midnight: a first open at 23:00 and a return at 01:00 give 25 hours, which divides to 1 and
// counts. Two days on gives 2, and the event is then never sent.
void AttributionScript::D1RREvent() {
    auto& store = KeyValueStore::shared();
    if (store.hasKey(kD1rrKey)) return;
    const auto first = ParseShortDate(store.getString(kFirstOpenKey, ""));
    if (!first) return;
    const std::int64_t nowMs = Platform::instance().clock().utcNowMs();
    const std::int64_t elapsed = nowMs - first->toMs();
    if (elapsed <= 0 || elapsed / 86400000 != 1) return;
    Debug::Log("用户第二天登录---次留");
    store.setInt(kD1rrKey, 1);
    Attribution::instance().sendEvent("d1rr", {{"d1rr", "user"}});
}

void AttributionScript::onConversionDataSuccess(const std::string& payload) {
    // With exceptions off, broken JSON gives a value that is not an object and ends in the
    // non-natural branch.
    const nlohmann::json j = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    const auto status = j.is_object() ? j.find("af_status") : j.end();
    if (j.is_object() && status != j.end()) {
        Debug::Log("有af返回值");
        // A status that is not a string is compared by its JSON text; lower case makes "Organic"
        // match too.
        std::string value = status->is_string() ? status->get<std::string>() : status->dump();
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (value == "organic") {
            Debug::Log("af返回自然量");
            DataManager::Natural(true);
            SdkManager::TaSetUserProperties("UserNatural", "1");
        } else {
            Debug::Log("AFV5方法返回非自然");
            DataManager::Natural(false);
            SdkManager::TaSetUserProperties("UserNatural", "2");
        }
    } else {
        Debug::Log("没有af返回值，直接设置为非自然量");
        DataManager::Natural(false);
        SdkManager::TaSetUserProperties("UserNatural", "2");
    }
    // Must follow the branches above, since the login reports the state they store.
    RewardGiftSDK::Instance().Login();
}

void AttributionScript::onConversionDataFail(const std::string& error) {
    // A failure leaves the stored natural state alone and starts no login.
    Debug::Log("didReceiveConversionDataWithError: " + error);
}
void AttributionScript::onAppOpenAttribution(const std::string& payload) {
    Debug::Log("onAppOpenAttribution: " + payload);
}
void AttributionScript::onAppOpenAttributionFailure(const std::string& error) {
    Debug::Log("onAppOpenAttributionFailure: " + error);
}

}  // namespace corvel
