#include "battle/spells/EmpowerSpells.h"

#include "platform/json/Fields.h"

// The start sounds, per-unit effects and commander rules are filled in with the spell set.

void MinerGoldRush::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("miningSpeedIncrease", miningSpeedIncrease);
    v.Visit("miningBagCapacityIncrease", miningBagCapacityIncrease);
}
void MinerGoldRush::Start() { Spell::Start(); }
bool MinerGoldRush::AiShouldCast(Team* team) { return Spell::AiShouldCast(team); }

void ZeduvuduriRage::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("zeduvuduriDamageIncrease", zeduvuduriDamageIncrease);
    v.Visit("zeduvuduriAttackSpeedIncrease", zeduvuduriAttackSpeedIncrease);
}
void ZeduvuduriRage::Start() { Spell::Start(); }
bool ZeduvuduriRage::AiShouldCast(Team* team) { return Spell::AiShouldCast(team); }

void VezuzidaMadness::VisitFields(platform::FieldVisitor& v) {
    Spell::VisitFields(v);
    v.Visit("vezuzidaDamageIncrease", vezuzidaDamageIncrease);
    v.Visit("vezuzidaAttackSpeedIncrease", vezuzidaAttackSpeedIncrease);
}
void VezuzidaMadness::Start() { Spell::Start(); }
bool VezuzidaMadness::AiShouldCast(Team* team) { return Spell::AiShouldCast(team); }
