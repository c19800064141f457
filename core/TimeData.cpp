/*
 * Turns the wall clock into doubles of seconds, keeps several such instants as text in the
 * preference store and formats countdowns. The named getters and setters all pass through ReadTime
 * and WriteTime, so the text form and the fallback value are handled in one place. A cooldown
 * holds its end instant; checking it subtracts the clock and reduces the difference with
 * WholeSeconds.
 */
#include "core/TimeData.h"

#include <cmath>
#include <limits>

#include "core/StringExtensions.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/WallClock.h"

namespace {

std::string TwoDigits(int value) { return (value <= 9 ? "0" : "") + std::to_string(value); }

}  // namespace

double TimeData::Now() { return platform::WallClock::Current().LocalSeconds(); }

double TimeData::DTimeToUTime(const platform::DateTime& dateTime) {
    return dateTime - platform::DateTime(1970, 1, 1);
}

platform::DateTime TimeData::UTimeToDTime(double seconds) {
    return platform::DateTime::FromUnixSeconds(seconds, platform::DateTimeKind::Utc);
}

// Example: 3725 gives h = 1, m = 125 / 60 = 2 and s = 5, so "01h : 02m : 05s".
std::string TimeData::GetTimeStr(int countDown, bool isShowTic) {
    int h = countDown / 3600;
    int m = countDown % 3600 / 60;
    int s = countDown % 3600 % 60;
    // 35999 is 9:59:59, the last countdown whose hours have one digit.
    std::string hours = (countDown <= 35999 ? "0" : "") + std::to_string(h);
    std::string text = hours + "h : " + TwoDigits(m) + "m";
    if (isShowTic) text += " : " + TwoDigits(s) + "s";
    return text;
}

double TimeData::ReadTime(std::string_view key, double def) {
    return StringExtensions::TryToDouble(platform::Prefs::GetString(key)).value_or(def);
}

void TimeData::WriteTime(std::string_view key, double value) {
    // Invariant text ("." decimal point), not the device's number format: a later change of
    // the device's language must not make stored times unreadable. Not flushed on purpose.
    platform::Prefs::SetString(key, StringExtensions::FromDouble(value));
}

std::int64_t TimeData::WholeSeconds(double seconds) {
    // NaN fails both limit comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(seconds)) return 0;
    // Slightly below 2^63 (about 9.223e18), so a value that passes both checks fits the cast.
    constexpr double kLimit = 9.2e18;
    if (seconds >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (seconds <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(seconds);
}

double TimeData::TimeFreeWheel() { return ReadTime(kTimeFreeWheelKey, -1); }
void TimeData::SetTimeFreeWheel(double value) { WriteTime(kTimeFreeWheelKey, value); }
double TimeData::TimeFreeDailyMission() { return ReadTime(kTimeFreeDailyMissionKey, -1); }
void TimeData::SetTimeFreeDailyMission(double value) { WriteTime(kTimeFreeDailyMissionKey, value); }
double TimeData::TimeHiddenBox() { return ReadTime(kTimeHiddenBoxKey, 0); }
void TimeData::SetTimeHiddenBox(double value) { WriteTime(kTimeHiddenBoxKey, value); }
double TimeData::TimeSpinAds() { return ReadTime(kTimeSpinAdsKey, 0); }
void TimeData::SetTimeSpinAds(double value) { WriteTime(kTimeSpinAdsKey, value); }

void TimeData::AddTimeSpinAds() { SetTimeSpinAds(Now() + 3600.0); }

bool TimeData::IsHasSpinAds() {
    double end = TimeSpinAds();
    if (end == 0) return true;
    // Truncation drops a fraction: 0.9 s left counts as 0, so the spin opens just under a second
    // early.
    return WholeSeconds(end - Now()) <= 0;
}
