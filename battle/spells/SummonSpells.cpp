/*
 * Starts a summon: plays its sound, if any, then builds the listed soldiers while the army's
 * battle still exists.
 */
#include "battle/spells/SummonSpells.h"

#include "battle/Team.h"

void SummonSpell::Start() {
    Spell::Start();
    const char* sound = StartSound();
    if (*sound) PlaySound(sound, CameraPosition(), 1.0f, false, 1, "UI");
    Team* army = LiveTeam();
    if (!army) return;
    for (const auto& [kind, count] : Kinds())
        for (int i = 0; i < count; ++i) army->BuildUnit(kind, true, false, -1);
}
