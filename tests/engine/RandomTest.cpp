// The game's generator: the lazily seeded twister must give the standard engine's numbers.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <utility>

#include "engine/Random.h"

namespace corvel {
namespace {

TEST(Mt19937_64, DrawsTheStandardEnginesNumbersAcrossBlocks) {
    // 1000 draws cross the first lazily built block (312 words) and two whole ones.
    for (std::uint64_t seed :
         {0ull, 1ull, 5489ull, 0x5eedull, 0xFFFFFFFFFFFFFFFFull, 0x9E3779B97F4A7C15ull}) {
        Mt19937_64 ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours(), standard()) << "seed " << seed << " draw " << i;
    }
}

TEST(Mt19937_64, ReseedingMidBlockStartsAfresh) {
    struct Case {
        int drawnBefore;  // draws before the reseed: none, inside the lazy block, at its end, later
    } cases[] = {{0}, {1}, {155}, {156}, {311}, {312}, {700}};
    for (const auto& c : cases) {
        Mt19937_64 ours(77);
        for (int i = 0; i < c.drawnBefore; ++i) ours();
        ours.seed(2024);
        std::mt19937_64 standard(2024);
        for (int i = 0; i < 400; ++i) ASSERT_EQ(ours(), standard()) << c.drawnBefore << " then draw " << i;
    }
}

TEST(Rng, DistributionsMatchTheStandardEngine) {
    // Same numbers, so the same uniform draws: a seed plays the same rounds as before.
    Rng rng(99);
    std::mt19937_64 standard(99);
    for (int i = 0; i < 500; ++i) {
        const int hi = i % 7 == 0 ? 0 : i;
        ASSERT_EQ(rng.rangeInt(0, hi), hi <= 0 ? 0 : std::uniform_int_distribution<int>(0, hi)(standard));
        ASSERT_EQ(rng.unit(), std::uniform_real_distribution<double>(0.0, 1.0)(standard));
    }
    // Spans the standard library draws the same way: negative ends, the whole int range, and
    // ranges whose size is not a power of two or is close to one.
    const std::pair<int, int> spans[] = {{-5, 5},       {-1000000, -999990}, {0, 1},
                                         {0, 2},        {INT_MIN, INT_MAX},  {INT_MIN, 0},
                                         {0, INT_MAX},  {-3, 1 << 30},       {7, 7 + (1 << 16)},
                                         {0, 99},       {1, 6}};
    for (const auto& [lo, hi] : spans) {
        Rng ours(2027);
        std::mt19937_64 reference(2027);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(ours.rangeInt(lo, hi), std::uniform_int_distribution<int>(lo, hi)(reference))
                << lo << ".." << hi << " draw " << i;
    }
    Mt19937_64 discarded(5);
    std::mt19937_64 standardDiscarded(5);
    discarded.discard(400);
    standardDiscarded.discard(400);
    EXPECT_EQ(discarded(), standardDiscarded());
}

}  // namespace
}  // namespace corvel
