#include "modes/online/CfBattleData.h"

#include "platform/prefs/Prefs.h"
#include "services/RemoteConfig.h"

using platform::Prefs;

void CfBattleData::SetBattleData(std::string_view id) { battleIds.append(id); }

bool CfBattleData::IsHasBattle(std::string_view id) {
    return !battleIds.empty() && battleIds.find(id) != std::string::npos;
}

std::string CfBattleData::SaveTeams() { return Prefs::GetString(cf_SaveTeam); }
void CfBattleData::SetSaveTeams(std::string_view value) { Prefs::SetString(cf_SaveTeam, value); }
bool CfBattleData::IsSaveTeams() { return Prefs::GetInt(cf_IsSaveTeam, 0) == 1; }
void CfBattleData::SetIsSaveTeams(bool value) { Prefs::SetInt(cf_IsSaveTeam, value ? 1 : 0); }
bool CfBattleData::IsShowHelp() { return Prefs::GetInt(cf_IsShowHelp, 1) == 1; }
void CfBattleData::SetIsShowHelp(bool value) { Prefs::SetInt(cf_IsShowHelp, value ? 1 : 0); }
int CfBattleData::CountPlayBattle() { return Prefs::GetInt(cf_CountPlayBattle, 0); }
void CfBattleData::SetCountPlayBattle(int value) { Prefs::SetInt(cf_CountPlayBattle, value); }

void CfBattleData::PlayGame() { SetCountPlayBattle(CountPlayBattle() + 1); }

bool CfBattleData::IsShowAds() { return CountPlayBattle() >= RemoteConfig::cfPassLevelShowAdsInBattle; }

void CfBattleData::ResetCountGame() { SetCountPlayBattle(0); }

void CfBattleData::ResetForTests() {
    indexBattleBoss = 0;
    indexMineRank = -1;
    battleWorldBoss = false;
    playerId.clear();
    friendTeams.clear();
    enemyId.clear();
    enemyTeams.clear();
    battleIds.clear();
}
