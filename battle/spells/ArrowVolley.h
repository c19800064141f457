#pragma once
// ArrowVolley: arrow rain. After the first 12 % of its life, each physics step may drop one
// pooled "VolleyArrow" from the sky over the stretch between the two walls, some of them
// flaming.
#include "battle/spells/Spell.h"

class ArrowVolley : public Spell {
public:
    static constexpr float SPAWN_BELOW_RATIO = 0.88f;  // arrows fall while the remaining ratio is below
    static constexpr float ENEMY_DAMAGE_FACTOR = 0.6f;
    static constexpr float SPAWN_HEIGHT = 10.0f;       // world y the arrows start at
    static constexpr float SPAWN_BACK_OFFSET = 40.0f;  // how far behind the walls they start (x)

    float damage = 10.0f;
    float arrowSpawnChancePerFixedUpdate = 0.1f;
    float arrowEffectChance = 0.33f;

    ArrowVolley() { UseSteps(platform::kStepFixedUpdate); }
    std::string TypeName() const override { return "ArrowVolley"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void Start() override;
    bool AiShouldCast(Team* team) override;

    // One arrow of the rain (the draws of its chances done by the caller).
    void SpawnArrow();

protected:
    void FixedUpdate() override;
};
