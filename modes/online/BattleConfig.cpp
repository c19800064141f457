/*
 * Answers each mode question by asking CurrentLevel for the game type on every call, so nothing is
 * cached between levels.
 */
#include "modes/online/BattleConfig.h"

#include <optional>

#include "core/GameType.h"
#include "modes/online/SurvivalGM.h"

namespace {

std::optional<GAME_TYPE> LoadedGameType() { return CurrentLevel::GameType(); }

}  // namespace

bool BattleConfig::IsBattleGameType() {
    auto type = LoadedGameType();
    return type && (*type == GAME_TYPE::BATTLE || *type == GAME_TYPE::SHADOW_TOWER ||
                    *type == GAME_TYPE::SURVIVAL);
}

// An empty optional never equals a value, so this is false without a separate check when no level
// is loaded.
bool BattleConfig::IsBattleMode() { return LoadedGameType() == GAME_TYPE::BATTLE; }

bool BattleConfig::IsShadowTowerMode() { return LoadedGameType() == GAME_TYPE::SHADOW_TOWER; }

bool BattleConfig::IsShowSummonInBattle() {
    return LoadedGameType() == GAME_TYPE::SHADOW_TOWER || SurvivalGM::isSurvivalMode;
}
