#pragma once
// The spells that only mark their army while they run; the soldiers read their numbers.
#include "battle/spells/Spell.h"

class Unit;

// Miners swing faster and carry more.
class MinerGoldRush : public Spell {
public:
    float miningSpeedIncrease = 1.0f;
    float miningBagCapacityIncrease = 1.0f;

    std::string TypeName() const override { return "MinerGoldRush"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    bool AiShouldCast(Team* team) override;
};

// Swordsmen hit harder and faster.
class ZeduvuduriRage : public Spell {
public:
    float zeduvuduriDamageIncrease = 1.2f;
    float zeduvuduriAttackSpeedIncrease = 1.5f;

    std::string TypeName() const override { return "ZeduvuduriRage"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    bool AiShouldCast(Team* team) override;
};

// Spearmen hit harder and faster, and each may throw its spear once.
class VezuzidaMadness : public Spell {
public:
    float vezuzidaDamageIncrease = 1.2f;
    float vezuzidaAttackSpeedIncrease = 1.5f;

    std::string TypeName() const override { return "VezuzidaMadness"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    bool AiShouldCast(Team* team) override;

private:
    // One spear throw for the spearman (its Ai decides when).
    static void EnableSpearThrow(Unit* spearman);
};
