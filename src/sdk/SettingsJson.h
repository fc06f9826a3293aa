#pragma once
// Reading the simulated networks' settings files: a number member within its range.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

namespace corvel {

// True when j has no such member (out keeps its value) or holds a number in [lo, hi];
// otherwise false with the reason in error.
inline bool ReadSettingNumber(const nlohmann::json& j, const char* key, double& out, double lo, double hi,
                              std::string& error) {
    if (!j.contains(key)) return true;
    const nlohmann::json& v = j[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < lo || v.get<double>() > hi) {
        error = std::string(key) + " must be a number in [" + std::to_string(lo) + ", " + std::to_string(hi) +
                "]";
        return false;
    }
    out = v.get<double>();
    return true;
}

}  // namespace corvel
