/*
 * Checks the fields of parsed JSON tables and keeps the first error. Each reader tests presence,
 * type and range in turn and returns a neutral value on failure, so a parser can read a table
 * straight through and test ok() at the end. CarrierTableObject turns the raw text into the object
 * these readers work on.
 */
#include "economy/core/CarrierTable.h"

#include <limits>

namespace corvel {

using nlohmann::json;

// Later failures leave the first message in place. With a null error_ the check still fails, only
// without a text.
void TableCheck::Fail(const std::string& why) {
    if (ok_ && error_) *error_ = why;
    ok_ = false;
}

int TableCheck::Whole(const json& obj, const char* key, int min, int max, const std::string& at) {
    const std::string path = Path(at, key);
    // The contains test must come before the lookup: operator[] on a const json object with an
    // absent key is undefined.
    if (!obj.is_object() || !obj.contains(key)) {
        Fail(path + ": missing");
        return 0;
    }
    const json& v = obj[key];
    // A number written as 3.0 is parsed as floating point and is refused here.
    if (!v.is_number_integer()) {
        Fail(path + ": not a whole number");
        return 0;
    }
    // Compared as 64 bits before narrowing, so 5000000000 is reported as out of range instead of
    // wrapping into an int.
    const auto n = v.get<std::int64_t>();
    if (n < min || n > max) {
        Fail(path + ": " + std::to_string(n) + " is outside " + std::to_string(min) + ".." +
             std::to_string(max));
        return 0;
    }
    return static_cast<int>(n);
}

float TableCheck::Seconds(const json& obj, const char* key, float max, const std::string& at) {
    const std::string path = Path(at, key);
    if (!obj.is_object() || !obj.contains(key)) {
        Fail(path + ": missing");
        return 0.f;
    }
    const json& v = obj[key];
    // The negated comparison refuses zero and negatives, and also NaN, which a plain <= 0 test
    // would let through.
    if (!v.is_number() || !(v.get<double>() > 0.0) || v.get<double>() > max) {
        Fail(path + ": not a number of seconds in (0, " + std::to_string(static_cast<int>(max)) + "]");
        return 0.f;
    }
    return v.get<float>();
}

const json& TableCheck::Array(const json& obj, const char* key, std::size_t minSize, std::size_t maxSize,
                              const std::string& at) {
    // Static, because the method returns a reference that must outlive the call. On success the
    // reference points into obj, so obj must outlive its use.
    static const json kEmpty = json::array();
    const std::string path = Path(at, key);
    if (!obj.is_object() || !obj.contains(key) || !obj[key].is_array()) {
        Fail(path + ": missing or not an array");
        return kEmpty;
    }
    const json& a = obj[key];
    if (a.size() < minSize || a.size() > maxSize) {
        Fail(path + ": " + std::to_string(a.size()) + " entries, not " +
             (minSize == maxSize ? std::to_string(minSize)
                                 : std::to_string(minSize) + ".." + std::to_string(maxSize)));
        return kEmpty;
    }
    return a;
}

void TableCheck::Ordered(const std::vector<int>& values, bool rising, const std::string& what) {
    // Starts at the second value, so empty and single-value lists pass. {1, 3, 3} passes when not
    // rising and fails at [2] when rising.
    for (std::size_t i = 1; i < values.size(); ++i)
        if (rising ? values[i] <= values[i - 1] : values[i] < values[i - 1]) {
            Fail(what + "[" + std::to_string(i) + "]: " + std::to_string(values[i]) + " does not follow " +
                 std::to_string(values[i - 1]) + (rising ? " upwards" : ""));
            return;
        }
}

std::optional<json> CarrierTableObject(const std::string& text, std::string* error) {
    // The last argument turns exceptions off; bad text yields a discarded value instead.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        if (error) *error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return doc;
}

}  // namespace corvel
