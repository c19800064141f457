/*
 * Enters the four projectile components in the registry, each under the same name its TypeName
 * returns, so renaming one means changing both places.
 */
#include "battle/projectiles/Projectiles.h"

#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/ArrowEffect.h"
#include "battle/projectiles/LazerBeam.h"
#include "battle/projectiles/LightningProjectile.h"
#include "platform/resources/Registry.h"

void RegisterProjectileComponents(platform::ComponentRegistry& registry) {
    registry.Register<Arrow>("Arrow");
    registry.Register<ArrowEffect>("ArrowEffect");
    registry.Register<LightningProjectile>("LightningProjectile");
    registry.Register<LazerBeam>("LazerBeam");
}
