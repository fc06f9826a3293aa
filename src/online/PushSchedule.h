#pragma once
// The push configuration the operations server sends ("/v2/push"), and the seven-day plan of
// local notifications built from it or from the built-in texts.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/DeviceClock.h"

namespace corvel {

struct PushDataCountry {
    bool is_all = false;
    std::vector<std::string> list;
};
struct PushDataVersion {
    int compare = 0;
    std::string value;
};
struct PushDataTiming {
    int timing_type = 0;  // 1: relative to the first launch; otherwise fixed dates
    std::int64_t delay_seconds = 0;
    std::vector<std::string> datetime;
};
struct PushDataContent {
    std::map<std::string, std::string> title, text;  // language code -> text
    std::string img_path, internal_name;
};
struct PushDataItem {
    PushDataCountry country;
    PushDataVersion version;
    PushDataTiming timing;
    PushDataContent content;
    int content_id = 0, group_id = 0, rule_id = 0;
};
struct PushDataSubConfig {
    std::string source;  // "organic" or "non-organic"
    std::vector<PushDataItem> items;
    int max_times_per_day = 0;  // sent, not applied
};
struct PushDataConfig {
    std::string ab_test;
    std::vector<PushDataSubConfig> config;
};
struct PushDataConfigs {
    std::vector<PushDataConfig> config;
};
struct PushPostData {
    int code = 0;
    PushDataConfigs data;

    // Members by their names; absent ones keep their defaults, a wrong type is an error.
    static std::optional<PushPostData> Parse(const std::string& text, std::string* error = nullptr);
};

// One scheduled entry.
struct PushDataTime {
    std::string contentId, tag, title, text;
    LocalDateTime time;
    bool everyday = false;
    bool appPusePush = true;
    std::string icon;
};

// What the schedule depends on besides the configuration.
struct PushContext {
    LocalDateTime now;
    bool rewardClosed = false;
    int userActiveDays = 0;
    std::string productName;
    std::string abGroup;  // UserAbGroup
    std::string country;  // LocalCountry
    std::string appVersion;
    std::string language;  // device language code
    std::int64_t userCreateDateMs = 0;
    std::int64_t localMinusUtcMs = 0;
};

// The built-in seven days, day 0 today (times already past included).
std::vector<PushDataTime> BuildLocalPushSchedule(const PushContext& ctx);

struct ServerPushSchedule {
    enum class Outcome { Registered, Fallback, Error };
    Outcome outcome = Outcome::Fallback;
    std::vector<PushDataTime> entries;
    int group = 0, rule = 0;  // of the first kept item
    std::string why;          // for the log
};
ServerPushSchedule BuildServerPushSchedule(const PushPostData& data, const PushContext& ctx);

// Version texts compared as the phone's culture-aware text comparison does (not as numbers):
// "1.2.0" sorts after "1.10.0". Negative, zero or positive.
int CompareVersionText(const std::string& a, const std::string& b);
// Whether an item with this version rule is kept for the app version.
bool PushVersionPasses(const PushDataVersion& v, const std::string& appVersion);

}  // namespace corvel
