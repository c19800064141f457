/*
 * Counts the days of play and picks settings by that count. AdvanceUserDay moves the day kept by
 * PlayerData, and the lookups read that day and the RemoteData values anew at each call.
 */
#include "ads/InitController.h"

#include "ads/PlayerData.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/Device.h"
#include "platform/time/DateTime.h"
#include "services/RemoteData.h"

using platform::Prefs;

// ---- InitController ----

bool InitController::IsFirstPlay() { return Prefs::GetInt(IS_FIRST_PLAY_DONE, 1) == 1; }
void InitController::SetIsFirstPlay(bool value) { Prefs::SetInt(IS_FIRST_PLAY_DONE, value ? 1 : 0); }

int InitController::GetShowAdsLoseGame() {
    // Each limit belongs to the lower band: day 3 takes the first value, day 4 the second, day 8
    // the third and day 15 the last.
    int day = PlayerData::UserDay();
    if (day <= 3) return RemoteData::UserDay1PassLoseGame;
    if (day <= 7) return RemoteData::UserDay3PassLoseGame;
    if (day <= 14) return RemoteData::UserDay7PassLoseGame;
    return RemoteData::UserDay14PassLoseGame;
}

bool InitController::IsNeedInternet() {
    return PlayerData::UserDay() >= RemoteData::UserDayNetworkRequest && platform::Device::Current().IsNetworkReachable();
}

void InitController::AdvanceUserDay() {
    double today = PlayerData::DTimeToUTime(platform::DateTime::Now().Date(), false);
    // Date() drops the time of day, so a second start on the same day compares equal and is not
    // counted.
    if (today > PlayerData::GetLastLoginDay()) {
        PlayerData::SetUserDay(PlayerData::UserDay() + 1);
        PlayerData::SetLastLoginDay();
    }
}

void RegisterInitControllerComponents(platform::ComponentRegistry& registry) {
    registry.Register<InitController>("InitController");
}
