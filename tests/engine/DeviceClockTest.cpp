#include <gtest/gtest.h>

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
    for (const char* bad : {"", "2023-02-29", "2024-13-01", "2024-01-01T25:00:00", "2024-1-1", "x"})
        EXPECT_FALSE(LocalDateTime::parse(bad)) << bad;
}

TEST(DeviceClock, VirtualTimeFollowsSource) {
    double secs = 10.0;
    corvel::DeviceClock clock;
    clock.setTimeSource([&] { return secs; });
    clock.setNow(*LocalDateTime::parse("2026-01-01T00:00:00"));
    secs += 90.5;
    EXPECT_EQ(clock.now().isoText(), "2026-01-01T00:01:30");
}
