#pragma once
// The computer commander of an army: buys soldiers toward the level's build targets and
// switches the army between garrison, defend and attack from the balance of forces. A plain
// object created by the level, stepped every frame once the battle has started.
#include "battle/UnitType.h"

class Team;

class TeamAi {
public:
    // Sorts the team's buildable kinds in place by the buying priority.
    TeamAi(Team* team, bool isUseAi);

    void Update();
    bool ShouldGarrison();
    bool ShouldUnGarrison();
    bool ShouldAttack();
    bool ShouldDefend();
    // Own military population over the enemy's (1 when the enemy has none).
    float BalanceOfPowersRatio() const;
    float BalanceOfPowers() const;
    // The buying priority: the kind's place in Unit::buyOrder, unknown kinds first.
    static bool CompareUnitTypes(UnitTypes::Type a, UnitTypes::Type b);

    bool _isUseAi = true;
    Team* team = nullptr;
    float lastGarrisonTime = 0;
    float lastBuildUpdate = 0;

private:
    void Purchase();
    bool HasGiants() const;
    bool UnderFire() const;
    float OwnStatueHealth() const;
};
