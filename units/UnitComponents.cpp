#include "units/UnitComponents.h"

#include "battle/HealthBar.h"
#include "battle/Unit.h"
#include "units/Barricade.h"
#include "units/Mine.h"
#include "units/Statue.h"

void RegisterUnitComponents(platform::ComponentRegistry& registry) {
    registry.Register<Unit>("Unit");
    registry.Register<HealthBar>("HealthBar");
    registry.Register<Statue>("Statue");
    registry.Register<Barricade>("Barricade");
    registry.Register<Mine>("Mine");
}
