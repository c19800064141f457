#pragma once
// The battle's projectiles: Arrow (with the ArrowEffect of its flame trail),
// LightningProjectile and LazerBeam.

namespace platform {
class ComponentRegistry;
}

// Registers Arrow, ArrowEffect, LightningProjectile and LazerBeam by those names.
void RegisterProjectileComponents(platform::ComponentRegistry& registry);
