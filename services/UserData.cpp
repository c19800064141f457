/*
 * Keeps the classic modes' totals in the preference store and passes them to CoreUser when they
 * have moved. PushData compares each total with a shadow saved by the previous push, then replaces
 * the shadows.
 */
#include "services/UserData.h"

#include "platform/prefs/Prefs.h"
#include "services/CoreUser.h"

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
    // A missing key reads as 1, so a value of 1 or less is not stored for it.
    if (value > Prefs::GetInt(key, 1)) Prefs::SetInt(key, value);
}

std::string UserData::GetStrSaveCamp(std::string_view key) { return "Save_" + std::string(key); }

void UserData::PushData(int gems) {
    // Read once, so the numbers compared, sent and saved as shadows are the same.
    const int kills = TotalEnemyKill();
    const int endless = DayEndless();
    const int normal = CampLevelNormal(), hard = CampLevelHard(), insane = CampLevelInsane();
    // With a kill shadow of 1000, 1200 kills are not enough and 1201 are; the other totals count
    // on any difference. On an empty store the endless night reads 1 against a shadow of 0, so the
    // first call goes through.
    const bool changed = kills > Prefs::GetInt(kSaveKillEnemy, 0) + 200 || gems != Prefs::GetInt(kSaveGem, 0) ||
                         endless != Prefs::GetInt(GetStrSaveCamp(kDayEndless), 0) ||
                         normal != Prefs::GetInt(GetStrSaveCamp(kCampLevelNormal), 1) ||
                         hard != Prefs::GetInt(GetStrSaveCamp(kCampLevelHard), 1) ||
                         insane != Prefs::GetInt(GetStrSaveCamp(kCampLevelInsane), 1);
    if (!changed) return;
    if (CoreUser* user = CoreUser::ins.get()) user->PushData(kills, gems, endless, normal, hard, insane);
    Prefs::SetInt(kSaveKillEnemy, kills);
    Prefs::SetInt(kSaveGem, gems);
    Prefs::SetInt(GetStrSaveCamp(kDayEndless), endless);
    Prefs::SetInt(GetStrSaveCamp(kCampLevelNormal), normal);
    Prefs::SetInt(GetStrSaveCamp(kCampLevelHard), hard);
    Prefs::SetInt(GetStrSaveCamp(kCampLevelInsane), insane);
}
