#pragma once
// The battle items' spell classes, each serving one item (the template's `item` decides):
//   MINER_GOLD_RUSH MinerGoldRush, ZEDUVUDURI_RAGE ZeduvuduriRage, VEZUZIDA_MADNESS
//   VezuzidaMadness (EmpowerSpells.h); PELTHAR_RAIN ArrowVolley; STATUE_TURRET TurretPower;
//   SPAWN_OLMIRA SpawnOlmira, GOLDEN_VEZUZIDA SummonGoldenVezuzida, THE_ELITE SummonElite,
//   THE_ANCIENT_GIANT SummonGiant, THANOS_GIANT SummonThanos, ZOMBIE_TANK_SUMMON
//   SummonZombieTank, ZOMBIE_RIDER SummonZombieRider (SummonSpells.h).
// Their templates are "Spells/<Class>" under assets/Resources.

namespace platform {
class ComponentRegistry;
}

// Registers Spell and every spell class by its name.
void RegisterSpellComponents(platform::ComponentRegistry& registry);
