#include "modes/online/BattleConfig.h"

#include <optional>

#include "battle/Level.h"
#include "modes/online/SurvivalGM.h"

namespace {

std::optional<game::Level::GAME_TYPE> LoadedGameType() {
    game::Level* level = game::Level::instance();
    if (!level) return std::nullopt;
    return level->GetGameType();
}

}  // namespace

bool BattleConfig::IsBattleGameType() {
    auto type = LoadedGameType();
    return type && (*type == game::Level::GAME_TYPE::BATTLE || *type == game::Level::GAME_TYPE::SHADOW_TOWER ||
                    *type == game::Level::GAME_TYPE::SURVIVAL);
}

bool BattleConfig::IsBattleMode() { return LoadedGameType() == game::Level::GAME_TYPE::BATTLE; }

bool BattleConfig::IsShadowTowerMode() { return LoadedGameType() == game::Level::GAME_TYPE::SHADOW_TOWER; }

bool BattleConfig::IsShowSummonInBattle() {
    return LoadedGameType() == game::Level::GAME_TYPE::SHADOW_TOWER || SurvivalGM::isSurvivalMode;
}
