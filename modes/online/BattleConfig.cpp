#include "modes/online/BattleConfig.h"

#include <optional>

#include "battle/Level.h"
#include "modes/online/SurvivalGM.h"

namespace {

std::optional<Level::GAME_TYPE> LoadedGameType() {
    Level* level = Level::instance();
    if (!level) return std::nullopt;
    return level->GetGameType();
}

}  // namespace

bool BattleConfig::IsBattleGameType() {
    auto type = LoadedGameType();
    return type && (*type == Level::GAME_TYPE::BATTLE || *type == Level::GAME_TYPE::SHADOW_TOWER ||
                    *type == Level::GAME_TYPE::SURVIVAL);
}

bool BattleConfig::IsBattleMode() { return LoadedGameType() == Level::GAME_TYPE::BATTLE; }

bool BattleConfig::IsShadowTowerMode() { return LoadedGameType() == Level::GAME_TYPE::SHADOW_TOWER; }

bool BattleConfig::IsShowSummonInBattle() {
    return LoadedGameType() == Level::GAME_TYPE::SHADOW_TOWER || SurvivalGM::isSurvivalMode;
}
