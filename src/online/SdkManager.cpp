#include "online/SdkManager.h"

#include <cstdio>

#include "online/FixedEventLogMgr.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace corvel {

SdkManager::SdkManager() = default;
SdkManager::~SdkManager() {
    if (ins == this) ins = nullptr;
}
void SdkManager::awake() {
    if (!ins) ins = this;
}
void SdkManager::onDestroy() {
    if (ins == this) ins = nullptr;
}

void SdkManager::TaEventLog(const std::string& name, bool) {
    TaEventLog(name, Json::object());
}
void SdkManager::TaEventLog(const std::string& name, const Json& properties) {
    Debug::Log("track " + name + " " + properties.dump());
}
void SdkManager::TaEventLog(const std::string& name, const std::string& key, const Json& value) {
    TaEventLog(name, Json{{key, value}});
}
void SdkManager::TaTimeEvent(const std::string&) {}
void SdkManager::TaSetUserProperties(const Json&) {}
void SdkManager::TaSetUserProperties(UserDataKey key, const Json& value) {
    TaSetUserProperties(Json{{std::string(KeyName(key)), value}});
}
void SdkManager::TaSetUserProperties(const std::map<UserDataKey, Json>& properties) {
    Json j = Json::object();
    for (auto& [k, v] : properties) j[std::string(KeyName(k))] = v;
    TaSetUserProperties(j);
}
void SdkManager::TaSetUserProperties(const std::string& name, const Json& value) {
    TaSetUserProperties(Json{{name, value}});
}
void SdkManager::TaSetUserPropertiesOnce(UserDataKey key, const Json& value) {
    TaSetUserPropertiesOnce(Json{{std::string(KeyName(key)), value}});
}
void SdkManager::TaSetUserPropertiesOnce(const Json&) {}
void SdkManager::TaSetUserPropertiesAdd(const Json&) {}

SdkManager::Json SdkManager::DateTimeValue(const LocalDateTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second, t.millisecond);
    return Json(std::string(buf));
}
SdkManager::Json SdkManager::NowValue() {
    return DateTimeValue(Platform::instance().clock().now());
}
SdkManager::Json SdkManager::NullableValue(const std::optional<double>& v) {
    return v ? Json(*v) : Json(nullptr);
}

}  // namespace corvel
