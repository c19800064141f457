#pragma once
// Barricade: an obstacle the enemy may have between the statues, which attackers must break.
// It belongs to neither army (Init(null)): it has no team and no skin, it is in no unit list
// but Game::barricades, its Ai does nothing, and poison, burn, slow and freeze do not touch it.
#include "battle/Unit.h"
#include "platform/render/Render.h"
#include "battle/Ai.h"

class BarricadeAi : public Ai {
public:
    using Ai::Ai;
    void Update() override {}
};

class Barricade : public Unit {
public:
    platform::ObjectLink<platform::Renderer> renderer;  // its picture
    static constexpr int kRubbleBursts = 50;  // stone chip bursts when it breaks

    std::string TypeName() const override { return "Barricade"; }
    void VisitFields(platform::FieldVisitor& v) override;

    void Init(Team* team) override;
    void CreateHealthBar() override;
    void DoFixedUpdate() override {}
    void Poison(int) override {}
    // The bar stays hidden until the first damage, then eases toward the health ratio.
    void DoUpdate() override;
    void Freeze() override {}
    void Slow() override {}
    void Burn() override {}
    // Leaves Game::barricades and play, in a shower of stone chips.
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;
};
