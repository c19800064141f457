#pragma once
// PlayerData: the user day, the number of distinct calendar days on which the game was started
// ("User_Day"), and the last counted day ("LastLoginDay", seconds from 1970-01-01 00:00 to that
// day's local midnight, as decimal text).
#include <string_view>

namespace platform {
class DateTime;
}

struct PlayerData {
    static constexpr std::string_view LAST_LOGIN_DAY = "LastLoginDay";
    static constexpr std::string_view USER_DAY = "User_Day";

    // Distinct calendar days on which the game was started.
    static int UserDay();
    static void SetUserDay(int value);
    // Seconds from 1970-01-01 00:00 to the local midnight of the last counted day; 0 when none.
    static double GetLastLoginDay();
    // Today's local midnight.
    static void SetLastLoginDay();
    // Seconds from 1970-01-01 00:00:00 to the date-time on its wall-clock values (the kind
    // does not change the result).
    static double DTimeToUTime(const platform::DateTime& dateTime, bool isLocal);
};
