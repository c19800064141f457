#pragma once
// Time helpers of the menus' cooldowns and daily resets. A point in time is a double of local
// epoch seconds: seconds from 1970-01-01 00:00:00 to the device's local wall-clock date and
// time (Unix time plus the zone offset), read from the injectable platform::WallClock.
//
// Stored values are decimal text under literal keys of the preference store, written with
// SetString and not flushed (the next flush by any other save writes them).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

struct TimeData {
    static constexpr const char* kTimeFreeWheelKey = "cfTimeFreeWheel";
    static constexpr const char* kTimeFreeDailyMissionKey = "cfTimeDailyMission";
    static constexpr const char* kTimeHiddenBoxKey = "cfTimeHiddenBox";
    static constexpr const char* kTimeSpinAdsKey = "cfTimeSpinAds";

    // Local epoch seconds of now.
    static double Now();

    // Seconds from 1970-01-01 00:00:00 to the given date and time, a plain difference of the
    // two calendar values (no zone conversion): pass a local time to get local epoch seconds.
    static double DTimeToUTime(const platform::DateTime& dateTime);
    // 1970-01-01 00:00:00 plus the seconds (truncated to ticks), marked UTC.
    static platform::DateTime UTimeToDTime(double seconds);

    // "HHh : MMm" plus " : SSs" when isShowTic; hours get a leading zero under ten hours.
    static std::string GetTimeStr(int countDown, bool isShowTic);

    // Next free wheel spin; 0 means no running timer, any past value (the default -1
    // included) an expired one.
    static double TimeFreeWheel();
    static void SetTimeFreeWheel(double value);
    // Next local midnight for the daily missions; -1 when never set.
    static double TimeFreeDailyMission();
    static void SetTimeFreeDailyMission(double value);
    // Last instant of the day the hidden-box board was dealt; 0 when never dealt.
    static double TimeHiddenBox();
    static void SetTimeHiddenBox(double value);
    // End of the wait before the next wheel spin paid by an advert; 0 when none.
    static double TimeSpinAds();
    static void SetTimeSpinAds(double value);

    // TimeSpinAds := now + 3600 s.
    static void AddTimeSpinAds();
    // True for a TimeSpinAds of exactly 0, or once its whole seconds left are 0 or less.
    static bool IsHasSpinAds();

    // Reads a stored time: the key's text parsed, `def` when absent or unparsable.
    static double ReadTime(std::string_view key, double def);
    static void WriteTime(std::string_view key, double value);
    // A difference of times in whole seconds, truncated toward zero (saturated, NaN as 0).
    static std::int64_t WholeSeconds(double seconds);
};
