#include "modes/online/CfBattleData.h"

#include "platform/prefs/Prefs.h"
#include "services/RemoteConfig.h"

using platform::Prefs;

void CfBattleData::SetBattleData(std::string_view id) {
    if (id.empty()) return;
    // Opens the list, or closes a run of the old form, with a separator.
    if (battleIds.empty() || battleIds.back() != kBattleIdSeparator) battleIds.push_back(kBattleIdSeparator);
    battleIds.append(id);
    battleIds.push_back(kBattleIdSeparator);
}

bool CfBattleData::IsHasBattle(std::string_view id) {
    if (id.empty() || battleIds.empty()) return false;
    const std::string_view list = battleIds;
    // Before the first separator: ids of the old form, joined with nothing between them, which
    // only a search of their text can read. After it: one id between each two separators.
    std::size_t start = list.find(kBattleIdSeparator);
    if (list.substr(0, start).find(id) != std::string_view::npos) return true;
    while (start != std::string_view::npos && start + 1 < list.size()) {
        const std::size_t end = list.find(kBattleIdSeparator, start + 1);
        if (list.substr(start + 1, end - start - 1) == id) return true;
        start = end;
    }
    return false;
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
