/*
 * Ties the names used in templates to the C++ classes of the battle's units, so that a template
 * can be turned into live components. It also hands Team the means to build its wall archers,
 * which are created by that factory and not registered here.
 */
#include "units/UnitComponents.h"

#include "battle/HealthBar.h"
#include "battle/Unit.h"
#include "units/Archer.h"
#include "battle/Barricade.h"
#include "units/Giant.h"
#include "units/Minion.h"
#include "units/Olmira.h"
#include "units/Vorakel.h"
#include "units/Zeus.h"
#include "units/MainStatue.h"
#include "battle/Mine.h"
#include "units/Miner.h"
#include "battle/Statue.h"
#include "battle/Team.h"
#include "units/CastleArcher.h"
#include "units/Vezuzida.h"
#include "units/Zeduvuduri.h"
#include "units/Zombie.h"
#include "units/ZombieConversionChannel.h"

void RegisterUnitComponents(platform::ComponentRegistry& registry) {
    // Team holds only the TeamWallArchers interface; the returned unique_ptr passes ownership to
    // the caller.
    Team::makeCastleArchers = [](Team* team) -> std::unique_ptr<TeamWallArchers> { return std::make_unique<CastleArchers>(team); };
    // Each string must match the name in the templates exactly, so renaming a class must leave its
    // string alone.
    registry.Register<Unit>("Unit");
    registry.Register<HealthBar>("HealthBar");
    registry.Register<Statue>("Statue");
    registry.Register<Barricade>("Barricade");
    registry.Register<Mine>("Mine");
    registry.Register<MainStatue>("MainStatue");
    registry.Register<Miner>("Miner");
    registry.Register<Zeduvuduri>("Zeduvuduri");
    registry.Register<Vezuzida>("Vezuzida");
    registry.Register<Archer>("Archer");
    registry.Register<Giant>("Giant");
    registry.Register<GiantBoss>("GiantBoss");
    registry.Register<Vorakel>("Vorakel");
    registry.Register<Minion>("Minion");
    registry.Register<Zeus>("Zeus");
    registry.Register<Olmira>("Olmira");
    registry.Register<Zombie>("Zombie");
    registry.Register<ConversionChannel>("ConversionChannel");
}
