/*
 * Passes one registry to the registrars of the backend, the opponent board and the battle level in
 * turn.
 */
#include "frontend/pvp/PvPScenes.h"

#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
#include "frontend/pvp/BattlePvP.h"
#include "platform/resources/Registry.h"

void RegisterPvPComponents(platform::ComponentRegistry& registry) {
    RegisterBattleBackendComponents(registry);
    RegisterBattleBoardComponents(registry);
    RegisterBattlePvPComponents(registry);
}
