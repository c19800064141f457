// The swordsman's jump attack and the spearman's block and spear throw, their upgrades and their
// armies' spells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "battle/BattleEffects.h"
#include "battle/projectiles/Arrow.h"
#include "battle/projectiles/Projectiles.h"
#include "battle/spells/EmpowerSpells.h"
#include "economy/AchievementsData.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
#include "tests/units/UnitTestSupport.h"
#include "tests/support/BattleSpies.h"
#include "units/Vezuzida.h"
#include "units/Zeduvuduri.h"
#include "tests/support/TournamentAvatars.h"

namespace {

using testing_support::Playing;
using testing_support::SetUpgrade;
using testing_support::UnitTest;
using Type = Unit::Type;
using DT = Unit::DAMAGE_TYPE;

// Hands units their physics steps the way their army does.
class Stepper : public platform::Component {
public:
    // Signs the component up for the physics step, the one step in which its FixedUpdate does any
    // work.
    Stepper() { UseSteps(platform::kStepFixedUpdate); }
    // Weak references instead of raw pointers: a unit destroyed in the middle of a test yields
    // null from get() and is passed over.
    std::vector<platform::Ref<Unit>> units;

protected:
    // Steps the listed units in list order without asking whether their objects are active, so a
    // test that puts a unit away and keeps running frames should put the stepper away too.
    void FixedUpdate() override {
        for (auto& r : units)
            if (Unit* u = r.get()) u->DoFixedUpdate();
    }
};

// Units made by Swordsman and Spearman are not entered in their army's list, so a test has to
// drive them itself: through a Stepper, through their AI's Update, or by direct calls. Foe does
// enlist its unit, since it has to be found as a target.
class MeleeInfantryTest : public UnitTest {
protected:
    void SetUp() override {
        auto& registry = platform::ComponentRegistry::Global();
        RegisterProjectileComponents(registry);
        RegisterEffectComponents(registry);
        MakeBattle();
        // Sounds pile up from here on, so a test that looks for one particular sound clears the
        // list just before the blow it cares about.
        RecordSounds();
    }
    void TearDown() override {
        // The save slot is static state that outlives the fixture. A test that selected the
        // tournament slot would otherwise hand its rules on to the next one.
        CampaignData::saveSlotIndex = 0;
    }

    // Turns seconds into whole frames at 60 a second. Adding 0.5 rounds to the nearest frame, so a
    // product that falls a hair under a whole number does not lose one: 0.05 s gives 3 frames, 1.5
    // s gives 90.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    static float Now() { return platform::Time::time(); }

    Zeduvuduri* Swordsman(Team* side, float x = 0.0f) {
        auto* u = Spawn<Zeduvuduri>("Units/Zeduvuduri", {x, -3.5f, 0.0f});
        u->Init(side);
        u->directionFacing = static_cast<float>(side->direction);
        return u;
    }
    Vezuzida* Spearman(Team* side, float x = 0.0f) {
        auto* u = Spawn<Vezuzida>("Units/Vezuzida", {x, -3.5f, 0.0f});
        u->Init(side);
        u->directionFacing = static_cast<float>(side->direction);
        return u;
    }
    // A sturdy enemy of `side` standing `dx` ahead of x = 0, facing back (blows land on its front).
    Unit* Foe(Team* side, float dx) {
        Team* other = side->enemyTeam;
        // dx is measured along the direction `side` faces, so one call works for both armies: with
        // a direction of -1, a dx of 1.6 puts the foe at x = -1.6.
        Unit* u = Spawn("Units/Zeduvuduri", {dx * static_cast<float>(side->direction), -3.5f, 0.0f});
        u->Init(other);
        // Both values are raised together because Lost() takes the difference between them;
        // raising one alone would show up as damage already taken.
        u->maxHealth = u->health = 5000.0f;
        u->directionFacing = static_cast<float>(other->direction);
        // Tests that loop over cases clear this list after each one, so that a foe from an earlier
        // case cannot be picked as the target of the next blow.
        other->units.emplace_back(u);
        return u;
    }
    // Needed wherever a unit has to live through physics steps, such as a leap that carries the
    // body or a thrown spear followed by the drawn sword. Tests that check the result of one
    // immediate call do without it.
    Stepper* Steps(std::initializer_list<Unit*> list) {
        auto* s = platform::GameObject::Create("Stepper")->AddComponent<Stepper>();
        for (Unit* u : list) s->units.emplace_back(u);
        return s;
    }
    void Steer(Unit* u) {
        // The call is qualified because the plain name would find this member again and recurse.
        // Steering has two halves, the global one here and the army's selected unit below, and a
        // test that ends steering midway must undo both.
        testing_support::Steer(u);
        if (u->team) u->team->SetUnitSelected(u);
    }
    template <typename S>
    S* CastOn(Team* side, ShopItem item) {
        auto* spell = platform::GameObject::Create("Spell")->AddComponent<S>();
        // The item is set before Init, which is given nothing but the army, so the spell already
        // knows which shop item it stands for when it is registered. The spell then runs until its
        // game object is destroyed.
        spell->item = item;
        spell->Init(side);
        return spell;
    }
    static std::string Playing(Unit* u) {
        platform::TrackEntry* e = u->skeletonAnimation->state()->GetCurrent(0);
        return e ? e->animation().name() : std::string();
    }
    static const platform::Attachment* Weapon(Unit* u) {
        // Null means an empty hand. Callers compare the returned pointers, so "the spear is back"
        // means the very same attachment. The slot must exist in the skeleton, as it is
        // dereferenced unchecked.
        return u->skeletonAnimation->skeleton()->FindSlot(Unit::SLOT_WEAPON)->attachment();
    }
    // Counts from full health, so it equals the damage of the last blow just when the unit was
    // unhurt before it.
    static float Lost(const Unit* u) { return u->maxHealth - u->health; }
    // The body track empty, so the next leap starts afresh whichever of the leaps is drawn (a
    // leap still held on the track at its end is not restarted by the same leap).
    static void ClearBody(Unit* u) { u->skeletonAnimation->state()->ClearTrack(0); }
};

// ---------------------------------------------------------------- the swordsman's jump

TEST_F(MeleeInfantryTest, AComputerLedSwordsmanJumpsAtMostOnceInTenSeconds) {
    Zeduvuduri* z = Swordsman(friendly());
    Seconds(0.5f);
    z->JumpAttack();
    ASSERT_TRUE(z->IsInJumpAttack());
    const float first = z->lastJumpAttack;
    EXPECT_FLOAT_EQ(first, Now());

    // Free to attack again once the leap is over, but the cooldown holds the next jump back.
    Seconds(1.5f);
    ASSERT_FALSE(z->IsAttacking(false));
    // The tries come about 1.5, 3.5 and 7.5 s after the first jump, and the last wait ends near
    // 9.5 s, so all three fall inside the ten-second cooldown.
    for (float wait : {2.0f, 4.0f, 2.0f}) {
        z->JumpAttack();
        EXPECT_FALSE(z->IsInJumpAttack()) << Now() - first;
        Seconds(wait);
    }
    // Confirms that the refusals above were seen within the cooldown, and keeps the remaining wait
    // on the next line positive: about 0.5 s, plus 0.05 s to step clear of the boundary.
    ASSERT_LT(Now() - first, Zeduvuduri::JUMP_ATTACK_COOLDOWN);
    Seconds(Zeduvuduri::JUMP_ATTACK_COOLDOWN - (Now() - first) + 0.05f);
    ClearBody(z);
    z->JumpAttack();
    EXPECT_TRUE(z->IsInJumpAttack());
    // Two jumps were made, yet the achievement stays locked, because it is earned by a steered
    // swordsman and this one is led by the computer.
    EXPECT_FALSE(AchievementsData::IsUnlocked(AchievementsData::Name(AchievementsData::AchievementType::SWORD_JUMP)));
}

TEST_F(MeleeInfantryTest, TheSteeredSwordsmanJumpsWheneverItCanAttack) {
    Zeduvuduri* z = Swordsman(friendly());
    Steer(z);
    int jumps = 0;
    // Each round lasts 1.3 s, so three jumps fit into about four seconds. That is far less than
    // the cooldown, which shows that steering lifts it.
    for (int i = 0; i < 3; ++i) {
        ClearBody(z);
        z->JumpAttack();
        if (z->IsInJumpAttack()) ++jumps;
        // Mid-leap it cannot attack, so a second press does not restart the jump.
        Seconds(0.3f);
        const float started = z->lastJumpAttack;
        z->JumpAttack();
        // lastJumpAttack is stamped when a leap begins, so an unchanged stamp proves that the
        // second press was ignored; IsInJumpAttack alone would be true either way.
        EXPECT_EQ(z->lastJumpAttack, started);
        Seconds(1.0f);
    }
    EXPECT_EQ(jumps, 3);
    EXPECT_TRUE(AchievementsData::IsUnlocked(AchievementsData::Name(AchievementsData::AchievementType::SWORD_JUMP)));

    // Stunned, it cannot attack and so cannot jump either.
    z->Stun(1.0f, false, false);
    z->JumpAttack();
    EXPECT_FALSE(z->IsInJumpAttack());
}

// The jump's blow deals jumpAttackDamage only while the leap is in its first 80 %.
TEST_F(MeleeInfantryTest, JumpDamageOnlyForAHitInTheFirstEightyPercentOfTheJump) {
    // The shares 0.79 and 0.81 sit just on either side of the limit. Past it the blow still lands,
    // but with the ordinary attackDamage.
    const struct {
        float share;  // of the jump animation at the blow
        bool jumpDamage;
    } cases[] = {{0.1f, true}, {0.5f, true}, {0.79f, true}, {0.81f, false}, {0.95f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        // A new swordsman for each case, so the ten-second cooldown from the previous case's leap
        // cannot stop this one.
        Zeduvuduri* z = Swordsman(friendly());
        Unit* foe = Foe(friendly(), 1.0f);
        z->JumpAttack();
        platform::TrackEntry* e = z->skeletonAnimation->state()->GetCurrent(0);
        ASSERT_NE(e, nullptr);
        // Moves the leap to the wanted share without running a frame. The animation's own hit
        // event therefore does not fire, and the explicit Hit() below is the first blow of the
        // swing.
        e->SetTrackTime(c.share * e->animationEnd);
        z->Hit();
        EXPECT_FLOAT_EQ(Lost(foe), c.jumpDamage ? z->jumpAttackDamage : z->attackDamage);
        EXPECT_TRUE(z->hasJumpAttackHit);
        const float lost = Lost(foe);
        z->Hit();  // one blow per swing
        EXPECT_EQ(Lost(foe), lost);
        z->gameObject()->SetActive(false);
        foe->gameObject()->SetActive(false);
        enemy()->units.clear();
    }
}

// Played out, the leap drives the body forward and its own "Hit" event lands the jump damage.
TEST_F(MeleeInfantryTest, APlayedOutJumpCarriesTheSwordsmanAndStrikesWithTheJumpDamage) {
    Zeduvuduri* z = Swordsman(friendly());
    Steps({z});
    Seconds(0.2f);
    const float x0 = z->transform()->position().x;
    Unit* foe = Foe(friendly(), 1.6f);
    z->JumpAttack();
    Seconds(1.5f);
    EXPECT_GT(z->transform()->position().x, x0 + 0.3f);
    EXPECT_TRUE(z->hasJumpAttackHit);
    // Equality rather than "at least": a second blow, or the plain attack damage in place of the
    // jump's, would change the total.
    EXPECT_FLOAT_EQ(Lost(foe), z->jumpAttackDamage);
}

struct LeapCase {
    const char* name;
    float speed;      // the swordsman's x velocity
    float targetDx;   // target x minus the spot it would be struck from one second from now
    float depthGap;
    int column;
    bool jumps;
};

// Each refused case spoils one condition of the first case: the column, the speed, the distance or
// the depth. The target moves with the speed, so "too slow" fails for its speed and not because
// the target is out of place.
TEST_F(MeleeInfantryTest, TheSwordsmanAiLeapsWhenItsTargetWillBeInReachOneSecondFromNow) {
    const LeapCase cases[] = {
        {"on the spot", 2.5f, 0.0f, 0.0f, 0, true},
        {"second column", 2.5f, 0.03f, 0.1f, 1, true},
        {"third column", 2.5f, 0.0f, 0.0f, 2, false},
        {"too slow", 1.9f, 0.0f, 0.0f, 0, false},
        {"not there yet", 2.5f, 0.2f, 0.0f, 0, false},
        {"another lane", 2.5f, 0.0f, 0.4f, 0, false},
    };
    for (const LeapCase& c : cases) {
        SCOPED_TRACE(c.name);
        Zeduvuduri* z = Swordsman(friendly());
        // No frame runs between here and the AI's Update, so drag and physics cannot alter the
        // velocity from which it predicts the position.
        z->rigidbody2d->SetVelocity({c.speed, 0.0f});
        // The striking spot lies 70 % of the reach short of the target.
        const float spot = 0.0f + c.speed;
        // At speed 2.5 the swordsman will be at x = 2.5 in one second, so the target stands at 2.5
        // plus 70 % of the reach. An extra 0.03 is tolerated, an extra 0.2 is not.
        const float tx = spot + 0.7f * z->attackRange * z->attackRangeMultiplier + c.targetDx;
        Unit* t = Spawn("Units/Zeduvuduri", {tx, -3.5f + c.depthGap, 0.0f});
        t->Init(enemy());
        z->ai->target = platform::Ref<Unit>(t);
        z->ai->colInFormation = c.column;
        // A single AI update has to make the decision; the leap is checked straight after it, with
        // no frame in between.
        z->ai->Update();
        EXPECT_EQ(z->IsInJumpAttack(), c.jumps);
        z->gameObject()->SetActive(false);
        t->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- the spearman's shield

TEST_F(MeleeInfantryTest, ABlockedBlowDealsNothingEvenAsAHeadShot) {
    Vezuzida* v = Spearman(friendly());
    Unit* attacker = Foe(friendly(), 1.0f);
    // At a chance of 1 the outcome no longer depends on the random draw, so this test needs no
    // seed.
    v->vezuzidaBlockChance = 1.0f;
    sounds.clear();
    v->Damage(80.0f, -1.0f, attacker, true, true, DT::NORMAL);
    EXPECT_FLOAT_EQ(v->health, v->maxHealth);
    EXPECT_FALSE(v->IsDead());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "ImpactShield"), sounds.end());

    // An unblockable blow gets through whatever the chance.
    v->Damage(80.0f, -1.0f, attacker, true, false, DT::NORMAL);
    EXPECT_FLOAT_EQ(Lost(v), 80.0f);
}

// The roll: a uniform draw below the block chance turns the blow aside.
TEST_F(MeleeInfantryTest, TheBlockRollUsesOneUniformDrawPerBlockableBlow) {
    for (float chance : {0.0f, 0.25f, 0.6f}) {
        Vezuzida* v = Spearman(friendly());
        // Forty blows of 10 take at most 400, so the spearman cannot die partway through; a dead
        // one no longer blocks and would upset the prediction.
        v->maxHealth = v->health = 100000.0f;
        v->vezuzidaBlockChance = chance;
        int blocked = 0;
        for (int i = 0; i < 40; ++i) {
            // Looks ahead at the roll: the generator's state is saved, one value is drawn, and the
            // state is put back so that Damage draws the same value. This holds as long as the
            // block roll is the first draw Damage makes; an earlier draw added there would break
            // the prediction.
            const platform::RandomState state = platform::Random::state();
            const bool expectBlock = platform::Random::value() < chance;
            platform::Random::Source().SetState(state);
            const float before = v->health;
            v->Damage(10.0f, -1.0f, nullptr, false, true, DT::NORMAL);
            EXPECT_EQ(v->health == before, expectBlock) << chance << " hit " << i;
            blocked += expectBlock ? 1 : 0;
        }
        // Makes sure the loop saw real blocks. At a chance of 0.25, forty blows without a single
        // block come up about once in 100,000 runs; at 0 no draw can lie below the chance.
        EXPECT_EQ(blocked > 0, chance > 0.0f) << chance;
        v->gameObject()->SetActive(false);
    }
}

TEST_F(MeleeInfantryTest, ADeadSpearmanBlocksNothing) {
    Vezuzida* v = Spearman(friendly());
    v->vezuzidaBlockChance = 1.0f;
    // The killing blow is marked unblockable, since with a block chance of 1 a blockable one would
    // be turned aside and the spearman would live.
    v->Damage(v->maxHealth + 10.0f, -1.0f, nullptr, false, false, DT::NORMAL);
    ASSERT_TRUE(v->IsDead());
    sounds.clear();
    v->Damage(10.0f, -1.0f, nullptr, false, true, DT::NORMAL);
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "ImpactShield"), sounds.end());
}

// ---------------------------------------------------------------- the spear

class SpearTest : public MeleeInfantryTest {
protected:
    void SetUp() override {
        MeleeInfantryTest::SetUp();
        AssetCache::Init(false);
    }
    // Plays the throw until the spear has left the hand.
    void ThrowAndRelease(Vezuzida* v) {
        // Waits up to 120 frames, two seconds, for the release. A failed ASSERT in a helper leaves
        // just the helper, so the calling test carries on and may report further failures after
        // this one.
        ASSERT_TRUE(v->ThrowSpear());
        for (int i = 0; i < 120 && !v->hasThrownSpear; ++i) Frames(1);
        ASSERT_TRUE(v->hasThrownSpear);
    }
    // The spears in flight that `thrower` threw.
    static std::vector<Arrow*> Spears(const Unit* thrower) {
        // A spear that has landed is filtered out by hasStopped, so callers have to ask right
        // after the release, while it is still in the air.
        std::vector<Arrow*> out;
        for (Arrow* a : platform::FindObjectsOfType<Arrow>())
            if (a->Inflictor() == thrower && !a->hasStopped && a->gameObject()->name.find("Spear") != std::string::npos)
                out.push_back(a);
        return out;
    }
};

// Follows one throw along its timeline: the hand empties and the reach shrinks at the release, the
// sword appears a moment later, and both the spent spear and the shorter reach last after the
// throw has ended.
TEST_F(SpearTest, TheSpearFliesOnceAndTheSwordIsDrawnAMomentLater) {
    Vezuzida* v = Spearman(friendly());
    const platform::Attachment* spear = Weapon(v);
    ASSERT_NE(spear, nullptr);
    ASSERT_NE(v->swordToAttach, nullptr);
    EXPECT_EQ(v->swordToAttach->name, v->sword);
    Steps({v});

    ThrowAndRelease(v);
    EXPECT_EQ(Weapon(v), nullptr);
    EXPECT_FLOAT_EQ(v->attackRangeMultiplier, 0.85f);
    // The army's launch time is the same stamp as the spearman's own, so it marks the moment the
    // spear leaves the hand and not the start of the throwing animation.
    EXPECT_EQ(friendly()->lastProjectileLaunchTime, v->timeSpearThrown);
    const std::vector<Arrow*> flying = Spears(v);
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0]->team, friendly());
    EXPECT_FLOAT_EQ(flying[0]->launchY, v->transform()->position().y);
    EXPECT_FLOAT_EQ(flying[0]->damage, v->spearDamage);
    const platform::Vector2 velocity = flying[0]->rigidbody2d->velocity();
    EXPECT_GT(velocity.x, 0.0f);
    EXPECT_NEAR(std::atan2(velocity.y, velocity.x) * platform::Mathf::Rad2Deg, 5.0f, 1.0f);

    // No second spear, in the throw or after it.
    EXPECT_FALSE(v->ThrowSpear());
    while (Now() - v->timeSpearThrown < 0.35f) Frames(1);
    // The loop above stops at the first frame at or past 0.35 s, when the hand is still empty.
    // Three frames later, near 0.4 s, the sword must be there, so the two checks enclose the draw
    // delay.
    EXPECT_EQ(Weapon(v), nullptr);
    Seconds(0.05f);
    EXPECT_EQ(Weapon(v), v->swordToAttach);
    EXPECT_TRUE(v->IsHoldingSword());
    Seconds(1.5f);
    EXPECT_FALSE(v->IsThrowingSpear());
    EXPECT_FALSE(v->ThrowSpear());
    EXPECT_TRUE(v->hasThrownSpear);
    EXPECT_FLOAT_EQ(v->attackRangeMultiplier, 0.85f);
}

// The shorter reach counts in the strike: a foe just inside the full reach is out of it.
TEST_F(SpearTest, AfterTheThrowTheReachIsEightyFivePercentUntilTheSpearIsBack) {
    Vezuzida* v = Spearman(friendly());
    // The factor 0.92 lies between 0.85 and 1. With a full strike reach of 1.5 x attackRange, the
    // foe stands at 1.38 x attackRange: inside the full reach, but outside the shortened 1.275 x.
    Unit* foe = Foe(friendly(), 1.5f * v->attackRange * 0.92f);
    EXPECT_EQ(v->FindTargetHit(), foe);
    Steps({v});
    ThrowAndRelease(v);
    // Puts the foe back on its spot, because frames have run since it was placed and the second
    // search must differ from the first in nothing but the reach.
    foe->transform()->SetPosition({1.5f * v->attackRange * 0.92f, -3.5f, 0.0f});
    EXPECT_EQ(v->FindTargetHit(), nullptr);

    // Lets the sword come out first; until then, standing behind the wall does not bring the spear
    // back.
    Seconds(0.5f);
    v->transform()->SetPosition({friendly()->wall->transform()->position().x - 1.0f, -3.5f, 0.0f});
    Seconds(0.1f);
    ASSERT_FALSE(v->hasThrownSpear);
    v->transform()->SetPosition({0.0f, -3.5f, 0.0f});
    EXPECT_FLOAT_EQ(v->attackRangeMultiplier, 1.0f);
    EXPECT_EQ(v->FindTargetHit(), foe);
}

TEST_F(SpearTest, TheSpearComesBackBehindTheWallOnlyOnceTheSwordIsOut) {
    Vezuzida* v = Spearman(friendly());
    const platform::Attachment* spear = Weapon(v);
    Steps({v});
    ThrowAndRelease(v);
    const float behind = friendly()->wall->transform()->position().x - 1.0f;

    // Back behind the wall at once: the sword is not out yet, so the spear stays away.
    v->transform()->SetPosition({behind, -3.5f, 0.0f});
    Frames(2);
    // Guards the check below: had the draw delay already passed, a missing spear would say nothing
    // about the sword having to be out.
    ASSERT_LT(Now() - v->timeSpearThrown, Vezuzida::SWORD_DRAW_DELAY);
    EXPECT_TRUE(v->hasThrownSpear);

    // In front of the wall the drawn sword alone brings nothing back, even after 11 s.
    v->transform()->SetPosition({0.0f, -3.5f, 0.0f});
    Seconds(11.0f);
    EXPECT_TRUE(v->hasThrownSpear);
    EXPECT_EQ(Weapon(v), v->swordToAttach);

    v->transform()->SetPosition({behind, -3.5f, 0.0f});
    // Two frames were too few right after the throw and are enough now, since the sword has long
    // been drawn and the wall is the last condition to be met.
    Frames(2);
    EXPECT_FALSE(v->hasThrownSpear);
    EXPECT_EQ(Weapon(v), spear);
    EXPECT_FLOAT_EQ(v->attackRangeMultiplier, 1.0f);

    // And it can be thrown again.
    v->transform()->SetPosition({0.0f, -3.5f, 0.0f});
    Seconds(0.2f);
    EXPECT_TRUE(v->ThrowSpear());
}

struct ReturnCase {
    const char* name;
    Type kind;
    bool friendlySide;
    bool tournament;
    Type avatar;
    bool backAfterTenSeconds;
};

// Gold spearmen of either army have the ten-second return. An ordinary one needs three things
// together: the tournament slot, the spearman avatar and the friendly side. Each of the last three
// cases takes one of them away.
TEST_F(SpearTest, SomeSpearmenGetTheSpearBackAnywhereTenSecondsAfterTheThrow) {
    const ReturnCase cases[] = {
        {"gold spearman", Type::VEZUZIDA_GOLD, true, false, Type::MINION, true},
        {"enemy gold spearman", Type::VEZUZIDA_GOLD, false, false, Type::MINION, true},
        {"spearman avatar in the tournament", Type::VEZUZIDA, true, true, Type::VEZUZIDA, true},
        {"other avatar in the tournament", Type::VEZUZIDA, true, true, Type::GIANT, false},
        {"spearman avatar, enemy spearman", Type::VEZUZIDA, false, true, Type::VEZUZIDA, false},
        {"spearman avatar outside the tournament", Type::VEZUZIDA, true, false, Type::VEZUZIDA, false},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        CampaignData::saveSlotIndex = c.tournament ? CampaignData::TOURNAMENT_SAVE_SLOT : 0;
        const Type avatar = c.avatar;
        testing_support::UseAvatarOf(avatar);
        Team* side = c.friendlySide ? friendly() : enemy();
        auto* v = Spawn<Vezuzida>("Units/Vezuzida", {0.0f, -3.5f, 0.0f});
        // The kind is changed before Init so that everything Init derives from the type already
        // sees it. The body is that of the plain spearman template in every case.
        v->type = c.kind;
        v->Init(side);
        v->directionFacing = static_cast<float>(side->direction);
        Stepper* s = Steps({v});
        ThrowAndRelease(v);
        // Counted from the release, where ThrowAndRelease stops. The checks at about 9.8 s and
        // 10.2 s enclose the ten-second mark.
        Seconds(9.8f);
        EXPECT_TRUE(v->hasThrownSpear);
        Seconds(0.4f);
        EXPECT_EQ(!v->hasThrownSpear, c.backAfterTenSeconds);
        s->gameObject()->SetActive(false);
        v->gameObject()->SetActive(false);
    }
}

// The steered spearman's spear takes the steered factor once, where it lands.
TEST_F(SpearTest, TheSteeredFactorAppliesToTheThrownSpearOnce) {
    for (bool steered : {false, true}) {
        SCOPED_TRACE(steered);
        Vezuzida* v = Spearman(friendly());
        v->headShotBonusDamage = 0.0f;  // the same amount wherever the spear meets the body
        Unit* foe = Foe(friendly(), 4.0f);
        if (steered) Steer(v);
        Steps({v});
        ThrowAndRelease(v);
        // Stops at the first loss of health, so what is measured is the spear's hit and nothing
        // after it. If the spear missed, the loop would end after two seconds and the comparison
        // would fail on a loss of 0.
        for (int i = 0; i < 120 && Lost(foe) == 0.0f; ++i) Frames(1);
        const float factor = steered ? v->userControlledDamageMultiplier : 1.0f;
        // Applying the factor both at launch and at landing would give its square, which this
        // exact comparison would catch.
        EXPECT_FLOAT_EQ(Lost(foe), v->spearDamage * factor);
        friendly()->SetUnitSelected(nullptr);
        testing_support::Steer(nullptr);
        v->gameObject()->SetActive(false);
        foe->gameObject()->SetActive(false);
        enemy()->units.clear();
    }
}

struct ThrowAiCase {
    const char* name;
    bool enabled;
    float dx;      // target x minus the spearman's
    float depth;   // target y minus the spearman's
    bool facing;
    bool throws;
};

// The cases enclose the range from both ends: 2.9 is too near, 3.1 and 5 are accepted, 8.1 is too
// far. A depth gap of 0.6 or facing away also rules out the throw.
TEST_F(SpearTest, TheSpearmanAiThrowsOnlyWhenAllowedAndOnlyAtMiddleRange) {
    const ThrowAiCase cases[] = {
        {"not allowed", false, 5.0f, 0.0f, true, false},
        {"in range", true, 5.0f, 0.0f, true, true},
        {"just past 3", true, 3.1f, 0.0f, true, true},
        {"too near", true, 2.9f, 0.0f, true, false},
        {"too far", true, 8.1f, 0.0f, true, false},
        {"another lane", true, 5.0f, 0.6f, true, false},
        {"facing away", true, 5.0f, 0.0f, false, false},
    };
    for (const ThrowAiCase& c : cases) {
        SCOPED_TRACE(c.name);
        Vezuzida* v = Spearman(friendly());
        Unit* t = Spawn("Units/Zeduvuduri", {c.dx, -3.5f + c.depth, 0.0f});
        t->Init(enemy());
        v->directionFacing = c.facing ? 1.0f : -1.0f;
        auto* vai = dynamic_cast<VezuzidaAi*>(v->ai.get());
        ASSERT_NE(vai, nullptr);
        EXPECT_FALSE(vai->canThrowASpear);
        if (c.enabled) vai->EnableASingleSpearThrow();
        vai->target = platform::Ref<Unit>(t);
        vai->Update();
        EXPECT_EQ(v->IsThrowingSpear(), c.throws);
        // The permission is spent by the throw itself. If the target was out of range, it stays in
        // place for a later update; if it was never given, it stays false.
        EXPECT_EQ(vai->canThrowASpear, c.enabled && !c.throws);
        v->gameObject()->SetActive(false);
        t->gameObject()->SetActive(false);
    }
}

// ---------------------------------------------------------------- upgrades

TEST_F(MeleeInfantryTest, UpgradesRaiseTheFriendlySwordsmanOnlyAndNeverStack) {
    SetUpgrade(CampaignData::U_ZEDUVUDURI_SPEED, 2);
    SetUpgrade(CampaignData::U_ZEDUVUDURI_SWORD, 3);
    Zeduvuduri* z = Swordsman(friendly());
    const float health = z->originalMaxHealth, drag = z->originalRunningDrag;
    const float damage = z->originalAttackDamage, jump = z->originalJumpAttackDamage;
    // The second pass checks the values after another Init with the same upgrades. They must again
    // be worked out from the original fields; raising the already raised damage would give 1.9 x
    // 1.9 = 3.61 times the template.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        EXPECT_FLOAT_EQ(z->maxHealth, health * 1.4f);
        EXPECT_FLOAT_EQ(z->health, z->maxHealth);
        EXPECT_FLOAT_EQ(z->runningDrag, drag * 0.9f);
        EXPECT_FLOAT_EQ(z->attackDamage, std::floor(damage * 1.9f));
        EXPECT_FLOAT_EQ(z->jumpAttackDamage, std::floor(jump * 1.9f));
        z->Init(friendly());  // a pooled copy's next life
    }
    // The upgrades are still set here, so the return to template values comes from the change of
    // army alone.
    z->Init(enemy());
    EXPECT_FLOAT_EQ(z->maxHealth, health);
    EXPECT_FLOAT_EQ(z->runningDrag, drag);
    EXPECT_FLOAT_EQ(z->attackDamage, damage);
    EXPECT_FLOAT_EQ(z->jumpAttackDamage, jump);
}

TEST_F(SpearTest, UpgradesRaiseTheFriendlySpearmanButNotItsThrownSpear) {
    SetUpgrade(CampaignData::U_VEZUZIDA_SPEAR, 2);
    SetUpgrade(CampaignData::U_VEZUZIDA_SHIELD, 1);
    SetUpgrade(CampaignData::U_VEZUZIDA_HELMET, 2);
    Vezuzida* v = Spearman(friendly());
    const float health = v->originalMaxHealth, damage = v->originalAttackDamage;
    const float chance = v->originalVezuzidaBlockChance;
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life);
        EXPECT_FLOAT_EQ(v->attackDamage, std::floor(damage * 1.4f));
        // The two health bonuses add up to 1.6 times the template; multiplying them would give 1.2
        // x 1.4 = 1.68. The block chance below is likewise raised by a plain 0.1 and not by a
        // factor.
        EXPECT_FLOAT_EQ(v->maxHealth, health * (1.0f + 0.2f + 0.4f));
        EXPECT_FLOAT_EQ(v->health, v->maxHealth);
        EXPECT_FLOAT_EQ(v->vezuzidaBlockChance, chance + 0.1f);
        v->Init(friendly());
    }
    Steps({v});
    ThrowAndRelease(v);
    ASSERT_EQ(Spears(v).size(), 1u);
    // The upgraded spearman's own attack damage is 1.4 times its template, while the spear keeps
    // its fixed 200.
    EXPECT_FLOAT_EQ(Spears(v)[0]->damage, 200.0f);

    Vezuzida* foe = Spearman(enemy(), 3.0f);
    EXPECT_FLOAT_EQ(foe->attackDamage, damage);
    EXPECT_FLOAT_EQ(foe->maxHealth, health);
    EXPECT_FLOAT_EQ(foe->vezuzidaBlockChance, chance);
}

// ---------------------------------------------------------------- the spells

struct SpellCase {
    const char* name;
    bool spearman;
    bool friendlySide;
    bool spellRuns;
};

class MeleeSpellTest : public MeleeInfantryTest, public ::testing::WithParamInterface<SpellCase> {};

// Either army's spell speeds the swing; only the player's army gets the damage bonus.
TEST_P(MeleeSpellTest, TheSpellSpeedsBothArmiesButRaisesOnlyThePlayersDamage) {
    const SpellCase c = GetParam();
    Team* side = c.friendlySide ? friendly() : enemy();
    Unit* u = c.spearman ? static_cast<Unit*>(Spearman(side)) : static_cast<Unit*>(Swordsman(side));
    Unit* foe = Foe(side, 1.0f);
    // Factors of 1 stand for "no spell", so the same expectations below serve the cases with a
    // spell and those without.
    float speed = 1.0f, bonus = 1.0f;
    if (c.spellRuns) {
        if (c.spearman) {
            auto* madness = CastOn<VezuzidaMadness>(side, ShopItem::VEZUZIDA_MADNESS);
            speed = madness->vezuzidaAttackSpeedIncrease;
            bonus = madness->vezuzidaDamageIncrease;
        } else {
            auto* rage = CastOn<ZeduvuduriRage>(side, ShopItem::ZEDUVUDURI_RAGE);
            speed = rage->zeduvuduriAttackSpeedIncrease;
            bonus = rage->zeduvuduriDamageIncrease;
        }
        // A spell whose factors were 1 would let the checks below pass without proving anything.
        ASSERT_NE(speed, 1.0f);
        ASSERT_NE(bonus, 1.0f);
    }
    u->Attack();
    platform::TrackEntry* swing = u->skeletonAnimation->state()->GetCurrent(0);
    ASSERT_NE(swing, nullptr);
    ASSERT_TRUE(u->IsAttacking(false)) << swing->animation().name();
    EXPECT_FLOAT_EQ(swing->timeScale, speed);

    u->Hit();
    // The enemy's spell did speed up the swing checked above, but its damage bonus is left out of
    // the expected value.
    const float expected = u->attackDamage * (c.friendlySide ? bonus : 1.0f);
    EXPECT_FLOAT_EQ(Lost(foe), expected);
}

INSTANTIATE_TEST_SUITE_P(Melee, MeleeSpellTest,
                         ::testing::Values(SpellCase{"swordsman, player, rage", false, true, true},
                                           SpellCase{"swordsman, enemy, rage", false, false, true},
                                           SpellCase{"swordsman, no spell", false, true, false},
                                           SpellCase{"spearman, player, madness", true, true, true},
                                           SpellCase{"spearman, enemy, madness", true, false, true},
                                           SpellCase{"spearman, no spell", true, false, false}),
                         [](const ::testing::TestParamInfo<SpellCase>& info) {
                             std::string n = info.param.name;
                             // Test names may hold letters, digits and underscores, so "swordsman,
                             // player, rage" becomes "swordsman__player__rage". The cast is needed
                             // because isalnum is undefined for negative char values.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(MeleeInfantryTest, TheRageSpellLightensTheRunAndShowsItsGlowWhileItRuns) {
    for (Team* side : {friendly(), enemy()}) {
        Zeduvuduri* z = Swordsman(side, 0.0f);
        Steps({z});
        platform::GameObject* glow = z->rageParticleEffect.get();
        ASSERT_NE(glow, nullptr);
        Frames(2);
        EXPECT_FALSE(glow->activeSelf());
        // A run command stamped with the current time makes UpdateDrag treat the swordsman as
        // running, with no need to make it run.
        z->lastRunCommand = Now();
        z->UpdateDrag();
        EXPECT_FLOAT_EQ(z->rigidbody2d->drag, z->runningDrag);

        auto* rage = CastOn<ZeduvuduriRage>(side, ShopItem::ZEDUVUDURI_RAGE);
        Frames(2);
        EXPECT_TRUE(glow->activeSelf());
        z->lastRunCommand = Now();
        z->UpdateDrag();
        EXPECT_FLOAT_EQ(z->rigidbody2d->drag, z->runningDrag - z->rageRunningDragDecrease);

        platform::Object::Destroy(rage->gameObject());
        // Destroy takes effect later, not at the call, so frames must pass before the spell leaves
        // the army's list and the glow goes out.
        Frames(3);
        EXPECT_FALSE(side->IsSpellActive(ShopItem::ZEDUVUDURI_RAGE));
        EXPECT_FALSE(glow->activeSelf());
        z->gameObject()->SetActive(false);
    }
}

// The swordsman's own drag rule: the base states, a lighter run while raging, a raised shield
// that slows the run, and no scaling by the animation speed.
TEST_F(MeleeInfantryTest, TheSwordsmansDragFollowsItsOwnRule) {
    Zeduvuduri* z = Swordsman(friendly());
    ZeduvuduriRage* rage = nullptr;
    Frames(2);
    enum class State { Running, Blocking, Stopping, Standing, Stunned, FallingEarly, FallingLate };
    const struct {
        const char* name;
        State state;
        bool raging;
        float timeScale;  // the skeleton's (slowed below 1)
        float expected;   // in terms of the template: filled below
    } cases[] = {
        {"running", State::Running, false, 1.0f, z->runningDrag},
        {"running, slowed", State::Running, false, 0.5f, z->runningDrag},
        {"running, raging", State::Running, true, 1.0f, z->runningDrag - z->rageRunningDragDecrease},
        {"blocking, raging", State::Blocking, true, 1.0f, z->blockingDrag},
        {"stopping", State::Stopping, true, 1.0f, z->stoppingDrag},
        {"standing, slowed", State::Standing, false, 0.5f, z->staticDrag},
        {"stunned", State::Stunned, false, 1.0f, z->runningDrag},
        {"falling, early", State::FallingEarly, false, 1.0f, 0.0f},
        {"falling, late", State::FallingLate, false, 1.0f, 4.0f},
    };
    // Without these two differences the raging and blocking cases would expect the plain running
    // drag and could not tell one rule from another.
    ASSERT_GT(z->rageRunningDragDecrease, 0.0f);
    ASSERT_NE(z->blockingDrag, z->runningDrag);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One spell serves all the raging cases in a row. When a case without rage follows, the
        // spell is taken off the army and destroyed at once, because no frame runs in this loop to
        // finish a delayed removal.
        if (c.raging && !rage) rage = CastOn<ZeduvuduriRage>(friendly(), ShopItem::ZEDUVUDURI_RAGE);
        if (!c.raging && rage) {
            friendly()->spells.erase(ShopItem::ZEDUVUDURI_RAGE);
            platform::Object::DestroyImmediate(rage->gameObject());
            rage = nullptr;
        }
        // Resets everything the drag rule reads before the case's own state is applied; otherwise
        // a stun, a raised shield or a fall from the previous case would decide this one.
        z->timeStunnedTill = 0.0f;
        z->blockTime = platform::Mathf::NegativeInfinity;
        z->PlayAnimation(z->standAnimations.at(0), true, 1.0f, 0, false);
        z->lastRunCommand = Now();
        switch (c.state) {
            case State::Blocking: z->blockTime = Now(); break;
            // Half a second after the last run command counts as stopping, and 1.5 s, in the next
            // case, as standing still.
            case State::Stopping: z->lastRunCommand = Now() - 0.5f; break;
            case State::Standing: z->lastRunCommand = Now() - 1.5f; break;
            case State::Stunned: z->timeStunnedTill = Now() + 1.0f; break;
            case State::FallingEarly:
            case State::FallingLate: {
                platform::TrackEntry* fall = z->PlayAnimation(z->fallAnimations.at(0), false, 1.0f, 0, false);
                ASSERT_NE(fall, nullptr);
                // The fall is free of drag at 0.5 s and has a drag of 4 at 1 s; setting the track
                // time reaches both points without playing the animation.
                fall->SetTrackTime(c.state == State::FallingEarly ? 0.5f : 1.0f);
                break;
            }
            default: break;
        }
        z->skeletonAnimation->timeScale = c.timeScale;
        z->UpdateDrag();
        EXPECT_FLOAT_EQ(z->rigidbody2d->drag, c.expected);
    }
}

// ---------------------------------------------------------------- the spearman's block AI

TEST_F(MeleeInfantryTest, TheSpearmanAiBlocksWhileAdvancingExceptAtArchersAndGiants) {
    // An archer stops the block while the spearman is running but not while it stands, so the
    // exceptions belong to the advance alone.
    const struct {
        bool running;
        Type targetKind;
        bool blocks;
    } cases[] = {{true, Type::ZEDUVUDURI, true}, {true, Type::ARCHER, false}, {true, Type::GIANT, false},
                 {true, Type::GIANT_BOSS, false}, {false, Type::ARCHER, true}, {false, Type::ZEDUVUDURI, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(UnitTypes::Name(c.targetKind)) + (c.running ? " running" : " standing"));
        Vezuzida* v = Spearman(friendly());
        Unit* t = Spawn("Units/Zeduvuduri", {4.0f, -3.5f, 0.0f});
        t->Init(enemy());
        // Every target has the same body and just its type is changed, so the differing answers
        // can come from nothing but the kind.
        t->type = c.targetKind;
        enemy()->mostForwardUnit = platform::Ref<Unit>(t);
        v->ai->target = platform::Ref<Unit>(t);
        if (c.running) v->PlayAnimation(v->runAnimations.at(0), true, 1.0f, 0, false);
        // Clears any earlier block. No frame runs before the check, so blockTime equals the
        // current time exactly when this very update raised the shield.
        v->blockTime = platform::Mathf::NegativeInfinity;
        v->ai->UpdateBlock();
        EXPECT_EQ(v->blockTime == Now(), c.blocks);
        v->gameObject()->SetActive(false);
        t->gameObject()->SetActive(false);
    }
}

}  // namespace
