/*
 * Formats amounts with comma grouping, either as whole numbers or with exactly two decimals.
 * Fractions are rounded on their decimal text rather than in binary: the value is printed in its
 * shortest form, the digits are rounded as characters, and the whole part is then grouped.
 * Whole-number output goes through the int64 overload.
 */
#include "util/MoneyFormat.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <system_error>

namespace corvel {
namespace {

// Shortest decimal text of the value, so 12.345f rounds as the 12.345 the player sees.
template <typename T>
std::string ShortestFixed(T value) {
    // Fixed notation writes out every place, which for a large double means over 300 digits.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) return "0";
    return std::string(buf, res.ptr);
}

// Whole digits and a two-digit tail, rounded half away from zero.
void RoundTwoDecimals(std::string_view s, bool& negative, std::string& whole, std::string& tail) {
    negative = !s.empty() && s[0] == '-';
    if (negative) s.remove_prefix(1);
    const auto dot = s.find('.');
    whole.assign(s.substr(0, dot));
    std::string frac(dot == std::string_view::npos ? std::string_view() : s.substr(dot + 1));
    if (whole.empty()) whole.assign(1, '0');
    while (frac.size() < 3) frac.push_back('0');
    tail = frac.substr(0, 2);
    // The third decimal alone decides, since any digits after it cannot change a round half away
    // from zero.
    if (frac[2] >= '5') {
        // Carry through the tail into the whole part.
        std::string all = whole + tail;
        // "9.995" becomes "999" with a 5 behind it; each 9 turns to 0, the carry runs off the
        // front and a 1 is inserted, giving "1000", which splits into "10" and "00".
        int i = static_cast<int>(all.size()) - 1;
        for (; i >= 0; --i) {
            if (all[static_cast<std::size_t>(i)] == '9') {
                all[static_cast<std::size_t>(i)] = '0';
            } else {
                ++all[static_cast<std::size_t>(i)];
                break;
            }
        }
        if (i < 0) all.insert(all.begin(), '1');
        whole = all.substr(0, all.size() - 2);
        tail = all.substr(all.size() - 2);
    }
}

template <typename T>
std::string Format(T num, bool isInteger) {
    // NaN and the infinities have no digits to group.
    if (!std::isfinite(num)) return "0";
    if (isInteger) {
        // The fraction is cut, not rounded: 1234.9 gives "1,234" and -1234.9 gives "-1,234".
        const double t = std::trunc(static_cast<double>(num));
        constexpr double kLimit = 9.2e18;
        // Casting a double outside the int64 range is undefined, so values near or past the ends
        // print as the int64 limits.
        if (t >= kLimit) return MoneyFormat::GetNumTxt(std::numeric_limits<std::int64_t>::max());
        if (t <= -kLimit) return MoneyFormat::GetNumTxt(std::numeric_limits<std::int64_t>::min());
        return MoneyFormat::GetNumTxt(static_cast<std::int64_t>(t));
    }
    bool negative = false;
    std::string whole, tail;
    RoundTwoDecimals(ShortestFixed(num), negative, whole, tail);
    const bool zeroWhole = whole.find_first_not_of('0') == std::string::npos;
    if (zeroWhole) whole.assign(1, '0');
    std::string out;
    if (negative && !zeroWhole) out.push_back('-');
    out += MoneyFormat::GroupDigits(whole);
    out += '.';
    out += tail;
    return out;
}

}  // namespace

// Expects digits without a sign, as a leading '-' would be counted as a digit. A comma goes in
// wherever the digits left are a multiple of three: "1234567" gets one with 6 left and one with 3
// left.
std::string MoneyFormat::GroupDigits(const std::string& digits) {
    std::string out;
    const std::size_t n = digits.size();
    out.reserve(n + n / 3);
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string MoneyFormat::GetNumTxt(std::int64_t num) {
    // Magnitude in unsigned so the most negative value has one too.
    const std::uint64_t mag = num < 0 ? 0 - static_cast<std::uint64_t>(num) : static_cast<std::uint64_t>(num);
    std::string out;
    if (num < 0) out.push_back('-');
    out += GroupDigits(std::to_string(mag));
    return out;
}

// Stays separate from the double overload so the shortest text is that of the float: 1.005f prints
// as "1.005" and rounds to "1.01", while widened to double it would be just under 1.005 and give
// "1.00".
std::string MoneyFormat::GetNumTxt(float num, bool isInteger) {
    return Format(num, isInteger);
}

std::string MoneyFormat::GetNumTxt(double num, bool isInteger) {
    return Format(num, isInteger);
}

}  // namespace corvel
