#include "modes/online/OnlineModeComponents.h"

#include "modes/online/BattleGameUI.h"
#include "modes/online/EventKit.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"

void RegisterOnlineModeComponents(platform::ComponentRegistry& registry) {
    RegisterUnitDataCacheComponents(registry);
    RegisterSurvivalComponents(registry);
    RegisterBattleGameUIComponents(registry);
    RegisterEventKitComponents(registry);
}
