/*
 * Converts between calendar fields, Unix seconds, text and the single tick count a DateTime holds.
 * Calendar work goes through day numbers relative to 1970, which kDaysTo1970 shifts to the tick
 * origin in year 1. Arithmetic funnels into AddTicks and the tick constructor, where sums are
 * saturated and then clamped, so the getters can rely on a tick count in range. Parse checks the
 * fields itself before it builds a value, because the calendar constructor asserts on bad ones.
 */
#include "platform/assert/Assert.h"
#include "platform/time/DateTime.h"

#include <cmath>
#include <cstdio>

#include "platform/time/WallClock.h"

namespace platform {
namespace {

// Equals kUnixEpochTicks / kTicksPerDay. The 719468 used below is 306 larger because it counts
// from 0000-03-01.
constexpr std::int64_t kDaysTo1970 = 719'162;  // 0001-01-01 .. 1970-01-01

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years run from March here, so January and February belong to the year before and a leap day
    // falls at the year's end.
    y -= m <= 2;
    // Division truncates toward zero; subtracting 399 first makes it round down for negative
    // years, which keeps yoe in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year. 1970-01-01 becomes year 1969 with era 4, yoe 369 and doy
    // 306, so doe is 135080 and the result 4 * 146097 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

// The inverse (civil_from_days).
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out so that 365 divides evenly. The last term matters only on the era's
    // final day: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months since March, 0..11; 10 and 11 are January and February, which the return moves into
    // the next calendar year.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::int64_t Clamp(std::int64_t ticks) {
    return ticks < 0 ? 0 : ticks > DateTime::kMaxTicks ? DateTime::kMaxTicks : ticks;
}

// Ticks of a number of seconds, truncated toward zero and saturated far outside the range.
std::int64_t SecondsToTicks(double seconds) {
    // Converting NaN to an integer is undefined, so it is caught before the casts below.
    if (std::isnan(seconds)) return 0;
    constexpr double kLimit = static_cast<double>(DateTime::kMaxTicks) / DateTime::kTicksPerSecond + 1.0;
    // One tick more than the whole range, so adding it to a valid tick count lands outside and
    // Clamp settles on the end. The early returns also keep the multiplication below from
    // overflowing.
    if (seconds >= kLimit) return DateTime::kMaxTicks + 1;
    if (seconds <= -kLimit) return -DateTime::kMaxTicks - 1;
    // Whole seconds and the fraction apart, so epoch-sized values keep their sub-second part.
    double whole = std::trunc(seconds);
    double fraction = seconds - whole;
    // Both parts carry the same sign: -1.5 gives -10,000,000 - 5,000,000 = -15,000,000 ticks.
    return static_cast<std::int64_t>(whole) * DateTime::kTicksPerSecond +
           static_cast<std::int64_t>(std::trunc(fraction * DateTime::kTicksPerSecond));
}

std::int64_t AddSaturated(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    // Overflow needs both operands of one sign, so the sign of b tells which end was passed. Sums
    // that fit in 64 bits but leave the date range are left to Clamp.
    if (__builtin_add_overflow(a, b, &out)) return b > 0 ? DateTime::kMaxTicks : 0;
    return out;
}

// A small cursor over the text being parsed.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches no digit and no separator that Parse asks for, so callers need
    // no bounds check of their own.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    // Exactly `digits` decimal digits.
    bool Number(int digits, int& out) {
        int value = 0;
        for (int i = 0; i < digits; ++i) {
            char c = Peek();
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
            ++pos;
        }
        // Written only after all digits were read. On failure `out` is untouched but pos may have
        // advanced, so a caller must give up rather than try another form.
        out = value;
        return true;
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : ticks_(Clamp(ticks)), kind_(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind)
    : kind_(kind) {
    bool valid = IsValid(year, month, day, hour, minute, second, millisecond);
    CONTRACT_ASSERT(valid, "DateTime: calendar field out of range");
    // ticks_ keeps its default of 0, while the requested kind is still set.
    if (!valid) return;
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970;
    ticks_ = days * kTicksPerDay + hour * kTicksPerHour + minute * kTicksPerMinute + second * kTicksPerSecond +
             static_cast<std::int64_t>(millisecond) * 10'000;
}

DateTime DateTime::UtcNow() { return FromUnixSeconds(WallClock::Current().UtcSeconds(), DateTimeKind::Utc); }

// LocalSeconds already includes the zone offset, so the same epoch sum gives a local reading and
// only the label differs.
DateTime DateTime::Now() { return FromUnixSeconds(WallClock::Current().LocalSeconds(), DateTimeKind::Local); }

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
    return DateTime(AddSaturated(kUnixEpochTicks, SecondsToTicks(seconds)), kind);
}

// 2024 and 2000 are leap years, 1900 is not.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 && millisecond >= 0 &&
           millisecond < 1000;
}

int DateTime::Year() const { return CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970).year; }
int DateTime::Month() const { return CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970).month; }
int DateTime::Day() const { return CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970).day; }

int DateTime::DayOfYear() const {
    std::int64_t days = ticks_ / kTicksPerDay - kDaysTo1970;
    // Distance from 1 January of the same year, counted from 1: 1 February is 31 + 1 = 32.
    return static_cast<int>(days - DaysFromCivil(CivilFromDays(days).year, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const { return DateTime(AddSaturated(ticks_, ticks), kind_); }

DateTime DateTime::AddSeconds(double seconds) const { return AddTicks(SecondsToTicks(seconds)); }

DateTime DateTime::AddDays(double days) const {
    // Whole days exactly; the fraction through seconds.
    if (std::isnan(days)) return *this;
    double whole = std::trunc(days);
    // 3,652,059 days, one more than the largest day number. Stopping there keeps the tick product
    // within 64 bits.
    constexpr double kMaxDays = static_cast<double>(kMaxTicks / kTicksPerDay) + 1.0;
    // MaxValue and MinValue are of unspecified kind, so this value's own kind is put back.
    if (whole >= kMaxDays) return MaxValue().SpecifyKind(kind_);
    if (whole <= -kMaxDays) return MinValue().SpecifyKind(kind_);
    DateTime out = AddTicks(static_cast<std::int64_t>(whole) * kTicksPerDay);
    // For 1.5 days this adds the remaining 43,200 seconds; for negative input the fraction is
    // negative too.
    return out.AddSeconds((days - whole) * 86400.0);
}

std::string DateTime::ToString() const {
    Civil c = CivilFromDays(ticks_ / kTicksPerDay - kDaysTo1970);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, Hour(), Minute(),
                  Second());
    return buffer;
}

std::string DateTime::ToIsoString() const {
    std::string text = ToString();
    // Index 10 is the space after the ten-character date, which holds because years stay within
    // 1..9999 and are padded to four digits.
    text[10] = 'T';
    return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view text, DateTimeKind kind) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    Reader r{text};
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t fractionTicks = 0;
    // Widths are fixed, so "2024-1-5" is refused.
    if (!r.Number(4, year) || !r.Accept('-') || !r.Number(2, month) || !r.Accept('-') || !r.Number(2, day))
        return std::nullopt;
    // A separator commits the text to at least hours and minutes; a date ending in "T" fails.
    if (r.Accept(' ') || r.Accept('T')) {
        if (!r.Number(2, hour) || !r.Accept(':') || !r.Number(2, minute)) return std::nullopt;
        if (r.Accept(':')) {
            if (!r.Number(2, second)) return std::nullopt;
            if (r.Accept('.')) {
                std::int64_t scale = kTicksPerSecond;
                int digits = 0;
                while (r.Peek() >= '0' && r.Peek() <= '9') {
                    if (++digits > 7) return std::nullopt;
                    scale /= 10;
                    // Each digit is worth a tenth of the one before: ".25" adds 2 * 1,000,000 + 5
                    // * 100,000 = 2,500,000 ticks. An eighth digit would be below one tick and is
                    // rejected above.
                    fractionTicks += (r.Peek() - '0') * scale;
                    ++r.pos;
                }
                if (digits == 0) return std::nullopt;
            }
        }
    }
    // Overrides the kind passed in, and is accepted after a bare date as well.
    if (r.Accept('Z')) kind = DateTimeKind::Utc;
    if (!r.AtEnd()) return std::nullopt;
    if (!IsValid(year, month, day, hour, minute, second)) return std::nullopt;
    // The constructor takes only milliseconds, so the finer fraction is added as ticks. It stays
    // below one second and cannot pass the maximum.
    return DateTime(year, month, day, hour, minute, second, 0, kind).AddTicks(fractionTicks);
}

}  // namespace platform
