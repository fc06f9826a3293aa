#pragma once
// The one random generator every draw in the game uses. Seedable so headless runs repeat.
#include <array>
#include <cstdint>
#include <random>

namespace corvel {

// The 64-bit Mersenne Twister, draw for draw the same numbers as std::mt19937_64, but a fresh
// seed costs only what is drawn: the first block is seeded and twisted a few words ahead of the
// draws, on demand. A simulated round draws a few dozen numbers from its own seed, and seeding
// plus twisting all 312 words up front cost more than the round's rules.
class Mt19937_64 {
  public:
    using result_type = std::uint64_t;
    static constexpr int kWords = 312;

    explicit Mt19937_64(result_type s = 5489u) { seed(s); }

    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return ~result_type{0}; }

    void seed(result_type s) {
        x_[0] = s;
        seeded_ = 1;
        next_ = 0;
        ready_ = 0;
    }

    result_type operator()() {
        if (next_ >= ready_) Refill();
        result_type z = x_[static_cast<std::size_t>(next_++)];
        z ^= (z >> 29) & 0x5555555555555555ull;
        z ^= (z << 17) & 0x71d67fffeda60000ull;
        z ^= (z << 37) & 0xfff7eee000000000ull;
        z ^= z >> 43;
        return z;
    }

    void discard(unsigned long long n) {
        for (; n > 0; --n) (*this)();
    }

  private:
    static constexpr int kShift = 156;
    static constexpr int kAhead = 16;  // first-block words twisted per refill
    static constexpr result_type kUpper = ~result_type{0} << 31;
    static constexpr result_type kLower = ~kUpper;

    static result_type Twisted(result_type at, result_type following, result_type far) {
        const result_type y = (at & kUpper) | (following & kLower);
        // A mask, not a branch: the low bit is a coin toss the predictor would lose half the time.
        return far ^ (y >> 1) ^ (0xb5026f5aa96619e9ull & (0 - (y & 1)));
    }

    result_type& At(int k) { return x_[static_cast<std::size_t>(k)]; }

    void SeedUpTo(int count) {
        int i = seeded_;
        if (i >= count) return;
        result_type word = At(i - 1);
        auto step = [&](int k) {
            word = 6364136223846793005ull * (word ^ (word >> 62)) + static_cast<result_type>(k);
            At(k) = word;
        };
        for (; i + 1 < count; i += 2) {
            step(i);
            step(i + 1);
        }
        if (i < count) step(i);
        seeded_ = count;
    }

    // Twists the words the draws have reached: a whole block once the first is done, else the
    // first block's next few words. Word i of the first twist reads seeded words i + 1 and
    // i + 156 (from 156 on, the already twisted word i - 156; the last reads twisted word 0), so
    // seeding only needs to run 156 words past the last word twisted. Kept out of line so a
    // draw stays small enough to inline where it is used.
    [[gnu::noinline]] void Refill() {
        if (ready_ >= kWords) {
            TwistBlock();
            next_ = 0;
            return;
        }
        const int end = ready_ + kAhead < kWords ? ready_ + kAhead : kWords;
        SeedUpTo(end + kShift < kWords ? end + kShift : kWords);
        TwistRange(ready_, end);
        ready_ = end;
    }

    void TwistBlock() { TwistRange(0, kWords); }

    // Words [from, to) of a twist, in order; split where the far word and the next word wrap so
    // the loops carry no index tests.
    void TwistRange(int from, int to) {
        constexpr int kNear = kWords - kShift;  // words below this read far word i + kShift
        int i = from;
        for (const int stop = to < kNear ? to : kNear; i < stop; ++i)
            At(i) = Twisted(At(i), At(i + 1), At(i + kShift));
        for (const int stop = to < kWords - 1 ? to : kWords - 1; i < stop; ++i)
            At(i) = Twisted(At(i), At(i + 1), At(i - kNear));
        if (i < to) At(i) = Twisted(At(i), At(0), At(i - kNear));
    }

    std::array<result_type, kWords> x_;  // only words below seeded_ are ever read
    int seeded_ = 0;
    int next_ = 0;
    int ready_ = 0;  // words twisted for this block; draws read below it
};

class Rng {
  public:
    explicit Rng(std::uint64_t seed = 0x5eed) : engine_(seed), seed_(seed) {}

    void seed(std::uint64_t s) {
        engine_.seed(s);
        seed_ = s;
    }
    std::uint64_t seedValue() const { return seed_; }

    // Uniform integer in [lo, hi], both ends included; lo > hi returns lo.
    int rangeInt(int lo, int hi) {
        if (hi <= lo) return lo;
        // Lemire's multiply-and-reject, exactly as the standard library's uniform distribution
        // does it for a 64-bit engine, so a seed draws what it always drew.
        const std::uint64_t range =
            static_cast<std::uint64_t>(static_cast<std::int64_t>(hi)) -
            static_cast<std::uint64_t>(static_cast<std::int64_t>(lo)) + 1;
        __extension__ using Wide = unsigned __int128;
        Wide product = Wide{engine_()} * range;
        if (static_cast<std::uint64_t>(product) < range) {
            const std::uint64_t threshold = (0 - range) % range;
            while (static_cast<std::uint64_t>(product) < threshold) product = Wide{engine_()} * range;
        }
        // Added as unsigned, so the full int range cannot overflow.
        return static_cast<int>(static_cast<std::uint64_t>(product >> 64) +
                                static_cast<std::uint64_t>(static_cast<std::int64_t>(lo)));
    }
    // Uniform float in [lo, hi].
    float rangeFloat(float lo, float hi) {
        if (hi <= lo) return lo;
        return lo + (hi - lo) * static_cast<float>(unit());
    }
    // Uniform double in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    std::uint64_t next() { return engine_(); }

    Mt19937_64& engine() { return engine_; }

  private:
    Mt19937_64 engine_;
    std::uint64_t seed_;
};

}  // namespace corvel
