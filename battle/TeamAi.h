#pragma once
// The computer commander of an army: buys soldiers toward the level's build targets and
// switches the army between garrison, defend and attack from the balance of forces. A plain
// object created by the level, stepped every frame once the battle has started.
#include "core/UnitType.h"
#include "core/ShopItem.h"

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

    // The commander standing in for the player under autoplay plays the player's battle items
    // as the HUD cards do, at most one every CAST_INTERVAL seconds of game time.
    static constexpr float CAST_INTERVAL = 4.0f;
    // This commander casts the player's items: autoplay, and it commands the player's army.
    bool CastsPlayerItems() const;
    // The player's item is held, may be cast now (Spell::MayCast), is not running for the army
    // and its spell template's AiShouldCast agrees.
    static bool ShouldCastItem(ShopItem item, Team* team);
    // Casts the first item that ShouldCastItem allows, through the HUD's item bar when there is
    // one (it spends the item); the item cast, or false.
    bool CastPlayerItem();

    bool _isUseAi = true;
    float lastCastTime = -CAST_INTERVAL;
    Team* team = nullptr;
    float lastGarrisonTime = 0;
    float lastBuildUpdate = 0;

private:
    void Purchase();
    bool HasGiants() const;
    bool UnderFire() const;
    float OwnStatueHealth() const;
};
