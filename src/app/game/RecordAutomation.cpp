/*
 * Answers JSON requests that read or change single values of the player record and of the settings
 * kept by DataManager. A request passes through KeyOf, then a lookup by key. A write also passes
 * through FromJson, which turns the JSON into the variant that the key's declared type calls for,
 * or into nothing. Replies go back through ToJson, and a refused request gets an error object
 * instead of an exception or a changed value. Nothing is cached here: the state lives in UserData,
 * DataManager and the services asked at call time.
 */
#include "app/game/RecordAutomation.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/Automation.h"
#include "engine/Platform.h"
#include "online/DataManager.h"
#include "online/RewardGiftSDK.h"
#include "player/I18NManager.h"
#include "player/UserData.h"
#include "services/KeyValueStore.h"

namespace corvel {
namespace {

// The JSON type follows whichever alternative the variant holds, so an int comes out as a number
// and a string as text without a switch on RecordType.
Json ToJson(const RecordValue& v) {
    return std::visit([](const auto& x) { return Json(x); }, v);
}

Json ToJson(const SdkValue& v) {
    return std::visit([](const auto& x) { return Json(x); }, v);
}

// Range-checked as a double first: 18446744073709551615 read as int64 would be -1.
bool InRange(const Json& j, double lo, double hi) {
    // This test has to come first, because get<double>() throws on a text or an object.
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return d >= lo && d <= hi;
}

// An empty result means the JSON does not fit the type; Set turns that into its "takes ..." error.
std::optional<RecordValue> FromJson(RecordType type, const Json& j) {
    switch (type) {
        case RecordType::Int:
            // Both tests are needed: 5.0 is a number but not an integer and is refused, while
            // 3000000000 is an integer that get<int>() would silently narrow.
            if (j.is_number_integer() &&
                InRange(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                return RecordValue(j.get<int>());
            return std::nullopt;
        case RecordType::Bool:
            if (j.is_boolean()) return RecordValue(j.get<bool>());
            return std::nullopt;
        case RecordType::Float:
            // The lower bound is -max() because min() of a float is the smallest positive normal
            // value, not the most negative one. Whole numbers are accepted here too.
            if (InRange(j, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()))
                return RecordValue(j.get<float>());
            return std::nullopt;
        // The three text types are told apart only in the error wording; the date format is not
        // checked at this point.
        case RecordType::Text:
        case RecordType::DayString:
        case RecordType::DateTimeText:
            if (j.is_string()) return RecordValue(j.get<std::string>());
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<SdkValue> FromJson(SdkKind kind, const Json& j) {
    switch (kind) {
        case SdkKind::Int:
            if (j.is_number_integer() &&
                InRange(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
                return SdkValue(j.get<int>());
            return std::nullopt;
        case SdkKind::Long:
            // Compared as unsigned 64-bit rather than through InRange, since a double cannot hold
            // the limit exactly: 9223372036854775807 would round up to 9223372036854775808 and the
            // two would look equal. As written, the first is accepted and the second refused.
            // Negative numbers are not stored as unsigned and skip the comparison.
            if (j.is_number_integer() &&
                !(j.is_number_unsigned() &&
                  j.get<std::uint64_t>() >
                      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
                return SdkValue(j.get<std::int64_t>());
            return std::nullopt;
        case SdkKind::Bool:
        // BoolText takes a JSON boolean as well; the text "true" is refused.
        case SdkKind::BoolText:
            if (j.is_boolean()) return SdkValue(j.get<bool>());
            return std::nullopt;
        case SdkKind::Text:
            if (j.is_string()) return SdkValue(j.get<std::string>());
            return std::nullopt;
        // No JSON value converts to this kind, so SdkSet always refuses it, with the "nothing
        // (read-only)" wording of KindName.
        case SdkKind::Exists:
            return std::nullopt;
    }
    return std::nullopt;
}

// Completes the sentence "<key> takes ..." in Set's error, hence the articles in the texts.
const char* TypeName(RecordType type) {
    switch (type) {
        case RecordType::Int:
            return "an integer";
        case RecordType::Bool:
            return "a boolean";
        case RecordType::Float:
            return "a number";
        case RecordType::Text:
            return "a text";
        case RecordType::DayString:
            return "a day text yyyy-MM-dd";
        case RecordType::DateTimeText:
            return "a date-time text";
    }
    return "a value";
}

const char* KindName(SdkKind kind) {
    switch (kind) {
        case SdkKind::Int:
            return "an integer";
        case SdkKind::Long:
            return "a 64-bit integer";
        case SdkKind::Bool:
        case SdkKind::BoolText:
            return "a boolean";
        case SdkKind::Text:
            return "a text";
        case SdkKind::Exists:
            return "nothing (read-only)";
    }
    return "a value";
}

std::optional<std::string> KeyOf(const Json& req) {
    // The contains test guards the lookup, since operator[] on a const JSON object must not be
    // used with an absent key.
    if (!req.contains("key") || !req["key"].is_string()) return std::nullopt;
    return req["key"].get<std::string>();
}

Json Get(const Json& req) {
    const auto key = KeyOf(req);
    if (!key) return automationError("get needs a \"key\" text");
    const auto value = UserData::GetValue(*key);
    if (!value) return automationError("unknown record key: " + *key);
    return Json{{"ok", true}, {"value", ToJson(*value)}};
}

Json Set(const Json& req) {
    const auto key = KeyOf(req);
    if (!key) return automationError("set needs a \"key\" text");
    const auto info = UserData::FindLiveKey(*key);
    if (!info) return automationError("unknown record key: " + *key);
    if (!req.contains("value")) return automationError("set needs a \"value\"");
    const auto value = FromJson(info->type, req["value"]);
    // The short circuit keeps SetValue from being called with an empty optional. A value of the
    // wrong JSON type and one that SetValue itself turns down get the same error.
    if (!value || !UserData::SetValue(*key, *value))
        return automationError(std::string(info->key) + " takes " + TypeName(info->type));
    // The reply is read back from the record instead of echoing the request, so the caller sees
    // what the record now reports. The dereference relies on GetValue knowing a key that SetValue
    // has just accepted.
    return Json{{"ok", true}, {"value", ToJson(*UserData::GetValue(*key))}};
}

Json SdkGet(const Json& req) {
    const auto key = KeyOf(req);
    if (!key) return automationError("sdk_get needs a \"key\" text");
    const auto value = DataManager::GetValue(*key);
    if (!value) return automationError("unknown settings property: " + *key);
    return Json{{"ok", true}, {"value", ToJson(*value)}};
}

// Follows the same order as Set: key, property, presence of a value, conversion, store, read back.
// The property is looked up before the conversion because its kind decides which JSON is
// acceptable.
Json SdkSet(const Json& req) {
    const auto key = KeyOf(req);
    if (!key) return automationError("sdk_set needs a \"key\" text");
    const auto info = DataManager::FindProperty(*key);
    if (!info) return automationError("unknown settings property: " + *key);
    if (!req.contains("value")) return automationError("sdk_set needs a \"value\"");
    const auto value = FromJson(info->kind, req["value"]);
    if (!value || !DataManager::SetValue(*key, *value))
        return automationError(std::string(info->property) + " takes " + KindName(info->kind));
    return Json{{"ok", true}, {"value", ToJson(*DataManager::GetValue(*key))}};
}

}  // namespace

// The two writing ops are registered through addDebug and the reading ones through add; a new op
// that changes state belongs with the former.
void RegisterRecordAutomation() {
    auto& registry = AutomationRegistry::instance();
    registry.add("get", Get);
    registry.addDebug("set", Set);
    registry.add("sdk_get", SdkGet);
    registry.addDebug("sdk_set", SdkSet);
    registry.add("reward_closed", [](const Json&) {
        return Json{{"ok", true}, {"value", RewardGiftSDK::Instance().IsRewardClosed()}};
    });
    registry.add("area", [](const Json&) {
        return Json{{"ok", true},
                    {"area", std::string(AreaName(I18NManager::area))},
                    {"language", std::string(I18NManager::LanguageName())}};
    });
}

}  // namespace corvel
