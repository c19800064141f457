// Strikes, damage and its factors, status effects over time, and a pooled unit's clean restart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/units/UnitTestSupport.h"
#include "battle/Barricade.h"
#include "battle/Statue.h"

namespace {

using testing_support::UnitTest;
using Type = Unit::Type;
using DT = Unit::DAMAGE_TYPE;

// Hands units their physics steps the way their army does.
class CombatStepper : public platform::Component {
public:
    // Asks for the physics step alone, the one that reaches DoFixedUpdate. Nothing here calls a
    // unit's DoUpdate.
    CombatStepper() { UseSteps(platform::kStepFixedUpdate); }
    std::vector<platform::Ref<Unit>> units;

protected:
    void FixedUpdate() override {
        for (auto& r : units)
            if (Unit* u = r.get()) u->DoFixedUpdate();
    }
};

class UnitCombatTest : public UnitTest {
public:
    // Turns game seconds into frames at 60 per second. The cast truncates, so 0.5 is added first
    // to round to the nearest frame: 1.1 s gives 66.5 and so 66 frames.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

protected:
    void SetUp() override {
        MakeBattle();
        RecordSounds();
    }
    // A soldier on a side, facing right, at x.
    Unit* Soldier(Team* side, float x) {
        Unit* u = Spawn("Units/Zeduvuduri", {x, -3.5f, 0.0f});
        u->Init(side);
        // Set after Init so that soldiers of both sides end up facing right. The damage cases rely
        // on it: a blow direction of 1 then means a blow in the back.
        u->directionFacing = 1.0f;
        return u;
    }
    // Loops the first block animation on track 1, which is how the damage cases put a unit into
    // its blocking state. The unit needs at least one block animation, as at(0) throws on an empty
    // list.
    void RaiseShield(Unit* u) { u->skeletonAnimation->state()->SetAnimation(1, u->blockAnimations.at(0), true); }
    // Each call makes a new stepper that stays in the scene, so call it once per unit: a second
    // one would step the same unit twice per physics step.
    CombatStepper* Stepper(Unit* u) {
        auto* s = platform::GameObject::Create("Stepper")->AddComponent<CombatStepper>();
        s->units.emplace_back(u);
        return s;
    }
};

// ---------------------------------------------------------------- the damage formula

struct DamageCase {
    const char* name;
    bool targetFriendly;
    bool blocking;
    bool fromBehind;        // the blow travels the way the target faces
    // Multiplies the loss of a friendly target and leaves an enemy's alone: 40 x 2 = 80.
    float difficultyDamage;  // Game::difficultyModifers.damage
    // Divides the loss of an enemy target and leaves a friendly one's alone: 40 / 2 = 20.
    float difficultyHealth;  // Game::difficultyModifers.health
    float targetHealthMutliplier;
    float inflictorDamageMultiplier;
    bool inflictorSteered;  // the inflictor is its team's steered unit
    float amount;
    float expectedLoss;
};

TEST_F(UnitCombatTest, DamageAppliesBlockBackDifficultyAndMultipliersInOrder) {
    // The two rows named after a modifier set both difficulty values to 2. Applying both to one
    // target would cancel out to 40, so the expected 80 and 20 show that each side gets just its
    // own.
    const DamageCase cases[] = {
        {"plain front hit", true, false, false, 1, 1, 1, 1, false, 40, 40},
        // 100 x 1.5 x 0.3 x 2
        {"blocked in the back, friendly, hard", true, true, true, 1.5f, 1.5f, 1, 1, false, 100, 90},
        // 100 x 0.3 x 2 = 60 shown, / 2 / 1.5 taken
        {"blocked in the back, enemy x2 health, hard", false, true, true, 1.5f, 1.5f, 2, 1, false, 100, 20},
        {"friendly takes the damage modifier", true, false, false, 2, 2, 1, 1, false, 40, 80},
        {"enemy divides by the health modifier", false, false, false, 2, 2, 1, 1, false, 40, 20},
        {"inflictor's damage multiplier", true, false, false, 1, 1, 1, 1.5f, false, 40, 60},
        {"steered inflictor doubles", false, false, false, 1, 1, 1, 1, true, 40, 80},
        {"from behind doubles", true, false, true, 1, 1, 1, 1, false, 40, 80},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        game->difficultyModifers.damage = c.difficultyDamage;
        game->difficultyModifers.health = c.difficultyHealth;
        Team* side = c.targetFriendly ? friendly() : enemy();
        Team* other = c.targetFriendly ? enemy() : friendly();
        Unit* target = Soldier(side, 0.0f);
        // The inflictor stands behind the right-facing target in every row, even for the front
        // hits. What makes a blow one from behind is the direction passed to Damage, not where the
        // inflictor stands.
        Unit* inflictor = Soldier(other, -1.0f);
        target->healthMutliplier = c.targetHealthMutliplier;
        inflictor->damageMultiplier = c.inflictorDamageMultiplier;
        if (c.blocking) RaiseShield(target);
        // The steered factor depends on the inflictor's own team, so the selection goes there.
        // Null keeps the factor out of the other rows.
        other->SetUnitSelected(c.inflictorSteered ? inflictor : nullptr);
        const float before = target->health;

        target->Damage(c.amount, c.fromBehind ? 1.0f : -1.0f, inflictor, false, true, DT::NORMAL);

        EXPECT_NEAR(before - target->health, c.expectedLoss, 1e-3f);
        EXPECT_TRUE(target->IsBeingDamaged());
        // The next row may swap the sides, and its own selection call would then leave this team's
        // steered unit in place.
        other->SetUnitSelected(nullptr);
    }
}

TEST_F(UnitCombatTest, StructuresWithoutTeamOrSkinTakeHitsAndBreak) {
    Unit* attacker = Soldier(friendly(), 0.0f);
    friendly()->SetUnitSelected(attacker);  // a steered attacker: a barricade never takes that factor
    auto* barricade = Spawn<Barricade>("Units/Barricade", {1.5f, -3.5f, 0.0f});
    barricade->Init(nullptr);
    EXPECT_EQ(barricade->directionFacing, -1.0f);  // faces the attackers: no blow in its back
    game->barricades.emplace_back(barricade);
    auto* statue = Spawn<Statue>("Statues/Statue", {-5.0f, -3.5f, 0.0f});
    statue->Init(nullptr);
    statue->currentSkin = nullptr;  // as before the level hands it to an army

    const float barricadeHealth = barricade->health;
    // The attacker is steered, which would double the blow against a soldier, yet the barricade
    // loses exactly 30.
    EXPECT_EQ(attacker->HitWithDamage(30.0f), barricade);
    EXPECT_NEAR(barricadeHealth - barricade->health, 30.0f, 1e-3f);

    // A statue is never hit "from behind".
    const float statueHealth = statue->health;
    // The direction equals the statue's facing, which would double the damage to a soldier. Here
    // the steered factor is the one that counts, unlike for the barricade.
    statue->Damage(30.0f, statue->directionFacing, attacker, false, true, DT::NORMAL);
    EXPECT_NEAR(statueHealth - statue->health, 30.0f * attacker->userControlledDamageMultiplier, 1e-3f);
    // Damage over time may come with no inflictor and no direction, so a null inflictor has to be
    // accepted.
    statue->Damage(30.0f, 0.0f, nullptr, false, false, DT::POISON);

    barricade->Damage(1e6f, 1.0f, attacker, false, true, DT::NORMAL);
    statue->Damage(1e6f, 1.0f, attacker, true, true, DT::NORMAL);
    EXPECT_TRUE(barricade->IsDead());
    EXPECT_TRUE(statue->IsDead());
    EXPECT_TRUE(game->barricades.empty());
    const float dead = statue->health;
    statue->Damage(10.0f, 1.0f, attacker, false, true, DT::NORMAL);  // the dead ignore damage
    EXPECT_EQ(statue->health, dead);
    Frames(2);
    friendly()->SetUnitSelected(nullptr);
}

// ---------------------------------------------------------------- strikes

TEST_F(UnitCombatTest, ASwingHitsTheNearestEnemyAheadOnceAndKills) {
    Unit* attacker = Soldier(friendly(), 0.0f);
    // Positions are fractions of this reach, so the layout holds whatever the soldier's attack
    // range is.
    const float reach = 1.5f * attacker->attackRange * attacker->attackRangeMultiplier;
    // Closer than the near enemy (0.3 against 0.5 of the reach) but on the wrong side, so a choice
    // by distance alone would pick it.
    Unit* behind = Soldier(enemy(), -0.3f * reach);
    Unit* far = Soldier(enemy(), 0.9f * reach);
    Unit* near = Soldier(enemy(), 0.5f * reach);
    Unit* outOfReach = Soldier(enemy(), 1.05f * reach);
    for (Unit* u : {behind, far, near, outOfReach}) {
        u->directionFacing = -1.0f;  // facing the attacker: no blow in the back
        // The far unit enters the list before the near one, so taking the first enemy in reach
        // would give the wrong answer.
        enemy()->units.emplace_back(u);
    }

    EXPECT_EQ(attacker->FindTargetHit(), near);
    attacker->ai->target = far;
    EXPECT_EQ(attacker->FindTargetHit(), far);  // the aimed-at unit wins when in reach
    // At 1.05 of the reach the aimed-at unit can't be hit, and the choice falls back to the
    // nearest. This aim stays set, so the swings below land on the near unit.
    attacker->ai->target = outOfReach;
    EXPECT_EQ(attacker->FindTargetHit(), near);

    const float before = near->health;
    // Clearing the flag starts a new swing. The first Hit uses the swing up, so two calls cost the
    // target one attackDamage.
    attacker->hasHit = false;
    attacker->Hit();
    attacker->Hit();  // a second "Hit" event of the same swing
    EXPECT_NEAR(before - near->health, attacker->attackDamage, 1e-3f);

    near->health = 1.0f;
    attacker->hasHit = false;
    attacker->Hit();
    EXPECT_TRUE(near->IsDead());
    EXPECT_FALSE(near->enabled());
    EXPECT_EQ(attacker->FindTargetHit(), far);  // the dead left their army
}

// ---------------------------------------------------------------- status effects over time

struct StatusCase {
    const char* name;
    // Also receives the test, so that a case can let time pass between two effects.
    std::function<void(Unit*, UnitCombatTest*)> apply;
    // Counted from before apply runs, including any time apply itself spends.
    float seconds;
    float expectedLoss;
};

TEST_F(UnitCombatTest, StatusEffectsTickByTheirClocks) {
    const StatusCase cases[] = {
        // 32 at about 0, 4 and 8 s; none at 10 s
        {"burn", [](Unit* u, UnitCombatTest*) { u->Burn(); }, 12.0f, 96.0f},
        // a second burn at 6 s runs to 16 s: 0, 4, 8, 12
        {"burn renewed at 6 s",
         [](Unit* u, UnitCombatTest* t) {
             u->Burn();
             t->Seconds(6.0f);
             u->Burn();
         },
         14.0f, 128.0f},
        // 7 every 2 s (the first tick once 2 s have passed since the last one)
        {"poison", [](Unit* u, UnitCombatTest*) { u->Poison(7); }, 5.0f, 14.0f},
        {"poison cured", [](Unit* u, UnitCombatTest*) { u->Poison(7); u->Heal(1, true, false); }, 5.0f, 0.0f},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        Unit* u = Soldier(friendly(), 0.0f);
        // Leaves room for the largest loss, 128, without a death. Starting at full health also
        // means the curing Heal(1) has nothing to restore, so that case expects a loss of exactly
        // 0.
        u->maxHealth = u->health = 1000.0f;
        Stepper(u);
        // Starts the poison clock now, so ticks fall at about 2 and 4 s, 14 in all. An old stamp
        // would let one more tick land at once.
        u->lastPoisonTime = platform::Time::time();
        const float start = platform::Time::time();
        const float before = u->health;
        c.apply(u, this);
        // Waits for what is left of the case: the renewed burn has already used 6 of its 14 s, so
        // 8 remain.
        Seconds(c.seconds - (platform::Time::time() - start));
        EXPECT_NEAR(before - u->health, c.expectedLoss, 1e-3f);
    }
}

TEST_F(UnitCombatTest, SlowFreezeAndStunEndByThemselves) {
    Unit* u = Soldier(friendly(), 0.0f);
    Stepper(u);
    platform::SkeletonAnimation* sa = u->skeletonAnimation.get();

    u->Slow();
    // The slow is sampled at 0.5 s and again at 1.1 s, so it has to end between the two. The
    // freeze is bracketed the same way by 1.0 and 1.4 s.
    Seconds(0.5f);
    EXPECT_TRUE(u->IsSlowed());
    EXPECT_FLOAT_EQ(sa->timeScale, 0.75f);
    Seconds(0.6f);
    EXPECT_FALSE(u->IsSlowed());
    EXPECT_FLOAT_EQ(sa->timeScale, 1.0f);

    u->Freeze();
    Seconds(1.0f);
    EXPECT_TRUE(u->IsFrozen());
    EXPECT_LT(sa->timeScale, 0.1f);
    Seconds(0.4f);
    EXPECT_FALSE(u->IsFrozen());
    EXPECT_FLOAT_EQ(sa->timeScale, 1.0f);

    u->Stun(2.0f, false, false);
    const float till = u->timeStunnedTill;
    Seconds(1.0f);
    u->Stun(5.0f, true, false);  // never extends a running stun
    EXPECT_EQ(u->timeStunnedTill, till);
    EXPECT_FALSE(u->CanAttack());
    // 2.1 s after the first stun. Had the second one extended it, the unit would still be stunned
    // until about 6 s.
    Seconds(1.1f);
    EXPECT_FALSE(u->IsStunned());
}

// ---------------------------------------------------------------- pooled reuse

TEST_F(UnitCombatTest, APooledUnitReusedAfterStatusEffectsStartsClean) {
    const std::pair<const char*, std::function<void(Unit*)>> effects[] = {
        {"burnt", [](Unit* u) { u->Burn(); }},
        {"slowed", [](Unit* u) { u->Slow(); }},
        {"frozen", [](Unit* u) { u->Freeze(); }},
        {"poisoned", [](Unit* u) { u->Poison(9); }},
        {"stunned", [](Unit* u) { u->Stun(5.0f, false, true); }},
    };
    for (const auto& [name, apply] : effects) {
        SCOPED_TRACE(name);
        Unit* u = Soldier(friendly(), 0.0f);
        Stepper(u);
        apply(u);
        // Short enough that each effect is still running when the unit is removed.
        Seconds(0.3f);
        // Plays the pool's round trip by hand on the same object: remove, reactivate, then Init,
        // which has to clear what the last life left behind.
        u->Remove();
        u->gameObject()->SetActive(true);
        u->Init(friendly());

        EXPECT_FALSE(u->IsBurnt());
        EXPECT_FALSE(u->IsSlowed());
        EXPECT_FALSE(u->IsFrozen());
        EXPECT_FALSE(u->IsPoisoned());
        EXPECT_FALSE(u->IsStunned());
        EXPECT_FLOAT_EQ(u->skeletonAnimation->timeScale, 1.0f);
        // Long enough for a leftover burn (every 4 s) or poison (every 2 s) to tick and show up as
        // lost health. The burnt unit must also have regained the 32 lost at its first tick.
        Seconds(5.0f);
        EXPECT_FLOAT_EQ(u->health, u->maxHealth);
        EXPECT_FLOAT_EQ(u->skeletonAnimation->timeScale, 1.0f);
    }
}

}  // namespace
