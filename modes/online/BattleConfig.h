#pragma once
// The army-battle rules by the loaded level's game type; each predicate is false when no level
// is loaded.
struct BattleConfig {
    // BATTLE, SHADOW_TOWER or SURVIVAL: stats from the unit catalogue, 1 s builds, no day scaling.
    static bool IsBattleGameType();
    // BATTLE.
    static bool IsBattleMode();
    // SHADOW_TOWER.
    static bool IsShadowTowerMode();
    // SHADOW_TOWER, or whenever the survival mode is running.
    static bool IsShowSummonInBattle();
};
