/*
 * Downloads one configuration record and answers typed lookups from it. start launches Fetch on
 * the shared instance only; Fetch waits for a network, requests the record and stores it in
 * configData. The typed getters all read through GetStringVaule, which can fall back to the
 * key-value store, and then apply their own default or report a malformed value.
 */
#include "online/OnlineConfigManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"
#include "services/ServiceUrls.h"
#include "services/WebClient.h"
#include "engine/SharedInstance.h"

namespace corvel {
namespace {

// The whole text as an int, else nothing.
std::optional<int> ParseInt(const std::string& s) {
    int v = 0;
    const char* end = s.data() + s.size();
    // std::from_chars accepts a minus but no plus, so one leading "+" is skipped: "+5" gives 5.
    // "5x", an empty text and a number too large for int give nothing.
    auto [p, ec] = std::from_chars(s.data() + (!s.empty() && s[0] == '+' ? 1 : 0), end, v);
    if (ec != std::errc() || p != end || s.empty()) return std::nullopt;
    return v;
}

}  // namespace

void OnlineConfigManager::awake() {
    ClaimSharedInstance(ins, this);
}

void OnlineConfigManager::start() {
    // A duplicate component does not hold ins and so sends no second request.
    if (ins == this) SyncOnlineConfig();
}

void OnlineConfigManager::onDestroy() {
    ReleaseSharedInstance(ins, this);
}

std::string OnlineConfigManager::QueryText() {
    // The version part has no "=" and carries the fixed version: the server matches this text.
    return std::string("key=") + appKey + "&version" + versionName + "&source=default";
}

void OnlineConfigManager::SyncOnlineConfig() {
    curVersion = Platform::instance().app().version;
    Engine::instance().startCoroutine(&gameObject(), Fetch());
}

Task OnlineConfigManager::Fetch() {
    while (!WebClient::shared().networkReachable()) {
        // The pause grows by 4 s per failed check: 4, 8, then 12 s, which is 24 s after three. The
        // count is a member and is not reset, so a later sync continues from the longer pause.
        ++reconnectCount;
        co_await WaitSeconds(4.0 * reconnectCount);
    }
    const WebResponse r = co_await WebClient::shared().Fetch(
        WebRequest::Get(ServiceUrls::shared().config + kPath + "?" + QueryText()));
    // There is no retry after a failed request; configData keeps whatever it held before.
    if (r.networkError || r.status != 200) {
        Debug::LogError("remote configuration: " +
                        (r.networkError ? r.error : "status " + std::to_string(r.status)));
        co_return;
    }
    std::string error;
    // An unreadable answer empties configData, so lookups return to their fallbacks.
    configData = ConfigData::FromJson(r.body, &error);
    if (!configData) {
        Debug::LogError("remote configuration answer is not the configuration record: " + error);
        co_return;
    }
    configData->InitData();
    answered_ = true;
    UserData::BannerDays(GetIntValue("game_banner", 1));
}

std::optional<std::string> OnlineConfigManager::GetStringVaule(const std::string& key) const {
    // The key-value store is consulted only once a record has arrived; before that, a stored value
    // under the same key is ignored.
    if (!configData) return std::nullopt;
    auto v = configData->GetValue(key);
    // An empty value counts as missing if the store has the key. Otherwise it is returned as it
    // is, which is why callers test for both no value and an empty one.
    if ((!v || v->empty()) && KeyValueStore::shared().hasKey(key))
        return KeyValueStore::shared().getString(key, "");
    return v;
}

int OnlineConfigManager::GetIntValue(const std::string& key, int defaultValue) const {
    const auto v = GetStringVaule(key);
    if (!v || v->empty()) return defaultValue;
    return ParseInt(*v).value_or(defaultValue);
}

std::optional<float> OnlineConfigManager::GetFloatValue(const std::string& key) const {
    const auto v = GetStringVaule(key);
    // A missing value reads as 0, whereas text that is present but not fully numeric, such as
    // "1.5s", gives nothing, so callers can tell the two apart.
    if (!v || v->empty()) return 0.0f;
    char* end = nullptr;
    const float f = std::strtof(v->c_str(), &end);
    if (end != v->c_str() + v->size()) {
        Debug::LogError("remote configuration " + key + " is not a number: " + *v);
        return std::nullopt;
    }
    return f;
}

std::optional<bool> OnlineConfigManager::GetBoolValue(const std::string& key, bool defValue) const {
    const auto v = GetStringVaule(key);
    if (!v || v->empty()) return defValue;
    std::string s = *v;
    // The unsigned char parameter matters: std::tolower is undefined for negative char values.
    // "TRUE" is accepted, but "1" is an error and returns nothing rather than defValue.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    if (s == "true") return true;
    if (s == "false") return false;
    Debug::LogError("remote configuration " + key + " is not a boolean: " + *v);
    return std::nullopt;
}

int OnlineConfigManager::GetAbCount() const {
    const auto v = GetStringVaule(AbCountKey);
    if (!v || v->empty()) return abCountDefault;
    return ParseInt(*v).value_or(abCountDefault);
}

}  // namespace corvel
