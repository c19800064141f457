#pragma once
// DateTime: a calendar date and time of day as a count of 100-nanosecond ticks since
// 0001-01-01 00:00:00 (proleptic Gregorian calendar), with a kind telling whether it is a UTC
// or a local reading. Arithmetic and comparison ignore the kind, as the system's own date type
// does; nothing here converts between zones.
//
// Values are kept inside 0001-01-01 .. 9999-12-31 23:59:59.9999999: arithmetic that would
// leave that range saturates at its ends (stored data must never crash the game).
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class DateTimeKind { Unspecified, Utc, Local };

class DateTime {
public:
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr std::int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr std::int64_t kTicksPerDay = 24 * kTicksPerHour;
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

    // 0001-01-01 00:00:00, unspecified kind.
    constexpr DateTime() = default;
    // Ticks outside the valid range are clamped.
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // From calendar fields (month 1..12, day 1..days of that month, hour 0..23, ...). Fields
    // out of range are a programming error: asserted, and 0001-01-01 in a build without checks.
    // Text from outside goes through Parse, which validates.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
        : DateTime(year, month, day, hour, minute, second, 0, kind) {}

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(kMaxTicks); }
    // 1970-01-01 00:00:00 UTC.
    static DateTime UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }

    // The current time from the injectable wall clock (WallClock::Current()).
    static DateTime UtcNow();
    static DateTime Now();  // local: UTC plus the clock's zone offset
    // Seconds since 1970-01-01 00:00:00 as a date and time (truncated toward zero to ticks).
    // NaN reads as 0; values beyond the range saturate.
    static DateTime FromUnixSeconds(double seconds, DateTimeKind kind = DateTimeKind::Utc);

    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);
    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    std::int64_t Ticks() const { return ticks_; }
    DateTimeKind Kind() const { return kind_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((ticks_ / kTicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((ticks_ / kTicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((ticks_ / kTicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((ticks_ / 10'000) % 1000); }
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const { return static_cast<int>((ticks_ / kTicksPerDay + 1) % 7); }
    int DayOfYear() const;
    // Ticks since midnight.
    std::int64_t TimeOfDayTicks() const { return ticks_ % kTicksPerDay; }

    // Midnight at the start of this day, same kind.
    DateTime Date() const { return DateTime(ticks_ - TimeOfDayTicks(), kind_); }
    DateTime AddTicks(std::int64_t ticks) const;
    // Fractions are truncated toward zero to whole ticks.
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const;
    DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    // Seconds from b to a (a - b), ignoring the kinds.
    friend double operator-(const DateTime& a, const DateTime& b) {
        return static_cast<double>(a.ticks_ - b.ticks_) / static_cast<double>(kTicksPerSecond);
    }
    // Same instant number (the kind is not compared).
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.ticks_ == b.ticks_; }
    friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) { return a.ticks_ <=> b.ticks_; }

    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;
    // "yyyy-MM-ddTHH:mm:ss".
    std::string ToIsoString() const;

    // Reads "yyyy-MM-dd", "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss" and the same with "T" in
    // place of the space, optionally with a fraction of a second (".fffffff", up to 7 digits)
    // and a trailing "Z" (which makes the kind Utc). Surrounding blanks are ignored. Anything
    // else, or a field out of range, gives nullopt.
    static std::optional<DateTime> Parse(std::string_view text, DateTimeKind kind = DateTimeKind::Unspecified);

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace platform
