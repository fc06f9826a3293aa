#pragma once
// Number texts of the money and coin displays: thousands grouped with ",", optional
// two-decimal tail.
#include <cstdint>
#include <string>

namespace corvel {

class MoneyFormat {
  public:
    // 1500 -> "1,500"; -1234567 -> "-1,234,567".
    static std::string GetNumTxt(int num) { return GetNumTxt(static_cast<std::int64_t>(num)); }
    static std::string GetNumTxt(std::int64_t num);
    // isInteger: the number truncated toward zero. Otherwise rounded to two decimals (half away
    // from zero): 1234.5 -> "1,234.50", 0.25 -> "0.25". A negative number whose whole part is 0
    // shows no sign (-0.5 -> "0.50"). Not-a-number texts read "0".
    static std::string GetNumTxt(float num, bool isInteger);
    static std::string GetNumTxt(double num, bool isInteger);

    // Inserts "," between groups of three digits of a plain digit string.
    static std::string GroupDigits(const std::string& digits);
};

}  // namespace corvel
