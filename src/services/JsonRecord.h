#pragma once
// JSON records read and written by declared member names.
//
//   struct ServerDateTime { int time = 0; };
//   CORVEL_JSON_RECORD(ServerDateTime, time)
//
//   JsonRead<ServerDateTime> r = ReadJsonRecord<ServerDateTime>(body);
//   if (!r) Debug::LogError(r.error); else use(r->time);
//   std::string text = WriteJsonRecord(record);   // members in declaration order
//
// Reading: a missing (or null) member keeps its default, an unknown member is ignored, a member
// of the wrong type or out of its type's range makes the whole read fail with a message naming
// it. Nothing throws out of these functions.
//
// Member types: bool, whole numbers (range-checked), float, double, std::string, nested
// records, std::vector, std::map with text or whole-number keys, std::optional (absent stays
// empty; written as null), and nlohmann::json (taken as it stands).
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace corvel {

template <class T>
struct JsonRead {
    std::optional<T> value;
    std::string error;  // empty on success

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

namespace json_record {

struct Mismatch : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] inline void fail(const std::string& where, const char* expected) {
    throw Mismatch(where + ": expected " + expected);
}

template <class T>
T wholeNumber(const nlohmann::json& j, const std::string& where) {
    using L = std::numeric_limits<T>;
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(L::max())) fail(where, "a whole number in range");
        return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>) {
            if (v < static_cast<std::int64_t>(L::min()) || v > static_cast<std::int64_t>(L::max()))
                fail(where, "a whole number in range");
        } else {
            if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(L::max()))
                fail(where, "a whole number in range");
        }
        return static_cast<T>(v);
    }
    if (j.is_number_float()) {
        // 3.0 is a whole number; 3.5, 1e30 and NaN are not.
        const double d = j.get<double>();
        if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(L::min()) ||
            d >= static_cast<double>(L::max()) + 1.0)
            fail(where, "a whole number in range");
        return static_cast<T>(d);
    }
    fail(where, "a whole number");
}

template <class K>
K mapKey(const std::string& k, const std::string& where) {
    if constexpr (std::is_same_v<K, std::string>) {
        return k;
    } else {
        static_assert(std::is_integral_v<K>, "map keys are texts or whole numbers");
        // The keys of a JSON object are texts: "20" is the key 20.
        long long v = 0;
        std::size_t used = 0;
        try {
            v = std::stoll(k, &used);
        } catch (const std::logic_error&) {
            fail(where + "." + k, "a whole-number key");
        }
        if (used != k.size() || v < static_cast<long long>(std::numeric_limits<K>::min()) ||
            v > static_cast<long long>(std::numeric_limits<K>::max()))
            fail(where + "." + k, "a whole-number key");
        return static_cast<K>(v);
    }
}

template <class T>
void read(const nlohmann::json& j, T& out, const std::string& where) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        out = j;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) fail(where, "true or false");
        out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        out = wholeNumber<T>(j, where);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) fail(where, "a number");
        const double d = j.get<double>();
        if constexpr (std::is_same_v<T, float>) {
            if (std::fabs(d) > std::numeric_limits<float>::max()) fail(where, "a number in range");
        }
        out = static_cast<T>(d);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) fail(where, "a text");
        out = j.get<std::string>();
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type v{};
        read(j, v, where);
        out = std::move(v);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) fail(where, "an array");
        T v;
        v.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            typename T::value_type e{};
            if (!j[i].is_null()) read(j[i], e, where + "[" + std::to_string(i) + "]");
            v.push_back(std::move(e));
        }
        out = std::move(v);
    } else if constexpr (IsMap<T>::value) {
        if (!j.is_object()) fail(where, "an object");
        T m;
        for (auto it = j.begin(); it != j.end(); ++it) {
            auto key = mapKey<typename T::key_type>(it.key(), where);
            typename T::mapped_type v{};
            if (!it.value().is_null()) read(it.value(), v, where + "." + it.key());
            m[key] = std::move(v);
        }
        out = std::move(m);
    } else {
        if (!j.is_object()) fail(where, "an object");
        corvelJsonRead(j, out, where);  // declared with CORVEL_JSON_RECORD
    }
}

// One declared member: absent or null keeps the default.
template <class T>
void member(const nlohmann::json& j, const char* name, T& out, const std::string& where) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return;
    read(*it, out, where.empty() ? std::string(name) : where + "." + name);
}

template <class T>
nlohmann::ordered_json write(const T& v) {
    if constexpr (std::is_same_v<T, nlohmann::json>) {
        return nlohmann::ordered_json::parse(v.dump());
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return nlohmann::ordered_json(v);
    } else if constexpr (IsOptional<T>::value) {
        return v ? write(*v) : nlohmann::ordered_json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::ordered_json a = nlohmann::ordered_json::array();
        for (const auto& e : v) a.push_back(write(e));
        return a;
    } else if constexpr (IsMap<T>::value) {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        for (const auto& [k, e] : v) {
            if constexpr (std::is_same_v<typename T::key_type, std::string>)
                o[k] = write(e);
            else
                o[std::to_string(k)] = write(e);
        }
        return o;
    } else {
        nlohmann::ordered_json o = nlohmann::ordered_json::object();
        corvelJsonWrite(o, v);
        return o;
    }
}

}  // namespace json_record

#define CORVEL_JSON_RECORD_READ_(m) ::corvel::json_record::member(j, #m, r.m, where);
#define CORVEL_JSON_RECORD_WRITE_(m) o[#m] = ::corvel::json_record::write(r.m);

// Declares the members of a record, at namespace scope in the record's namespace.
#define CORVEL_JSON_RECORD(Type, ...)                                                        \
    [[maybe_unused]] inline void corvelJsonRead(const nlohmann::json& j, Type& r,            \
                                                const std::string& where) {                  \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CORVEL_JSON_RECORD_READ_, __VA_ARGS__))     \
    }                                                                                        \
    [[maybe_unused]] inline void corvelJsonWrite(nlohmann::ordered_json& o, const Type& r) { \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(CORVEL_JSON_RECORD_WRITE_, __VA_ARGS__))    \
    }

// Reads a record from parsed JSON (an object).
template <class T>
JsonRead<T> ReadJsonRecord(const nlohmann::json& j) {
    JsonRead<T> out;
    try {
        T v{};
        if (!j.is_object()) json_record::fail("the answer", "an object");
        corvelJsonRead(j, v, std::string());
        out.value = std::move(v);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

// Parses a text and reads a record from it.
template <class T>
JsonRead<T> ReadJsonRecord(std::string_view text) {
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        JsonRead<T> out;
        out.error = "not JSON";
        return out;
    }
    return ReadJsonRecord<T>(j);
}
template <class T>
JsonRead<T> ReadJsonRecord(const std::string& text) {
    return ReadJsonRecord<T>(std::string_view(text));
}
template <class T>
JsonRead<T> ReadJsonRecord(const char* text) {
    return ReadJsonRecord<T>(std::string_view(text ? text : ""));
}

template <class T>
nlohmann::ordered_json JsonRecordToJson(const T& record) {
    return json_record::write(record);
}

// The record as compact JSON text, members in declaration order.
template <class T>
std::string WriteJsonRecord(const T& record) {
    return json_record::write(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace corvel
