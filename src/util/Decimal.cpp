/*
 * Moves amounts between decimal text, JSON and scaled integers using integer arithmetic
 * throughout. ParseJsonExact feeds the JSON parser's events to a builder that wraps each
 * fraction's source text in a marker object, and JsonHundredths later unwraps it through
 * ParseHundredths. ScaledText is the way back to text.
 */
#include "util/Decimal.h"

#include <charconv>
#include <limits>
#include <vector>

namespace corvel {
namespace {

using nlohmann::json;

// Builds the document like the library's own reader, keeping fractions as their text.
class ExactBuilder {
  public:
    json root;
    std::string error;

    bool null() { return put(json(nullptr)); }
    bool boolean(bool v) { return put(json(v)); }
    bool number_integer(json::number_integer_t v) { return put(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return put(json(v)); }
    // The parsed float is ignored and only the source text kept, so 0.1 stays "0.1" rather than
    // its nearest binary value.
    bool number_float(json::number_float_t, const std::string& raw) {
        return put(json::object({{Decimal::kRawNumberKey, raw}}));
    }
    bool string(std::string& v) { return put(json(v)); }
    bool binary(json::binary_t& v) { return put(json::binary(v)); }
    bool start_object(std::size_t) {
        json* o = put(json::object());
        stack_.push_back(o);
        return o != nullptr;
    }
    bool key(std::string& k) {
        key_ = k;
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) {
        json* a = put(json::array());
        stack_.push_back(a);
        return a != nullptr;
    }
    bool end_array() {
        stack_.pop_back();
        return true;
    }
    // Returning false stops the parse; the message is kept for ParseJsonExact to hand on.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        error = ex.what();
        return false;
    }

  private:
    // Stores a value at the current position and returns its address, which the start events push
    // as the new open container. Those addresses stay valid because a parent receives nothing more
    // until its open child has ended and been popped.
    json* put(json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        json& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        // A repeated key overwrites the earlier value, so the last one wins.
        json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    std::vector<json*> stack_;
    std::string key_;
};

}  // namespace

// The sign is taken off first and applied last, because "-0.25" has a whole part of 0 that could
// not carry it. Digits are needed on both sides of a dot, so ".5" and "5." are refused.
std::optional<std::int64_t> Decimal::ParseHundredths(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view frac = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    if (whole.empty() || frac.size() > 2 || (dot != std::string_view::npos && frac.empty()))
        return std::nullopt;
    for (std::string_view part : {whole, frac})
        for (char c : part)
            if (c < '0' || c > '9') return std::nullopt;
    std::int64_t units = 0;
    auto [end, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), units);
    if (ec != std::errc() || end != whole.data() + whole.size()) return std::nullopt;
    // Leaves room for the multiplication by 100 and for up to 99 cents on top.
    if (units > std::numeric_limits<std::int64_t>::max() / 100 - 1) return std::nullopt;
    std::int64_t cents = 0;
    // Missing decimals count as zeros: "500.5" gives cents 5, then 50, and so 500 * 100 + 50 =
    // 50050.
    for (std::size_t i = 0; i < 2; ++i) cents = cents * 10 + (i < frac.size() ? frac[i] - '0' : 0);
    const std::int64_t v = units * 100 + cents;
    return negative ? -v : v;
}

// Needs decimals from 0 to 18, since 10^19 does not fit the int64 scale. For -1 with 2 decimals
// the magnitude splits into 0 and rest 1, the tail becomes "01" and the result "-0.01".
std::string Decimal::ScaledText(std::int64_t value, int decimals) {
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const bool negative = value < 0;
    // Magnitudes are far below the int64 limit for money; unsigned keeps the minimum printable.
    const std::uint64_t mag =
        negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string out = negative ? "-" : "";
    out += std::to_string(mag / static_cast<std::uint64_t>(scale));
    std::uint64_t rest = mag % static_cast<std::uint64_t>(scale);
    if (rest != 0) {
        std::string tail(static_cast<std::size_t>(decimals), '0');
        // Filling from the right keeps the zeros directly after the point, so a rest of 5 with 2
        // decimals becomes "05" and not "5".
        for (int i = decimals - 1; i >= 0; --i) {
            tail[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        while (!tail.empty() && tail.back() == '0') tail.pop_back();
        out += "." + tail;
    }
    return out;
}

std::string Decimal::HundredthsText(std::int64_t hundredths) {
    return ScaledText(hundredths, 2);
}

std::optional<nlohmann::json> Decimal::ParseJsonExact(std::string_view text, std::string* error) {
    ExactBuilder builder;
    bool ok = false;
    try {
        ok = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const std::exception& ex) {
        builder.error = ex.what();
    }
    if (!ok) {
        // On failure the half-built document is dropped, and error is written only when the caller
        // passed one.
        if (error) *error = builder.error.empty() ? "not JSON" : builder.error;
        return std::nullopt;
    }
    return std::move(builder.root);
}

// Fractions follow the rules of ParseHundredths, so 1.505 and 1e2 both give nullopt, as does a
// value that is not a number.
std::optional<std::int64_t> Decimal::JsonHundredths(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        // Checked before multiplying, because signed overflow is undefined.
        if (v > std::numeric_limits<std::int64_t>::max() / 100 ||
            v < std::numeric_limits<std::int64_t>::min() / 100)
            return std::nullopt;
        return v * 100;
    }
    if (value.is_object() && value.size() == 1 && value.contains(kRawNumberKey) &&
        value[kRawNumberKey].is_string())
        return ParseHundredths(value[kRawNumberKey].get<std::string>());
    return std::nullopt;
}

}  // namespace corvel
