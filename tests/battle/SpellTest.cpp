// Battle items as spells: their templates, life span and registration with the army, what each
// does, when the player may cast them and when a computer commander would.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/LazerBeam.h"
#include "battle/projectiles/Projectiles.h"
#include "battle/spells/ArrowVolley.h"
#include "battle/spells/EmpowerSpells.h"
#include "battle/spells/Spells.h"
#include "battle/spells/SummonSpells.h"
#include "battle/spells/TurretPower.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Statue.h"
#include "units/Vezuzida.h"
#include "tests/support/CaseNames.h"

namespace {

using platform::GameObject;
using platform::Ref;
using testing_support::UnitTest;
using Stance = Team::Stance;

// Statues and units are spawned at this y, so the distances the tests set up differ in x alone.
constexpr float kFeet = -3.5f;

// GiveStatue and Member write straight into the army's fields and list, so a test gets exactly the
// statue and units it names without a purchase or a build queue. CastAndStart then runs the one
// frame in which a spell does its start work.
class SpellTest : public UnitTest {
protected:
    // Component types are registered before the battle is made and before the asset cache starts,
    // so both find the projectile, spell and effect types already known. Keep the registrations
    // first when adding another group.
    void SetUp() override {
        auto& registry = platform::ComponentRegistry::Global();
        RegisterProjectileComponents(registry);
        RegisterSpellComponents(registry);
        RegisterEffectComponents(registry);
        MakeBattle();
        RecordSounds();
        AssetCache::Init(false);
    }
    float Now() const { return platform::Time::time(); }
    // The army's statue, 7 inside its castle (-13 and 13).
    Statue* GiveStatue(Team* side) {
        // With direction 1 the statue stands at x = -13, with direction -1 at x = 13. Both of the
        // army's references must point at it: one is typed as a statue, the other as a unit.
        auto* s = Spawn<Statue>("Statues/Statue", {-13.0f * static_cast<float>(side->direction), kFeet, 0.0f});
        side->statue = Ref<Statue>(s);
        side->unitStatue = Ref<Unit>(s);
        s->Init(side);
        return s;
    }
    // A unit of a kind in the army's list (a body only: these tests need its kind and health).
    Unit* Member(Team* side, UnitTypes::Type type, float x = 0.0f) {
        // Whatever kind is asked for, the body comes from the Zeduvuduri template. The type is
        // overwritten only after Init, so Init still sees the template's own type and the health
        // stays the template's.
        Unit* u = Spawn("Units/Zeduvuduri", {x, kFeet, 0.0f});
        u->Init(side);
        u->type = type;
        side->units.emplace_back(u);
        return u;
    }
    // Casts and runs the first frame (the start step).
    template <typename S = Spell>
    S* CastAndStart(ShopItem item, Team* side) {
        // A fatal gtest assertion needs a function returning void, so a failed cast is only
        // reported here and null goes on to the caller. A spell of another class than S also comes
        // back as null through the dynamic_cast.
        Spell* spell = Spell::Cast(item, side);
        EXPECT_NE(spell, nullptr) << ShopItemNames::Name(item);
        Frames(1);
        return dynamic_cast<S*>(spell);
    }
};

// ---------------------------------------------------------------- templates

struct TemplateCase {
    ShopItem item;
    // Compared with the template's TypeName(), so it must be spelled exactly as the component
    // type's name.
    const char* type;
};

TEST_F(SpellTest, EveryBattleItemHasItsSpellTemplateServedByItsClass) {
    const TemplateCase cases[] = {
        {ShopItem::MINER_GOLD_RUSH, "MinerGoldRush"},   {ShopItem::ZEDUVUDURI_RAGE, "ZeduvuduriRage"},
        {ShopItem::PELTHAR_RAIN, "ArrowVolley"},        {ShopItem::VEZUZIDA_MADNESS, "VezuzidaMadness"},
        {ShopItem::SPAWN_OLMIRA, "SpawnOlmira"},        {ShopItem::STATUE_TURRET, "TurretPower"},
        {ShopItem::GOLDEN_VEZUZIDA, "SummonGoldenVezuzida"}, {ShopItem::THE_ELITE, "SummonElite"},
        {ShopItem::THE_ANCIENT_GIANT, "SummonGiant"},   {ShopItem::THANOS_GIANT, "SummonThanos"},
        {ShopItem::ZOMBIE_TANK_SUMMON, "SummonZombieTank"}, {ShopItem::ZOMBIE_RIDER, "SummonZombieRider"},
    };
    for (const TemplateCase& c : cases) {
        Spell* prefab = AssetCache::GetSpellPrefab(c.item);
        ASSERT_NE(prefab, nullptr) << ShopItemNames::Name(c.item);
        EXPECT_EQ(prefab->TypeName(), c.type);
        // A spell lives for its cooldown, so a template with zero would expire as soon as it was
        // cast.
        EXPECT_GT(prefab->cooldown, 0.0f) << c.type;
        EXPECT_FALSE(prefab->gameObject()->activeInHierarchy()) << "templates never run";
    }
    // An item that is no battle spell has no template. The next test casts this same item and
    // expects the null to become a logged refusal.
    EXPECT_EQ(AssetCache::GetSpellPrefab(ShopItem::BASIC_LOOT_BOX), nullptr);
}

TEST_F(SpellTest, CastingWithoutATemplateOrAnArmyIsLoggedAndGivesNothing) {
    EXPECT_EQ(Spell::Cast(ShopItem::BASIC_LOOT_BOX, friendly()), nullptr);
    // The item's name is part of the logged error, so the message tells which item lacked a
    // template.
    EXPECT_TRUE(log.Contains("BASIC_LOOT_BOX", platform::LogLevel::Error));
    EXPECT_EQ(Spell::Cast(ShopItem::MINER_GOLD_RUSH, nullptr), nullptr);
    // Neither refused cast may leave an entry behind, because a registered item counts as running
    // for the army.
    EXPECT_TRUE(friendly()->spells.empty());
}

// ---------------------------------------------------------------- life span

TEST_F(SpellTest, ASpellIsRegisteredAtCastLivesItsCooldownInGameTimeAndThenLeavesItsArmy) {
    // Half a second on the clock first, so a castTime left at zero could not pass for the current
    // time below.
    Frames(30);
    Spell* spell = Spell::Cast(ShopItem::MINER_GOLD_RUSH, friendly());
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(friendly()->IsSpellActive(ShopItem::MINER_GOLD_RUSH)) << "registered before its first frame";
    EXPECT_FALSE(enemy()->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
    // Ten seconds instead of the template's value gives round numbers: a ratio of 0.5 at cast + 5
    // and the end at cast + 10.
    spell->cooldown = 10.0f;
    Ref<Spell> ref(spell);
    Frames(1);
    // Read only after the first frame, because the start step is what sets castTime, not the cast
    // itself.
    const float cast = spell->castTime;
    EXPECT_FLOAT_EQ(cast, Now()) << "castTime at its start step";

    engine().RunUntil([&] { return Now() >= cast + 5.0f; }, 1000);
    // RunUntil stops at the first frame at or after cast + 5, so it can overshoot by up to one
    // frame. That is 1/60 s of 10 s, or about 0.0017 of the ratio, just inside the tolerance.
    EXPECT_NEAR(spell->GetCooldownRatioRemaining(), 0.5f, 0.002f);

    // With the time scale at 0, 120 frames pass while the game clock stands still. Counted in real
    // time they would be 2 s and the ratio would drop to 0.3.
    platform::Time::SetTimeScale(0);  // a pause holds it
    Frames(120);
    EXPECT_TRUE(ref);
    EXPECT_NEAR(spell->GetCooldownRatioRemaining(), 0.5f, 0.002f);
    platform::Time::SetTimeScale(1);

    while (Now() + 1.0f / 60.0f < cast + 10.0f - 1e-4f) Frames(1);
    // The loop above stops on the last frame before the end: one more step of 1/60 s would reach
    // cast + 10. Its margin of 1e-4 absorbs rounding, so it cannot run one frame too far.
    EXPECT_TRUE(ref) << "alive before t = cast + 10";
    EXPECT_TRUE(friendly()->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
    engine().RunUntil([&] { return Now() >= cast + 10.0f; }, 10);
    // From here the raw pointer dangles and only the Ref may be asked, as it turns false when its
    // object is destroyed.
    EXPECT_FALSE(ref) << "destroyed in the first frame at or after cast + 10";
    EXPECT_FALSE(friendly()->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
}

// Casts a new spell of the item in the frame the running one expires: in its frame step (before
// or after the old spell's, by creation order) or its after-frame step.
class Recaster : public platform::Component {
public:
    // Both steps are subscribed to up front, and inLateUpdate then decides which of them acts, so
    // one class covers both orders.
    Recaster() { UseSteps(platform::kStepUpdate | platform::kStepLateUpdate); }
    // A Ref and not a pointer, because the watched spell is destroyed at the end of the frame it
    // expires in and must then read as null.
    Ref<Spell> old;
    Team* team = nullptr;
    bool inLateUpdate = false;
    // Holds the new spell and also serves as the mark that the work is done, so Try casts once.
    Ref<Spell> made;

protected:
    void Update() override {
        if (!inLateUpdate) Try();
    }
    void LateUpdate() override {
        if (inLateUpdate) Try();
    }

private:
    void Try() {
        Spell* s = old.get();
        // Acts in the narrow window where the old spell's ratio has reached 0 but its object still
        // exists. Before that the ratio is above 0, and after it old is null, so a missed window
        // would mean no cast at all.
        if (made || !s || s->GetCooldownRatioRemaining() > 0.0f) return;
        made = Ref<Spell>(Spell::Cast(s->item, team));
    }
};

// The parameter goes into Recaster::inLateUpdate: false casts in the frame step, true in the step
// after it.
class RecastTest : public SpellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RecastTest, ARecastInTheFrameTheOldSpellExpiresStaysRegistered) {
    auto* recaster = GameObject::Create("Recaster")->AddComponent<Recaster>();  // steps before the spell
    recaster->inLateUpdate = GetParam();
    recaster->team = friendly();
    Spell* first = CastAndStart(ShopItem::ZEDUVUDURI_RAGE, friendly());
    // Shortened after the start step, which is early enough because the remaining ratio is worked
    // out from the current cooldown. One second is about 60 frames, well within the limit of 200
    // below.
    first->cooldown = 1.0f;
    recaster->old = Ref<Spell>(first);
    engine().RunUntil([&] { return static_cast<bool>(recaster->made); }, 200);
    ASSERT_TRUE(recaster->made);
    EXPECT_FALSE(recaster->old) << "the old spell was destroyed at the end of that frame";
    // Old and new spell share one item, so the old one's departure must clear the entry only if it
    // still points to itself. Clearing by item alone would drop the new spell here.
    EXPECT_EQ(friendly()->GetSpell(ShopItem::ZEDUVUDURI_RAGE), recaster->made.get());
    // A few more frames show that no late clean-up of the old spell takes the new entry away.
    Frames(5);
    EXPECT_EQ(friendly()->GetSpell(ShopItem::ZEDUVUDURI_RAGE), recaster->made.get());
}

INSTANTIATE_TEST_SUITE_P(FrameOrLateStep, RecastTest, ::testing::Bool());

TEST_F(SpellTest, ASecondCastReplacesTheEntryAndTheFirstLeavingDoesNotRemoveIt) {
    Spell* first = CastAndStart(ShopItem::MINER_GOLD_RUSH, friendly());
    Spell* second = CastAndStart(ShopItem::MINER_GOLD_RUSH, friendly());
    // The army keeps one entry for an item and the latest cast takes it, although the first
    // spell's object is still alive at this point.
    EXPECT_EQ(friendly()->GetSpell(ShopItem::MINER_GOLD_RUSH), second);
    platform::Object::Destroy(first->gameObject());
    // The destroyed spell leaves its army during this frame, so the entry is read only afterwards.
    Frames(1);
    EXPECT_EQ(friendly()->GetSpell(ShopItem::MINER_GOLD_RUSH), second);
}

// ---------------------------------------------------------------- what each item does

TEST_F(SpellTest, GoldRushMarksTheArmyWithItsNumbersForItsWholeCooldown) {
    auto* rush = CastAndStart<MinerGoldRush>(ShopItem::MINER_GOLD_RUSH, friendly());
    ASSERT_NE(rush, nullptr);
    const float cooldown = rush->cooldown;
    auto* seen = friendly()->GetSpellAs<MinerGoldRush>(ShopItem::MINER_GOLD_RUSH);
    ASSERT_EQ(seen, rush);
    EXPECT_FLOAT_EQ(seen->miningSpeedIncrease, 1.0f);
    EXPECT_FLOAT_EQ(seen->miningBagCapacityIncrease, 1.0f);
    // Asking for the running item as another spell class gives null instead of a wrongly typed
    // pointer, so callers have to check the result.
    EXPECT_EQ(friendly()->GetSpellAs<ZeduvuduriRage>(ShopItem::MINER_GOLD_RUSH), nullptr);
    const float end = rush->castTime + cooldown;
    // The template's own cooldown is used here, so the frame limit is generous; the condition is
    // what ends the run.
    engine().RunUntil([&] { return Now() >= end - 0.1f; }, 100000);
    EXPECT_TRUE(friendly()->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
    // One frame is about 0.0167 s, so at end + 0.02 the frame that first reached the end is
    // already over and the spell has left the army.
    engine().RunUntil([&] { return Now() >= end + 0.02f; }, 100);
    EXPECT_FALSE(friendly()->IsSpellActive(ShopItem::MINER_GOLD_RUSH));
}

TEST_F(SpellTest, RageAndMadnessCarryTheirNumbers) {
    auto* rage = CastAndStart<ZeduvuduriRage>(ShopItem::ZEDUVUDURI_RAGE, enemy());
    // Cast while the rage is still running: entries are kept by item, so two different spells can
    // work for one army side by side.
    auto* madness = CastAndStart<VezuzidaMadness>(ShopItem::VEZUZIDA_MADNESS, enemy());
    ASSERT_NE(rage, nullptr);
    ASSERT_NE(madness, nullptr);
    EXPECT_FLOAT_EQ(rage->zeduvuduriDamageIncrease, 1.2f);
    EXPECT_FLOAT_EQ(rage->zeduvuduriAttackSpeedIncrease, 1.5f);
    EXPECT_FLOAT_EQ(madness->vezuzidaDamageIncrease, 1.2f);
    EXPECT_FLOAT_EQ(madness->vezuzidaAttackSpeedIncrease, 1.5f);
    EXPECT_EQ(enemy()->GetSpellAs<VezuzidaMadness>(ShopItem::VEZUZIDA_MADNESS), madness);
}

TEST_F(SpellTest, MadnessGivesEachSpearmanOfTheCasterOneSpearThrow) {
    // A real Vezuzida is spawned instead of a Member body, because the test needs the VezuzidaAi
    // that comes with that template. The lambda returns a value, so the check inside is not fatal
    // and the assertion on both results follows outside.
    auto spearman = [this](Team* side) {
        Unit* u = Spawn("Units/Vezuzida", {0.0f, kFeet, 0.0f});
        u->Init(side);
        side->units.emplace_back(u);
        auto* ai = dynamic_cast<VezuzidaAi*>(u->ai.get());
        EXPECT_NE(ai, nullptr);
        return ai;
    };
    VezuzidaAi* mine = spearman(friendly());
    VezuzidaAi* theirs = spearman(enemy());
    ASSERT_TRUE(mine && theirs);
    // The flag must start out false, or finding it true after the cast would prove nothing.
    ASSERT_FALSE(mine->canThrowASpear);
    CastAndStart(ShopItem::VEZUZIDA_MADNESS, friendly());
    EXPECT_TRUE(mine->canThrowASpear);
    EXPECT_FALSE(theirs->canThrowASpear) << "only the caster's army";
}

struct HealCase {
    float health;
    float expected;
};

TEST_F(SpellTest, TurretHealsTheStatueCappedAtItsMaximum) {
    Statue* statue = GiveStatue(friendly());
    statue->maxHealth = 3000.0f;
    // The turret adds 1000 health when it starts: 1500 becomes 2500, 2500 would become 3500 and is
    // held at 3000, and a full statue stays at 3000.
    for (HealCase c : {HealCase{1500, 2500}, HealCase{2500, 3000}, HealCase{3000, 3000}}) {
        statue->health = c.health;
        Spell* turret = CastAndStart(ShopItem::STATUE_TURRET, friendly());
        EXPECT_FLOAT_EQ(statue->health, c.expected) << c.health;
        // Removed at once and not at the end of a frame, so the next round starts without a turret
        // from the last one.
        platform::Object::DestroyImmediate(turret->gameObject());
    }
}

struct TurretShotCase {
    bool enemyCasts;
    float frontDistance;  // the enemy's most forward unit from the caster's statue (x)
    // When false, expectedDamagePerSecond is not looked at.
    bool expectShot;
    float expectedDamagePerSecond;
};

class TurretShotTest : public SpellTest, public ::testing::WithParamInterface<TurretShotCase> {};

TEST_P(TurretShotTest, TheTurretFiresABeamAtTheFrontUnitWithinRange) {
    const TurretShotCase& c = GetParam();
    Team* caster = c.enemyCasts ? enemy() : friendly();
    Statue* statue = GiveStatue(caster);
    // 150 frames are 2.5 s, longer than the 2 s between shots, so a last shot time still at its
    // start value does not hold back the first shot.
    Frames(150);  // past the first reload
    const float d = static_cast<float>(caster->direction);
    // The distance is measured along the caster's direction. At 7.9 the target stands at -13 + 7.9
    // = -5.1 for the friendly statue and at 13 - 7.9 = 5.1 for the enemy's.
    Unit* front = Member(caster->enemyTeam, UnitTypes::ZEDUVUDURI, statue->transform()->position().x + d * c.frontDistance);
    // Set by hand because Member only adds to the list, and the turret takes its target from this
    // field.
    caster->enemyTeam->mostForwardUnit = Ref<Unit>(front);
    auto* turret = CastAndStart<TurretPower>(ShopItem::STATUE_TURRET, caster);
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(statue->towerPowerAnimator->activeSelf()) << "the statue shows its turret";
    Frames(1);
    std::vector<LazerBeam*> beams = platform::FindObjectsOfType<LazerBeam>();
    if (c.expectShot) {
        // Two frames have run with the turret in place and there is still a single beam, so the
        // second frame must not fire again while the turret reloads.
        ASSERT_EQ(beams.size(), 1u);
        EXPECT_FLOAT_EQ(beams[0]->damagePerSecond, c.expectedDamagePerSecond);
        EXPECT_EQ(beams[0]->target.get(), front);
        EXPECT_FLOAT_EQ(turret->lastShootTime, turret->castTime) << "fires in its first frame";
    } else {
        EXPECT_TRUE(beams.empty());
    }
    platform::Object::Destroy(turret->gameObject());
    Frames(1);
    // The animator belongs to the statue and outlives the spell, so the spell has to switch it off
    // when it goes.
    EXPECT_FALSE(statue->towerPowerAnimator->activeSelf()) << "hidden when the spell goes";
}

// 7.9 fires and exactly 8.0 does not, so the range excludes 8 itself. The beam's damage depends on
// the caster: 100 per second from the friendly statue, 60 from the enemy's.
INSTANTIATE_TEST_SUITE_P(Cases, TurretShotTest,
                         ::testing::Values(TurretShotCase{false, 7.9f, true, 100.0f},
                                           TurretShotCase{true, 7.9f, true, 60.0f},
                                           TurretShotCase{false, 8.0f, false, 0.0f},
                                           TurretShotCase{true, 12.0f, false, 0.0f}), testing_support::CaseIndexName());

TEST_F(SpellTest, TheTurretReloadsBetweenShots) {
    Statue* statue = GiveStatue(friendly());
    Unit* front = Member(enemy(), UnitTypes::ZEDUVUDURI, statue->transform()->position().x + 5.0f);
    // Far more health than seven seconds of beams at 100 per second can take, so the target lives
    // through the test and the count of shots depends on the reload alone.
    front->health = front->maxHealth = 1e6f;
    enemy()->mostForwardUnit = Ref<Unit>(front);
    Frames(150);
    auto* turret = CastAndStart<TurretPower>(ShopItem::STATUE_TURRET, friendly());
    std::set<float> shots;
    // 420 frames are 7 s. The shot time is sampled after each one, and the set drops repeats, so
    // its size is the number of different shots. The next shot after the one near 6 s would come
    // near 8 s, outside the window.
    for (int i = 0; i < 60 * 7; ++i) {
        Frames(1);
        shots.insert(turret->lastShootTime);
    }
    // Shots more than 2 s apart: at the start, about 2, 4 and 6 s later.
    EXPECT_EQ(shots.size(), 4u);
}

struct VolleyCase {
    bool enemyCasts;
    float expectedDamage;
};

class ArrowVolleyTest : public SpellTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(ArrowVolleyTest, ArrowsFallAfterTwelvePercentOfItsLifeOverTheFieldWithTheirDamage) {
    const VolleyCase& c = GetParam();
    Team* caster = c.enemyCasts ? enemy() : friendly();
    // A fixed seed makes the chance-driven launches the same on each run.
    platform::Random::InitState(7);
    auto* volley = CastAndStart<ArrowVolley>(ShopItem::PELTHAR_RAIN, caster);
    ASSERT_NE(volley, nullptr);
    // With 10 s of life the first 12 percent are 1.2 s, which leaves 8.8 s for arrows.
    volley->cooldown = 10.0f;
    // Copied out because the loop runs half a second past the spell's end, when volley may no
    // longer be touched.
    const float cast = volley->castTime;
    std::set<Arrow*> early, all;
    while (Now() < cast + 10.5f) {
        Frames(1);
        for (Arrow* arrow : platform::FindObjectsOfType<Arrow>()) {
            // insert reports true only for a pointer not seen before, so an arrow that flies for
            // many frames is counted and checked once.
            if (all.insert(arrow).second) {
                if (Now() < cast + 1.2f) early.insert(arrow);
                EXPECT_FLOAT_EQ(arrow->damage, c.expectedDamage);
                EXPECT_EQ(arrow->team, caster);
                // No unit shot these arrows, so code that handles their hits must cope with a null
                // inflictor.
                EXPECT_EQ(arrow->Inflictor(), nullptr);
                // launchY has to stay 5 percent of the field's height away from both edges; the
                // 1e-4 on each bound allows for float rounding.
                const float height = Game::BATTLEFIELD_TOP - Game::BATTLEFIELD_BOTTOM;
                EXPECT_GE(arrow->launchY, Game::BATTLEFIELD_BOTTOM + 0.05f * height - 1e-4f);
                EXPECT_LE(arrow->launchY, Game::BATTLEFIELD_BOTTOM + 0.95f * height + 1e-4f);
            }
        }
    }
    EXPECT_TRUE(early.empty()) << "no arrow in the first 1.2 s";
    // 0.1 per physics step over 8.8 s of 50 steps: about 44.
    EXPECT_GT(all.size(), 25u);
    EXPECT_LT(all.size(), 70u);
    EXPECT_GT(friendly()->lastProjectileLaunchTime, cast + 1.2f) << "the friendly army's, whoever casts";
}

// The enemy's arrows do 6 against the friendly 10, the same 0.6 share as with the turret's beams.
INSTANTIATE_TEST_SUITE_P(Sides, ArrowVolleyTest,
                         ::testing::Values(VolleyCase{false, 10.0f}, VolleyCase{true, 6.0f}), testing_support::CaseIndexName());

TEST_F(SpellTest, VolleyArrowsStartBehindTheWallsAndFlyTowardTheEnemy) {
    platform::Random::InitState(3);
    auto* volley = CastAndStart<ArrowVolley>(ShopItem::PELTHAR_RAIN, friendly());
    // Called directly to skip both the initial delay and the chance per step. No frame runs before
    // the checks, so positions and velocities are still those of the launch.
    for (int i = 0; i < 20; ++i) volley->SpawnArrow();
    // For the friendly caster the start positions span from 40 left of its own wall to 40 left of
    // the enemy's.
    const float a = friendly()->wall->transform()->position().x - 40.0f;
    const float b = enemy()->wall->transform()->position().x - 40.0f;
    int flaming = 0;
    for (Arrow* arrow : platform::FindObjectsOfType<Arrow>()) {
        const platform::Vector3 p = arrow->transform()->position();
        EXPECT_FLOAT_EQ(p.y, 10.0f);
        EXPECT_GE(p.x, a);
        EXPECT_LE(p.x, b);
        EXPECT_GT(arrow->rigidbody2d->velocity().x, 0.0f);
        EXPECT_NEAR(arrow->rigidbody2d->velocity().magnitude(), arrow->projectileSpeed, 1e-3f);
        if (arrow->hasEffect) {
            ++flaming;
            ASSERT_TRUE(arrow->ArrowEffect);
            // The effect is a child of its arrow, so it moves along with it in flight.
            EXPECT_EQ(arrow->ArrowEffect->transform()->parent(), arrow->transform());
        }
    }
    // Only some arrows carry the effect: among twenty there must be at least one with it and at
    // least one without.
    EXPECT_GT(flaming, 0);
    EXPECT_LT(flaming, 20);
}

struct SummonCase {
    ShopItem item;
    std::vector<std::pair<UnitTypes::Type, int>> built;  // each kind the item builds, and how many
};

class SummonTest : public SpellTest, public ::testing::WithParamInterface<SummonCase> {};

TEST_P(SummonTest, SummonsBuildTheirKindsForTheirArmyCountingPopulation) {
    const SummonCase& c = GetParam();
    // The population is compared as a difference, so whatever the army already counted does not
    // matter.
    const int before = friendly()->GetPopulation();
    CastAndStart(c.item, friendly());
    int population = 0;
    for (const auto& [kind, count] : c.built) {
        Unit* prefab = Unit::GetUnitData(kind);
        ASSERT_NE(prefab, nullptr) << UnitTypes::Name(kind);
        EXPECT_EQ(friendly()->NumberOfUnitsOfType(kind), count) << UnitTypes::Name(kind);
        EXPECT_EQ(enemy()->NumberOfUnitsOfType(kind), 0) << UnitTypes::Name(kind);
        // The expected rise comes from the templates and not from fixed numbers. The Elite adds
        // four times each of its two kinds' population.
        population += count * prefab->population;
    }
    EXPECT_EQ(friendly()->GetPopulation() - before, population);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SummonTest,
    ::testing::Values(SummonCase{ShopItem::SPAWN_OLMIRA, {{UnitTypes::OLMIRA, 1}}},
                      SummonCase{ShopItem::THE_ELITE, {{UnitTypes::VEZUZIDA_ELITE, 4}, {UnitTypes::ARCHER_ELITE, 4}}},
                      SummonCase{ShopItem::GOLDEN_VEZUZIDA, {{UnitTypes::VEZUZIDA_GOLD, 1}}},
                      SummonCase{ShopItem::THE_ANCIENT_GIANT, {{UnitTypes::GIANT_LEADER, 1}}},
                      SummonCase{ShopItem::THANOS_GIANT, {{UnitTypes::THANOS_LEADER, 1}}},
                      SummonCase{ShopItem::ZOMBIE_RIDER, {{UnitTypes::ZOMBIE_RIDER, 1}}},
                      SummonCase{ShopItem::ZOMBIE_TANK_SUMMON, {{UnitTypes::ZOMBIE_TANK_SUMMON, 1}}}),
    testing_support::CaseIndexName());

TEST_F(SpellTest, SummonsAreNotHeldToThePopulationLimit) {
    // A summon with a template: pick the first that the battle has.
    struct Pick {
        ShopItem item;
        UnitTypes::Type kind;
    };
    const Pick picks[] = {{ShopItem::SPAWN_OLMIRA, UnitTypes::OLMIRA}, {ShopItem::GOLDEN_VEZUZIDA, UnitTypes::VEZUZIDA_GOLD},
                          {ShopItem::THE_ANCIENT_GIANT, UnitTypes::GIANT_LEADER}};
    for (const Pick& p : picks) {
        // GetUnitData gives null for a kind without a template, and such a pick is passed over.
        if (!Unit::GetUnitData(p.kind)) continue;
        // Put exactly at the limit, where an ordinary check would refuse one more unit. The summon
        // must go through and take the population above it.
        friendly()->population = Game::POPULATION_LIMIT;
        CastAndStart(p.item, friendly());
        EXPECT_EQ(friendly()->NumberOfUnitsOfType(p.kind), 1);
        EXPECT_GT(friendly()->GetPopulation(), Game::POPULATION_LIMIT);
        return;
    }
    GTEST_SKIP() << "no summoned kind has a template yet";
}

// ---------------------------------------------------------------- the player's gate

struct MayCastCase {
    ShopItem item;
    UnitTypes::Type member;  // a living friendly unit of this kind (MINION: none)
    bool memberDead;
    bool enemyHasIt;  // the kind is in the enemy army instead
    bool expected;
};

// Kinds are matched exactly: a ZEDUVUDURI_GENERAL does not open the rage, nor a VEZUZIDA_GOLD the
// madness. Items that empower nobody may be cast with no unit at all.
TEST_F(SpellTest, MayCastNeedsALivingFriendlySoldierForTheEmpoweringItems) {
    const MayCastCase cases[] = {
        {ShopItem::MINER_GOLD_RUSH, UnitTypes::MINION, false, false, false},
        {ShopItem::MINER_GOLD_RUSH, UnitTypes::MINER, false, false, true},
        {ShopItem::MINER_GOLD_RUSH, UnitTypes::MINER, true, false, false},
        {ShopItem::MINER_GOLD_RUSH, UnitTypes::MINER, false, true, false},
        {ShopItem::ZEDUVUDURI_RAGE, UnitTypes::ZEDUVUDURI, false, false, true},
        {ShopItem::ZEDUVUDURI_RAGE, UnitTypes::ZEDUVUDURI_GENERAL, false, false, false},
        {ShopItem::VEZUZIDA_MADNESS, UnitTypes::VEZUZIDA, false, false, true},
        {ShopItem::VEZUZIDA_MADNESS, UnitTypes::VEZUZIDA_GOLD, false, false, false},
        {ShopItem::PELTHAR_RAIN, UnitTypes::MINION, false, false, true},
        {ShopItem::STATUE_TURRET, UnitTypes::MINION, false, false, true},
        {ShopItem::THE_ELITE, UnitTypes::MINION, false, false, true},
    };
    for (const MayCastCase& c : cases) {
        // Both lists are emptied for each case, otherwise a living miner from one row would
        // satisfy the next.
        friendly()->units.clear();
        enemy()->units.clear();
        if (c.member != UnitTypes::MINION) {
            Unit* u = Member(c.enemyHasIt ? enemy() : friendly(), c.member);
            // The dead unit stays in the army's list, so the rule has to look at health and not
            // only at kind.
            if (c.memberDead) u->health = 0;
        }
        EXPECT_EQ(Spell::MayCast(c.item), c.expected)
            << ShopItemNames::Name(c.item) << " with " << UnitTypes::Name(c.member) << (c.memberDead ? " dead" : "");
    }
}

// ---------------------------------------------------------------- the commanders' rules

struct AiCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique and
    // made of letters, digits and underscores only.
    const char* name;
    ShopItem item;
    Stance stance;               // the casting army's
    Stance enemyStance;
    float enemyAverageFromStatue;  // |enemy's average military x - caster's statue x|
    UnitTypes::Type member;      // a living unit of the caster (MINION: none)
    bool frontHasTarget;
    float frontToTarget;         // x distance from the caster's most forward unit to its target
    bool expected;
};

class AiCastTest : public SpellTest, public ::testing::WithParamInterface<AiCase> {};

TEST_P(AiCastTest, AiShouldCast) {
    const AiCase& c = GetParam();
    Team* caster = enemy();
    Statue* statue = GiveStatue(caster);
    caster->stance = c.stance;
    caster->enemyTeam->stance = c.enemyStance;
    const float sx = statue->transform()->position().x;
    // The enemy army casts, with its statue at 13 and direction -1, so a value of 29 puts the
    // opposing average at 13 - 29 = -16. A negative value puts it behind the statue.
    caster->enemyTeam->averageMilitaryPositionX = sx + c.enemyAverageFromStatue * static_cast<float>(caster->direction);
    // A most forward unit exists in each case. For NONE it is a general with no health, so rules
    // that look for a living soldier find none, while the reference itself is still set.
    Unit* front = Member(caster, c.member == UnitTypes::MINION ? UnitTypes::ZEDUVUDURI_GENERAL : c.member, 0.0f);
    if (c.member == UnitTypes::MINION) front->health = 0;  // no living unit that counts
    caster->mostForwardUnit = Ref<Unit>(front);
    if (c.frontHasTarget) {
        // The front unit stands at x = 0, so the target's x is the distance itself, signed by
        // direction: 9.5 becomes -9.5.
        Unit* target = Member(caster->enemyTeam, UnitTypes::ZEDUVUDURI, c.frontToTarget * static_cast<float>(caster->direction));
        front->ai->target = Ref<Unit>(target);
    }
    Spell* prefab = AssetCache::GetSpellPrefab(c.item);
    ASSERT_NE(prefab, nullptr);
    // The rule is asked of the inactive template, so it has to work from the army alone, without a
    // start step having run.
    EXPECT_EQ(prefab->AiShouldCast(caster), c.expected);

    // The commanders' cast goes by the same rule and never while the item runs for the army.
    Spell* cast = Spell::AiCast(c.item, caster);
    EXPECT_EQ(cast != nullptr, c.expected);
    if (cast) {
        // No frame has passed since the first cast; the refusal rests on the spell being
        // registered by the cast itself.
        EXPECT_EQ(Spell::AiCast(c.item, caster), nullptr) << "already running";
    }
}

constexpr Stance G = Stance::GARRISON, D = Stance::DEFEND, A = Stance::ATTACK;
constexpr UnitTypes::Type NONE = UnitTypes::MINION;

// Distance rules are tested on both sides of their limits: rage at 9.5 and 10.5, rain at 29 and
// 31, turret at 9 and 11. Rain at -29 still casts, because the distance counts without its sign.
// Each rule also has rows where only a stance or a missing soldier turns the answer to no, except
// the summons, which have no condition here.
INSTANTIATE_TEST_SUITE_P(
    Rules, AiCastTest,
    ::testing::Values(
        AiCase{"rush_defending_with_miner", ShopItem::MINER_GOLD_RUSH, D, D, 0, UnitTypes::MINER, false, 0, true},
        AiCase{"rush_attacking_with_miner", ShopItem::MINER_GOLD_RUSH, A, D, 0, UnitTypes::MINER, false, 0, true},
        AiCase{"rush_garrisoned", ShopItem::MINER_GOLD_RUSH, G, D, 0, UnitTypes::MINER, false, 0, false},
        AiCase{"rush_without_miner", ShopItem::MINER_GOLD_RUSH, D, D, 0, NONE, false, 0, false},
        AiCase{"rage_engaged", ShopItem::ZEDUVUDURI_RAGE, A, D, 0, UnitTypes::ZEDUVUDURI, true, 9.5f, true},
        AiCase{"rage_target_far", ShopItem::ZEDUVUDURI_RAGE, A, D, 0, UnitTypes::ZEDUVUDURI, true, 10.5f, false},
        AiCase{"rage_no_target", ShopItem::ZEDUVUDURI_RAGE, A, D, 0, UnitTypes::ZEDUVUDURI, false, 0, false},
        AiCase{"rage_defending", ShopItem::ZEDUVUDURI_RAGE, D, D, 0, UnitTypes::ZEDUVUDURI, true, 2, false},
        AiCase{"rage_only_general", ShopItem::ZEDUVUDURI_RAGE, A, D, 0, UnitTypes::ZEDUVUDURI_GENERAL, true, 2, false},
        AiCase{"madness_engaged", ShopItem::VEZUZIDA_MADNESS, A, D, 0, UnitTypes::VEZUZIDA, true, 3, true},
        AiCase{"madness_without_spearman", ShopItem::VEZUZIDA_MADNESS, A, D, 0, UnitTypes::ZEDUVUDURI, true, 3, false},
        AiCase{"rain_enemy_attacks_near", ShopItem::PELTHAR_RAIN, D, A, 29, NONE, false, 0, true},
        AiCase{"rain_enemy_attacks_far", ShopItem::PELTHAR_RAIN, D, A, 31, NONE, false, 0, false},
        AiCase{"rain_enemy_defends", ShopItem::PELTHAR_RAIN, D, D, 5, NONE, false, 0, false},
        AiCase{"rain_enemy_behind_statue", ShopItem::PELTHAR_RAIN, D, A, -29, NONE, false, 0, true},
        AiCase{"turret_enemy_at_the_statue", ShopItem::STATUE_TURRET, G, A, 9, NONE, false, 0, true},
        AiCase{"turret_enemy_too_far", ShopItem::STATUE_TURRET, G, A, 11, NONE, false, 0, false},
        AiCase{"turret_enemy_garrisoned", ShopItem::STATUE_TURRET, G, G, 1, NONE, false, 0, false},
        AiCase{"summon_always", ShopItem::THE_ELITE, G, G, 100, NONE, false, 0, true},
        AiCase{"olmira_always", ShopItem::SPAWN_OLMIRA, D, D, 100, NONE, false, 0, true}),
    [](const ::testing::TestParamInfo<AiCase>& info) { return std::string(info.param.name); });

}  // namespace
