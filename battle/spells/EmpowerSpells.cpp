/*
 * Starts the army-wide empowering spells and decides when a computer commander casts them. The
 * bonuses are plain fields that nothing here applies; Start only sets the clock through Spell,
 * plays sounds and, for VezuzidaMadness, grants spear throws. The two fighting spells share
 * FrontIsEngaged as their casting rule.
 */
#include "battle/spells/EmpowerSpells.h"

#include "battle/Team.h"
#include "battle/Unit.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "battle/Ai.h"

namespace {

// The rage rules: the army attacks, has a living soldier of the kind, and its most forward
// unit is closing on a target (less than 10 away in x).
bool FrontIsEngaged(Team* team, UnitTypes::Type kind) {
    if (!team || team->stance != Team::Stance::ATTACK || team->NumberOfUnitsOfType(kind) <= 0) return false;
    // The front unit may be of a different kind from the one counted above; it only shows that the
    // army has reached the fight.
    Unit* front = team->mostForwardUnit.get();
    if (!front || !front->ai) return false;
    Unit* target = front->ai->target.get();
    if (!target) return false;
    return platform::Mathf::Abs(front->transform()->position().x - target->transform()->position().x) < 10.0f;
}

}  // namespace

void MinerGoldRush::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("miningSpeedIncrease", miningSpeedIncrease);
    v.Visit("miningBagCapacityIncrease", miningBagCapacityIncrease);
}

void MinerGoldRush::Start() {
    Spell::Start();
    PlaySound("MinerGoldRush", CameraPosition(), 0.7f, false, 1, "UI");
}

bool MinerGoldRush::AiShouldCast(Team* team) {
    // Gold rush needs miners who can work, so a garrisoned army does not qualify.
    return team && team->stance != Team::Stance::GARRISON && team->NumberOfUnitsOfType(UnitTypes::MINER) > 0;
}

void ZeduvuduriRage::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("zeduvuduriDamageIncrease", zeduvuduriDamageIncrease);
    v.Visit("zeduvuduriAttackSpeedIncrease", zeduvuduriAttackSpeedIncrease);
}

void ZeduvuduriRage::Start() {
    // Sets castTime, from which the remaining life is counted, so it has to run even when the army
    // is gone and the rest is skipped.
    Spell::Start();
    Team* army = LiveTeam();
    if (!army) return;
    // One sound per matching soldier, played at its own position and only if on screen. Entries
    // whose unit no longer exists are skipped.
    for (const platform::Ref<Unit>& ref : army->units) {
        Unit* u = ref.get();
        if (u && (u->type == UnitTypes::ZEDUVUDURI || u->type == UnitTypes::ZEDUVUDURI_GENERAL))
            PlaySound("Rage", u->transform()->position(), 0.7f, true, 10, "DEFAULT");
    }
}

bool ZeduvuduriRage::AiShouldCast(Team* team) { return FrontIsEngaged(team, UnitTypes::ZEDUVUDURI); }

void VezuzidaMadness::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("vezuzidaDamageIncrease", vezuzidaDamageIncrease);
    v.Visit("vezuzidaAttackSpeedIncrease", vezuzidaAttackSpeedIncrease);
}

void VezuzidaMadness::Start() {
    Spell::Start();
    PlaySound("VezuzidaMadness", CameraPosition(), 1.0f, true, 1, "UI");
    Team* army = LiveTeam();
    if (!army) return;
    for (const platform::Ref<Unit>& ref : army->units) {
        Unit* u = ref.get();
        if (!u || u->type != UnitTypes::VEZUZIDA) continue;
        PlaySound("Rage", u->transform()->position(), 0.5f, true, 10, "DEFAULT");
        // Granted once, to the spearmen present at this moment; units that join while the spell
        // runs get no throw from it.
        EnableSpearThrow(u);
    }
}

bool VezuzidaMadness::AiShouldCast(Team* team) { return FrontIsEngaged(team, UnitTypes::VEZUZIDA); }

void VezuzidaMadness::EnableSpearThrow(Unit* spearman) {
    // A spearman without an Ai is passed over.
    if (Ai* ai = spearman->ai.get()) ai->EnableASingleSpearThrow();
}
