/*
 * Passes the caller's registry to the register functions of seven online features in turn, so a
 * single call covers them. A further feature needs its own line here to be part of that call.
 */
#include "modes/online/OnlineModeComponents.h"

#include "modes/online/AudioController.h"
#include "modes/online/BattleGameUI.h"
#include "modes/online/BattleProfileUI.h"
#include "modes/online/EventKit.h"
#include "modes/online/RankCollection.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"

void RegisterOnlineModeComponents(platform::ComponentRegistry& registry) {
    RegisterUnitDataCacheComponents(registry);
    RegisterSurvivalComponents(registry);
    RegisterBattleGameUIComponents(registry);
    RegisterEventKitComponents(registry);
    RegisterRankCollectionComponents(registry);
    RegisterBattleProfileComponents(registry);
    RegisterAudioControllerComponents(registry);
}
