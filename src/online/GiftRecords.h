/*
 * Describes the payloads exchanged with the server as plain structs with default values, and turns
 * a body text into one of them. Answers that carry a code share a frame: an outer record holds the
 * code and a data record with the payload. ParseRecord reads the text through ReadJsonRecord and
 * gives back either a record or nothing plus a reason. Because missing fields keep their defaults,
 * a successful parse does not show which fields were sent.
 */
#pragma once
// The operations server's records, read and written by their member names. Members a record
// does not declare are ignored; missing ones keep their defaults.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/JsonRecord.h"

namespace corvel {

struct LoginData {
    int os = 1;
    std::string os_version;
    std::string source;
    bool is_organic = true;
};
CORVEL_JSON_RECORD(LoginData, os, os_version, source, is_organic)

struct RetUserData {
    bool incentive_card = false;
    std::int64_t user_id = 0;
    std::string country;
};
CORVEL_JSON_RECORD(RetUserData, incentive_card, user_id, country)
struct RetLoginData {
    // A missing code also reads as 0, so the value alone cannot tell an explicit 0 from an absent
    // one.
    int code = 0;
    RetUserData data;
};
CORVEL_JSON_RECORD(RetLoginData, code, data)

struct OkSpinConfigV2 {
    bool c = false;
    std::string k;
    int v = 0;
};
CORVEL_JSON_RECORD(OkSpinConfigV2, c, k, v)
struct OkspinRedirect {
    std::string big_icon_redirect, small_icon_redirect, banner_redirect, inset_redirect;
};
CORVEL_JSON_RECORD(OkspinRedirect, big_icon_redirect, small_icon_redirect, banner_redirect, inset_redirect)
struct GeneralSwitch {
    int days = 0;
    bool status = false;
};
CORVEL_JSON_RECORD(GeneralSwitch, days, status)

// ok_spin_config_v2 and ok_spin_redirect stay empty when absent (null), apart from present but
// empty.
struct AllSwitchData {
    bool integral_wall = false;
    int integral_wall_days = 0;
    bool ok_spin = false;
    int ok_spin_days = 0;
    // Absent and empty look alike here, unlike the two optional fields that follow.
    std::vector<int> ok_spin_config;
    std::optional<std::vector<OkSpinConfigV2>> ok_spin_config_v2;
    std::optional<std::map<std::string, OkspinRedirect>> ok_spin_redirect;
    bool ta = false;
    // Keyed by the JSON text itself, so "20" and "020" would be separate entries;
    // AllGeneralSwitchData keys the same name by number.
    std::map<std::string, GeneralSwitch> general_switch;
};
CORVEL_JSON_RECORD(AllSwitchData, integral_wall, integral_wall_days, ok_spin, ok_spin_days, ok_spin_config,
                   ok_spin_config_v2, ok_spin_redirect, ta, general_switch)
struct RetAllSwitchData {
    int code = 0;
    AllSwitchData data;
};
CORVEL_JSON_RECORD(RetAllSwitchData, code, data)

struct SwitchData {
    // Same fields as GeneralSwitch, but held under number keys.
    int days = 0;
    bool status = false;
};
CORVEL_JSON_RECORD(SwitchData, days, status)
// JSON keys are texts; the record's keys are numbers ("20" is the key 20).
struct AllGeneralSwitchData {
    std::map<int, SwitchData> general_switch;
};
CORVEL_JSON_RECORD(AllGeneralSwitchData, general_switch)
struct GeneralSwitchData {
    int code = 0;
    AllGeneralSwitchData data;
};
CORVEL_JSON_RECORD(GeneralSwitchData, code, data)

struct OffWallData {
    int days = 0;
    bool open = false;
};
CORVEL_JSON_RECORD(OffWallData, days, open)
struct RetOffwallData {
    int code = 0;
    OffWallData data;
};
CORVEL_JSON_RECORD(RetOffwallData, code, data)

struct OkspinData {
    int days = 0;
    bool open = false;
    std::vector<int> ok_spin_config;
    std::optional<std::vector<OkSpinConfigV2>> ok_spin_config_v2;
    std::optional<std::map<std::string, OkspinRedirect>> ok_spin_redirect;
};
CORVEL_JSON_RECORD(OkspinData, days, open, ok_spin_config, ok_spin_config_v2, ok_spin_redirect)
struct RetOkspinData {
    int code = 0;
    OkspinData data;
};
CORVEL_JSON_RECORD(RetOkspinData, code, data)

struct PromotionData {
    int days = 0;
    bool open = false;
};
CORVEL_JSON_RECORD(PromotionData, days, open)
struct PromotionCtrlData {
    int code = 0;
    PromotionData data;
};
CORVEL_JSON_RECORD(PromotionCtrlData, code, data)

struct ServerDateTime {
    // 32 bits wide, so it holds at most 2147483647; a present-day count of milliseconds since 1970
    // would not fit.
    std::int32_t time = 0;
};
CORVEL_JSON_RECORD(ServerDateTime, time)

// The record in body, or nothing (and the reason in *error) when the body is not that record.
template <typename T>
std::optional<T> ParseRecord(std::string_view body, std::string* error = nullptr) {
    JsonRead<T> r = ReadJsonRecord<T>(body);
    if (!r) {
        // Written only on failure, so on success the caller's old text stays; a null error drops
        // the reason.
        if (error) *error = r.error;
        return std::nullopt;
    }
    // r is about to go out of scope, so its record is moved out, sparing a copy of its maps,
    // vectors and strings.
    return std::move(*r);
}

}  // namespace corvel
