/*
 * Ties each spell class to the name under which the component registry knows it. The names equal
 * the classes' TypeName results, so a renamed class needs both changed.
 */
#include "battle/spells/Spells.h"

#include "battle/spells/ArrowVolley.h"
#include "battle/spells/EmpowerSpells.h"
#include "battle/spells/SummonSpells.h"
#include "battle/spells/TurretPower.h"
#include "platform/resources/Registry.h"

void RegisterSpellComponents(platform::ComponentRegistry& registry) {
    registry.Register<Spell>("Spell");
    registry.Register<MinerGoldRush>("MinerGoldRush");
    registry.Register<ZeduvuduriRage>("ZeduvuduriRage");
    registry.Register<VezuzidaMadness>("VezuzidaMadness");
    registry.Register<ArrowVolley>("ArrowVolley");
    registry.Register<TurretPower>("TurretPower");
    // SummonSpell, the base of these summons, is not registered: its Kinds is pure virtual, so no
    // object of it can be made.
    registry.Register<SpawnOlmira>("SpawnOlmira");
    registry.Register<SummonElite>("SummonElite");
    registry.Register<SummonGoldenVezuzida>("SummonGoldenVezuzida");
    registry.Register<SummonGiant>("SummonGiant");
    registry.Register<SummonThanos>("SummonThanos");
    registry.Register<SummonZombieRider>("SummonZombieRider");
    registry.Register<SummonZombieTank>("SummonZombieTank");
}
