#pragma once
// The kind of battle a level plays, shared by the battle and the folders under it (missions,
// modes), which ask what is loaded and whether a battle runs without reaching up into it.
#include <optional>

enum class GAME_TYPE : int {
    CAMPAIGN = 0,
    TOURNAMENT = 1,
    ENDLESS_DEADS = 2,
    ENDLESS_SPARTAS = 3,
    BATTLE = 4,
    SHADOW_TOWER = 5,
    SURVIVAL = 6,
    WORLD_BOSS = 7,
    SAND_BOX = 8,
};

namespace CurrentLevel {
// The game type of the level loaded now, none outside a battle. The battle's level installs the
// source when the first one is made; until then nothing is loaded.
using GameTypeSource = std::optional<GAME_TYPE> (*)();
inline GameTypeSource gameTypeSource = nullptr;
inline std::optional<GAME_TYPE> GameType() { return gameTypeSource ? gameTypeSource() : std::nullopt; }

// A battle controller exists now. The battle installs the source when its first controller is
// made; until then no battle runs.
using BattleRunningSource = bool (*)();
inline BattleRunningSource battleRunningSource = nullptr;
inline bool IsBattleRunning() { return battleRunningSource && battleRunningSource(); }
}  // namespace CurrentLevel
