/*
 * Checks date arithmetic and text parsing first, then the clock built on them. A test gives the
 * clock a time source and a starting date to make it virtual, and moves it by changing the
 * captured seconds. Without a source it follows the system clock. The UTC offset links local and
 * UTC readings in both modes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/DeviceClock.h"

using corvel::LocalDateTime;

TEST(LocalDateTime, ParsesAndRoundTrips) {
    auto t = LocalDateTime::parse("2024-02-29T23:59:58");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->isoText(), "2024-02-29T23:59:58");
    EXPECT_EQ(LocalDateTime::fromMs(t->toMs()), *t);
    EXPECT_EQ(t->addDays(1).dayText(), "2024-03-01");
    auto d = LocalDateTime::parse("2026-12-31");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->addDays(1).dayText(), "2027-01-01");
    EXPECT_EQ(LocalDateTime::parse("1970-01-01")->dayOfWeek(), 4);  // a Thursday
    // These fail on a missing leap day, month 13, hour 25 and unpadded fields.
    for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-01-01T25:00:00", "2024-1-1", "x"})
        EXPECT_FALSE(LocalDateTime::parse(bad)) << bad;
}

TEST(DeviceClock, VirtualTimeFollowsSource) {
    double secs = 10.0;
    corvel::DeviceClock clock;
    clock.setTimeSource([&] { return secs; });
    // Anchors the date to the source's current 10.0, so only the later 90.5 seconds count; the
    // text drops the half second.
    clock.setNow(*LocalDateTime::parse("2026-01-01T00:00:00"));
    secs += 90.5;
    EXPECT_EQ(clock.now().isoText(), "2026-01-01T00:01:30");
}

TEST(DeviceClock, UtcIsLocalTimeMinusTheOffset) {
    double secs = 0.0;
    corvel::DeviceClock clock;
    clock.setTimeSource([&] { return secs; });
    clock.setNow(*LocalDateTime::parse("2026-03-01T01:30:00"));
    clock.setUtcOffsetMinutes(150);
    EXPECT_EQ(clock.utcOffsetMinutes(), 150);
    // 01:30 minus 150 minutes crosses midnight into February.
    EXPECT_EQ(clock.utcNow().isoText(), "2026-02-28T23:00:00");
    EXPECT_EQ(clock.now().isoText(), "2026-03-01T01:30:00");  // a virtual clock keeps its local reading
    EXPECT_EQ(clock.utcNowMs(), LocalDateTime::parse("2026-02-28T23:00:00")->toMs());
    clock.setUtcOffsetMinutes(-480);
    EXPECT_EQ(clock.utcNow().isoText(), "2026-03-01T09:30:00");
}

TEST(DeviceClock, ARealClockWithAGivenOffsetIsUtcPlusTheOffset) {
    corvel::DeviceClock clock;
    clock.setUtcOffsetMinutes(-90);
    const auto unixMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    // The two clocks are read at different moments, hence the two-second tolerance.
    EXPECT_NEAR(static_cast<double>(clock.utcNowMs()), static_cast<double>(unixMs), 2000.0);
    EXPECT_NEAR(static_cast<double>(clock.nowMs()), static_cast<double>(unixMs - 90 * 60000LL), 2000.0);
}

TEST(DeviceClock, ParsesUtcOffsets) {
    // A sign and two-digit fields are required, up to 14:00 either way. The sign covers the
    // minutes too: -05:30 is -(5 * 60 + 30) = -330.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"+00:00", 0},
        {"Z", 0},
        {"+08:00", 480},
        {"-05:30", -330},
        {"+14:00", 840},
        {"-14:00", -840},
        {"+14:01", std::nullopt},
        {"+05:60", std::nullopt},
        {"08:00", std::nullopt},
        {"+8:00", std::nullopt},
        {"+08:00x", std::nullopt},
        {"", std::nullopt},
        {"+0a:00", std::nullopt},
    };
    for (auto [text, minutes] : cases) EXPECT_EQ(corvel::DeviceClock::parseUtcOffset(text), minutes) << text;
    EXPECT_EQ(corvel::DeviceClock::utcOffsetText(-330), "-05:30");
    EXPECT_EQ(corvel::DeviceClock::utcOffsetText(480), "+08:00");
}
