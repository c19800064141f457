/*
 * Keeps the user day and the last counted day in the preferences, the latter as decimal text.
 */
#include "ads/PlayerData.h"

#include "core/StringExtensions.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/DateTime.h"

using platform::Prefs;

// ---- PlayerData ----

int PlayerData::UserDay() { return Prefs::GetInt(USER_DAY, 0); }
void PlayerData::SetUserDay(int value) { Prefs::SetInt(USER_DAY, value); }

double PlayerData::GetLastLoginDay() {
    // Text that is not a number reads as 0, like a missing entry, so today then counts as a new
    // day.
    return StringExtensions::TryToDouble(Prefs::GetString(LAST_LOGIN_DAY, "0")).value_or(0.0);
}

void PlayerData::SetLastLoginDay() {
    double today = DTimeToUTime(platform::DateTime::Now().Date(), false);
    Prefs::SetString(LAST_LOGIN_DAY, StringExtensions::FromDouble(today));
}

double PlayerData::DTimeToUTime(const platform::DateTime& dateTime, bool) {
    return dateTime - platform::DateTime(1970, 1, 1);
}
