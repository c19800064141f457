#pragma once
// Statue: each army's statue, an immobile Unit whose fall decides a standard battle and which
// pays its army a small passive income. It takes its own Init (none of the soldier set-up),
// its Ai does nothing, and poison, burn, slow and freeze do not touch it. The level sets its
// health (SetHealth) before the armies exist; the army initialises it with the team.
#include <string>

#include "battle/Unit.h"
#include "platform/render/Render.h"
#include "battle/Ai.h"

// The floating "+N" of a payment to the player's army: a pooled label (the effect named
// `effect`) put under the battle's screen-space canvas at a world point, its first text set to
// `text`. Nothing when the battle has no such effect.
void ShowGoldIncomeLabel(const std::string& effect, const platform::Vector3& at, const std::string& text);

// The statue's Ai: stands.
class StatueAi : public Ai {
public:
    using Ai::Ai;
    void Update() override {}
};

class Statue : public Unit {
public:
    platform::ObjectLink<platform::Renderer> renderer;  // the statue's picture
    float passiveIncomePerSecond = 1.0f;
    float passiveIncomeUpgradePerLevel = 1.0f;  // added per "statue_income" level
    int passiveIncomeAwardPeriod = 5;           // s between payments
    float lastPassiveIncomeTime = 0.0f;
    float statueHealthUpgradePercentagePerLevel = 1.0f;  // +100 % per "statue_health" level
    bool isPassiveIncomeEnabled = true;
    platform::ObjectLink<platform::GameObject> towerPowerAnimator;  // the turret

    std::string TypeName() const override { return "Statue"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

    // The level's statue health: maxHealth and health (the base the upgrade multiplies).
    void SetHealth(int value);

    void Init(Team* team) override;
    void CreateHealthBar() override;
    void DoFixedUpdate() override;
    void Poison(int) override {}
    void DoUpdate() override;
    void Freeze() override {}
    void Slow() override {}
    void Burn() override {}
    void Kill(bool isHeadShot, int dir, bool isSpearHeadShot) override;

protected:
    // The parts the battle reads of any unit (colliders, body), looked up once.
    void FindParts();
    // Income of one payment: (per second + per level x "statue_income") x period, floored.
    int PassiveIncome() const;
    // Where the statue's payment labels appear: the collider's centre raised by its half
    // height, 0.3 to the right, `raise` higher.
    platform::Vector3 IncomeLabelPosition(float raise) const;
};
