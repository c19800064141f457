/*
 * Pins down DateTime as a count of ticks: conversion to and from calendar fields, arithmetic, the
 * current time, and text. Expected values are fixed numbers, and the test of the current time
 * installs a manual clock, so no result depends on when or where the tests run. Equality looks at
 * the ticks and not at the kind, which is why kinds are checked separately.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/time/DateTime.h"
#include "platform/time/WallClock.h"

using platform::DateTime;
using platform::DateTimeKind;

namespace {

TEST(DateTime, CalendarFieldsRoundTripThroughTicks) {
    struct Case {
        int y, mo, d, h, mi, s;
        std::int64_t ticks;
        int dayOfWeek;  // 0 = Sunday
    };
    // Ticks start at 0 on 1 January of year 1. A second holds 10,000,000 of them, so 23:59:59 on
    // the last day lies 9,999,999 ticks before the maximum. The row for 2000 covers a century year
    // that is a leap year.
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1},
        {1970, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks, 4},
        {2000, 2, 29, 12, 30, 15, DateTime::kUnixEpochTicks + 951827415LL * DateTime::kTicksPerSecond, 2},
        {2026, 1, 1, 0, 0, 0, DateTime::kUnixEpochTicks + 1767225600LL * DateTime::kTicksPerSecond, 4},
        {9999, 12, 31, 23, 59, 59, DateTime::kMaxTicks - 9'999'999, 5},
    };
    for (const Case& c : cases) {
        DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(t.Ticks(), c.ticks) << c.y;
        DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.y);
        EXPECT_EQ(back.Month(), c.mo);
        EXPECT_EQ(back.Day(), c.d);
        EXPECT_EQ(back.Hour(), c.h);
        EXPECT_EQ(back.Minute(), c.mi);
        EXPECT_EQ(back.Second(), c.s);
        EXPECT_EQ(back.DayOfWeek(), c.dayOfWeek) << c.y;
    }
    EXPECT_FALSE(DateTime::IsValid(2023, 2, 29));
    EXPECT_TRUE(DateTime::IsValid(2024, 2, 29));
    // 1900 divides by 100 but not by 400, so it has no 29 February.
    EXPECT_FALSE(DateTime::IsValid(1900, 2, 29));
    EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
}

TEST(DateTime, Arithmetic) {
    DateTime t(2024, 2, 28, 23, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(t.AddDays(1), DateTime(2024, 2, 29, 23, 0, 0));
    EXPECT_EQ(t.AddSeconds(3600), DateTime(2024, 2, 29));
    // One and a half days is 36 hours: from 23:00 on the 28th, through the leap day, to 11:00 on 1
    // March.
    EXPECT_EQ(t.AddDays(1.5), DateTime(2024, 3, 1, 11, 0, 0));
    // -0.00000019 seconds is -1.9 ticks, which becomes -1; rounding to nearest or down would give
    // -2.
    EXPECT_EQ(t.AddSeconds(-0.00000019).Ticks(), t.Ticks() - 1) << "fractions truncate toward zero";
    EXPECT_EQ(t.AddDays(1).Kind(), DateTimeKind::Local);
    EXPECT_EQ(t.Date(), DateTime(2024, 2, 28));
    // Midnight plus a day less one tick is 23:59:59.9999999, and ToString leaves out the fraction.
    EXPECT_EQ(t.Date().AddDays(1).AddTicks(-1).ToString(), "2024-02-28 23:59:59") << "the day's last instant";
    // Subtracting two dates gives signed seconds. 29 February lies between these two, hence two
    // days.
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 28), 2 * 86400.0);
    EXPECT_EQ(DateTime(2024, 1, 1) - DateTime(2024, 1, 1, 0, 0, 1), -1.0);
    EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));

    // Out of range saturates instead of failing.
    EXPECT_EQ(DateTime::MaxValue().AddSeconds(10), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
    // Values too large for the tick count, and NaN, must be caught before the conversion to an
    // integer, which C++ leaves undefined for them. The first saturates and NaN falls back to the
    // Unix epoch.
    EXPECT_EQ(DateTime::FromUnixSeconds(1e300), DateTime::MaxValue());
    EXPECT_EQ(DateTime::FromUnixSeconds(std::nan("")), DateTime::UnixEpoch());
    EXPECT_EQ(DateTime::FromUnixSeconds(1767225600.5).Ticks() % DateTime::kTicksPerSecond, 5'000'000);
}

TEST(DateTime, NowComesFromTheInjectedClock) {
    // The clock stands a quarter second into 2026 in UTC with an offset of -5 hours, so local time
    // falls in the previous year. It is declared before the guard and so outlives it.
    platform::ManualWallClock clock(1767225600.25, -5 * 3600);
    platform::ScopedWallClock guard(clock);
    DateTime utc = DateTime::UtcNow();
    DateTime local = DateTime::Now();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(utc.ToString(), "2026-01-01 00:00:00");
    EXPECT_EQ(utc.Millisecond(), 250);
    EXPECT_EQ(local.ToString(), "2025-12-31 19:00:00");
    EXPECT_EQ(utc - local, 5 * 3600.0);
}

TEST(DateTime, TextFormsAndParsing) {
    DateTime t(2026, 3, 4, 5, 6, 7);
    EXPECT_EQ(t.ToString(), "2026-03-04 05:06:07");
    EXPECT_EQ(t.ToIsoString(), "2026-03-04T05:06:07");
    EXPECT_EQ(DateTime::Parse(t.ToString()), t);
    EXPECT_EQ(DateTime::Parse(t.ToIsoString()), t);

    // Outer spaces are ignored, seconds may be left out, and .25 is read as a fraction, giving 250
    // ms. A trailing Z sets the kind to Utc without shifting the hour.
    const std::pair<const char*, DateTime> good[] = {
        {" 2026-03-04 ", DateTime(2026, 3, 4)},
        {"2026-03-04 05:06", DateTime(2026, 3, 4, 5, 6, 0)},
        {"2026-03-04T05:06:07.25", DateTime(2026, 3, 4, 5, 6, 7, 250)},
        {"2026-03-04T05:06:07Z", DateTime(2026, 3, 4, 5, 6, 7)},
    };
    for (const auto& [text, expected] : good) EXPECT_EQ(DateTime::Parse(text), expected) << text;
    EXPECT_EQ(DateTime::Parse("2026-03-04T05:06:07Z")->Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Parse("2026-03-04", DateTimeKind::Local)->Kind(), DateTimeKind::Local);

    // Fields need their full width and must name a real date and time: 2026 has no 29 February and
    // hour 24 is refused. A fraction needs at least one digit, and eight are too many, as a tick
    // is the seventh decimal place.
    for (const char* bad : {"", "2026-3-4", "2026-13-01", "2026-02-29", "2026-01-01 24:00:00", "2026-01-01 10:60",
                            "2026-01-01x", "2026-01-01 10:00:00.", "2026-01-01 10:00:00.12345678", "26-01-01"})
        EXPECT_FALSE(DateTime::Parse(bad).has_value()) << bad;
}

}  // namespace
