#pragma once
// The operations server's records, read and written by their member names. Members a record
// does not declare are ignored; missing ones keep their defaults.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct LoginData {
    int os = 1;
    std::string os_version;
    std::string source;
    bool is_organic = true;
};

struct RetUserData {
    bool incentive_card = false;
    std::int64_t user_id = 0;
    std::string country;
};
struct RetLoginData {
    int code = 0;
    RetUserData data;
};

struct OkSpinConfigV2 {
    bool c = false;
    std::string k;
    int v = 0;
};
struct OkspinRedirect {
    std::string big_icon_redirect, small_icon_redirect, banner_redirect, inset_redirect;
};
struct GeneralSwitch {
    int days = 0;
    bool status = false;
};

// ok_spin_config_v2 and ok_spin_redirect stay JSON so that "absent" (null) is kept apart from
// "empty"; they are checked for their shape when read.
struct AllSwitchData {
    bool integral_wall = false;
    int integral_wall_days = 0;
    bool ok_spin = false;
    int ok_spin_days = 0;
    std::vector<int> ok_spin_config;
    nlohmann::json ok_spin_config_v2;
    nlohmann::json ok_spin_redirect;
    bool ta = false;
    std::map<std::string, GeneralSwitch> general_switch;
};
struct RetAllSwitchData {
    int code = 0;
    AllSwitchData data;
};

struct SwitchData {
    int days = 0;
    bool status = false;
};
struct AllGeneralSwitchData {
    std::map<int, SwitchData> general_switch;
};
struct GeneralSwitchData {
    int code = 0;
    AllGeneralSwitchData data;
};

struct OffWallData {
    int days = 0;
    bool open = false;
};
struct RetOffwallData {
    int code = 0;
    OffWallData data;
};

struct OkspinData {
    int days = 0;
    bool open = false;
    std::vector<int> ok_spin_config;
    nlohmann::json ok_spin_config_v2;
    nlohmann::json ok_spin_redirect;
};
struct RetOkspinData {
    int code = 0;
    OkspinData data;
};

struct PromotionData {
    int days = 0;
    bool open = false;
};
struct PromotionCtrlData {
    int code = 0;
    PromotionData data;
};

struct ServerDateTime {
    std::int32_t time = 0;
};

void to_json(nlohmann::json& j, const LoginData& v);
void from_json(const nlohmann::json& j, RetUserData& v);
void from_json(const nlohmann::json& j, RetLoginData& v);
void to_json(nlohmann::json& j, const OkSpinConfigV2& v);
void from_json(const nlohmann::json& j, OkSpinConfigV2& v);
void to_json(nlohmann::json& j, const OkspinRedirect& v);
void from_json(const nlohmann::json& j, OkspinRedirect& v);
void to_json(nlohmann::json& j, const GeneralSwitch& v);
void from_json(const nlohmann::json& j, GeneralSwitch& v);
void to_json(nlohmann::json& j, const AllSwitchData& v);
void from_json(const nlohmann::json& j, AllSwitchData& v);
void to_json(nlohmann::json& j, const RetAllSwitchData& v);
void from_json(const nlohmann::json& j, RetAllSwitchData& v);
void from_json(const nlohmann::json& j, SwitchData& v);
void from_json(const nlohmann::json& j, GeneralSwitchData& v);
void from_json(const nlohmann::json& j, OffWallData& v);
void from_json(const nlohmann::json& j, RetOffwallData& v);
void from_json(const nlohmann::json& j, OkspinData& v);
void from_json(const nlohmann::json& j, PromotionData& v);
void from_json(const nlohmann::json& j, RetOkspinData& v);
void from_json(const nlohmann::json& j, PromotionCtrlData& v);
void from_json(const nlohmann::json& j, ServerDateTime& v);

// The record in body, or nothing (and the reason in *error) when the body is not that record.
template <typename T>
std::optional<T> ParseRecord(std::string_view body, std::string* error = nullptr) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    try {
        return j.get<T>();
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace corvel
