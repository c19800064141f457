#include "modes/online/SurvivalGM.h"

#include "platform/resources/Registry.h"

void SurvivalGM::Awake() {
    isSurvivalMode = true;
    Singleton<SurvivalGM>::Awake();
    if (instance() != this) return;  // a duplicate, removing itself
    indexRound = 0;
    indexItem = 0;
    for (int t = 0; t < UnitTypes::Count; ++t) _dicFriendUnits[static_cast<UnitTypes::Type>(t)] = 1;
}

void SurvivalGM::OnDestroy() {
    bool wasInstance = instance() == this;
    Singleton<SurvivalGM>::OnDestroy();
    // A removed duplicate leaves the running survival battle's flag alone.
    if (wasInstance) isSurvivalMode = false;
}

void SurvivalGM::SetStartLevelEnemy(int level) {
    for (int t = 0; t < UnitTypes::Count; ++t) _dicEnemyUnits[static_cast<UnitTypes::Type>(t)] = level;
}

void SurvivalGM::AddLevelUnit(bool isFriendTeam, UnitTypes::Type type, int level) {
    auto& table = isFriendTeam ? _dicFriendUnits : _dicEnemyUnits;
    auto [it, added] = table.try_emplace(type, 1);
    it->second += level;
}

int SurvivalGM::GetLevelUnit(bool isFriendTeam, UnitTypes::Type type) {
    if (isFriendTeam) return _dicFriendUnits.try_emplace(type, 1).first->second;
    auto it = _dicEnemyUnits.find(type);
    return it == _dicEnemyUnits.end() ? 1 : it->second;
}

void SurvivalGM::ResetForTests() {
    Singleton<SurvivalGM>::ResetForTests();
    isSurvivalMode = false;
    onLoadLevel.Clear();
}

void RegisterSurvivalComponents(platform::ComponentRegistry& registry) { registry.Register<SurvivalGM>("SurvivalGM"); }
