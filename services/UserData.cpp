#include "services/UserData.h"

#include "platform/prefs/Prefs.h"

using platform::Prefs;

int UserData::TotalEnemyKill() { return Prefs::GetInt(kTotalKillEnemy, 0); }
void UserData::SetTotalEnemyKill(int value) { Prefs::SetInt(kTotalKillEnemy, value); }

int UserData::CampLevelNormal() { return Prefs::GetInt(kCampLevelNormal, 1); }
int UserData::CampLevelHard() { return Prefs::GetInt(kCampLevelHard, 1); }
int UserData::CampLevelInsane() { return Prefs::GetInt(kCampLevelInsane, 1); }
void UserData::SetCampLevelNormal(int value) { Raise(kCampLevelNormal, value); }
void UserData::SetCampLevelHard(int value) { Raise(kCampLevelHard, value); }
void UserData::SetCampLevelInsane(int value) { Raise(kCampLevelInsane, value); }

int UserData::DayEndless() { return Prefs::GetInt(kDayEndless, 1); }
void UserData::SetDayEndless(int value) { Raise(kDayEndless, value); }

void UserData::Raise(std::string_view key, int value) {
    if (value > Prefs::GetInt(key, 1)) Prefs::SetInt(key, value);
}
