#pragma once
// SurvivalGM: the survival battle's manager (scene "Survival"). It keeps the survival unit
// levels of both sides, which the soldiers read when they are initialised and again whenever
// onLoadLevel is raised, and the mode flag the soldiers and the battle HUD read.
#include <map>
#include <string_view>

#include "core/UnitType.h"
#include "core/Singleton.h"
#include "platform/event/Event.h"

namespace platform {
class ComponentRegistry;
}

class SurvivalGM : public Singleton<SurvivalGM> {
public:
    static constexpr std::string_view cfSurvivalTimeItemAds = "cfSurvivalTimeItemAds";

    // True from the manager's creation until its destruction.
    static inline bool isSurvivalMode = false;
    // Raised when the survival unit levels change; survival units subscribe while active.
    static inline platform::Event<> onLoadLevel;

    int indexRound = 0;
    int indexItem = 0;

    // Every kind's enemy level = level (the entry's start level).
    void SetStartLevelEnemy(int level);
    // Adds `level` to the side's level of the kind.
    void AddLevelUnit(bool isFriendTeam, UnitTypes::Type type, int level);
    // The side's level of the kind; a kind missing from the player's table is added at 1 first,
    // one missing from the enemy's reads 1.
    int GetLevelUnit(bool isFriendTeam, UnitTypes::Type type);

    static void ResetForTests();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::map<UnitTypes::Type, int> _dicFriendUnits;
    std::map<UnitTypes::Type, int> _dicEnemyUnits;
};

void RegisterSurvivalComponents(platform::ComponentRegistry& registry);
