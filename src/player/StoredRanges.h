#pragma once
// What a stored record value may be. A value read from the store outside its key's range (an
// edited file, a build that wrote nonsense) reads as the nearest end of the range, logged once
// per key, so no counter starts a run at INT_MIN. Counters never go negative; the money balance
// may (a deduction has no floor).
#include <climits>
#include <string_view>

namespace corvel {

struct StoredRange {
    int lo = 0;
    int hi = INT_MAX;
    bool Holds(long long v) const { return v >= lo && v <= hi; }
};

class StoredRanges {
  public:
    // The range of an int key of the player record.
    static StoredRange Of(std::string_view key);
    // `value` held within the key's range (logged once per key when it was outside).
    static int Checked(std::string_view key, int value);
    // Finite, and for the volume settings within 0..1; else `fallback`.
    static float CheckedFloat(std::string_view key, float value, float fallback);
};

// a + b, held at the ends of int instead of overflowing.
constexpr int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace corvel
