#pragma once
// Exact decimal amounts. Money amounts with cents (cash-out tiers) are kept as whole hundredths,
// read from their decimal text and printed back without passing through a binary float.
//
//   Decimal::ParseHundredths("500.5")   -> 50050
//   Decimal::HundredthsText(50050)      -> "500.5"
//   Decimal::ScaledText(50001336, 4)    -> "5000.1336"
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

class Decimal {
  public:
    // "-12", "500.5", "0.25": at most two decimals, no exponent; nullopt otherwise.
    static std::optional<std::int64_t> ParseHundredths(std::string_view text);
    // The shortest plain form: 50050 -> "500.5", 10000 -> "100", -1 -> "-0.01".
    static std::string HundredthsText(std::int64_t hundredths);
    // value / 10^decimals in its shortest plain form (trailing zeros dropped).
    static std::string ScaledText(std::int64_t value, int decimals);

    // JSON text whose fractional numbers keep their exact text: each is read as an object holding
    // only kRawNumberKey -> the number's text. Integers and everything else parse as usual.
    static constexpr const char* kRawNumberKey = "\x01number";
    static std::optional<nlohmann::json> ParseJsonExact(std::string_view text, std::string* error = nullptr);
    // Whole hundredths of a number from ParseJsonExact (an integer or a kept fraction).
    static std::optional<std::int64_t> JsonHundredths(const nlohmann::json& value);
};

}  // namespace corvel
