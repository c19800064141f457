#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "platform/random/Random.h"
#include "platform/ui/Text.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/UnitTestSupport.h"
#include "battle/Barricade.h"
#include "units/Giant.h"
#include "battle/Statue.h"
#include "battle/TeamAi.h"
#include "tests/support/CaseNames.h"
#include "tests/support/TournamentAvatars.h"

namespace {

using testing_support::Playing;
using testing_support::SetUpgrade;
using testing_support::UnitTest;
using Type = Unit::Type;

class GiantTest : public UnitTest {
protected:
    GiantTest() { MakeBattle(); }

    Giant* MakeGiant(Team* team, float x = 0.0f, const std::string& path = "Units/Giant") {
        Giant* g = Spawn<Giant>(path, {x, -3.5f, 0.0f});
        g->Init(team);
        NoCollisions(g);
        g->directionFacing = static_cast<float>(team->direction);
        return g;
    }
    // An enemy soldier in the enemy's unit list, facing the friendly side (so a giant's blow
    // lands on its front).
    Unit* Foe(float x, float y = -3.5f, const std::string& path = "Units/Zeduvuduri") {
        Unit* u = Spawn(path, {x, y, 0.0f});
        u->Init(enemy());
        u->directionFacing = -1.0f;
        NoCollisions(u);
        enemy()->units.emplace_back(u);
        return u;
    }
    Barricade* MakeBarricade(float x, float y = -3.5f) {
        Barricade* b = Spawn<Barricade>("Units/Barricade", {x, y, y});
        b->Init(nullptr);
        game->barricades.emplace_back(b);
        return b;
    }
    static float Lost(const Unit* u) { return u->maxHealth - u->health; }
    // Soldiers never collide: the battle switches their colliders off every frame.
    static void NoCollisions(Unit* u) {
        if (u->collider2d) u->collider2d->SetEnabled(false);
    }
};

// One swing strikes the first three units of the enemy list that are in reach and in front, in
// list order; units out of reach or behind take no slot, and the barricade comes after them.
TEST_F(GiantTest, ASwingStrikesTheFirstThreeUnitsInReachInListOrderAndNotTheBarricade) {
    Giant* g = MakeGiant(friendly());
    g->attackDamage = 10.0f;
    Unit* behind = Foe(-1.0f);
    Unit* tooDeep = Foe(1.0f, -3.5f + 2.45f);  // sqrt(1 + 6) > 2.5 in x and y
    Unit* third = Foe(1.6f);
    Unit* first = Foe(1.0f);
    Unit* fourth = Foe(1.8f);
    Unit* second = Foe(1.2f);
    Barricade* barricade = MakeBarricade(1.5f);
    ASSERT_FLOAT_EQ(g->attackRange, 2.5f);

    EXPECT_EQ(g->HitWithDamage(g->attackDamage), nullptr);

    for (Unit* u : {third, first, fourth}) EXPECT_FLOAT_EQ(Lost(u), 10.0f) << u->transform()->position().x;
    for (Unit* u : {behind, tooDeep, second}) EXPECT_FLOAT_EQ(Lost(u), 0.0f) << u->transform()->position().x;
    EXPECT_FLOAT_EQ(Lost(barricade), 0.0f);
    EXPECT_TRUE(g->targetsToHit.empty());
}

// Barricades span the strip: only x counts, with twice the reach, and only in front.
TEST_F(GiantTest, ABarricadeIsStruckAtAnyDepthWithinTwiceTheReachInFront) {
    const struct {
        float x, y;
        bool struck;
    } cases[] = {{4.9f, -2.3f, true}, {4.9f, -4.7f, true}, {5.1f, -3.5f, false}, {-1.0f, -3.5f, false}};
    for (const auto& c : cases) {
        game->barricades.clear();
        Giant* g = MakeGiant(friendly());
        Barricade* b = MakeBarricade(c.x, c.y);
        g->HitWithDamage(10.0f);
        EXPECT_EQ(Lost(b) > 0.0f, c.struck) << c.x << ", " << c.y;
        g->gameObject()->SetActive(false);
    }
}

struct FactorCase {
    const char* path;
    float factor;
};

class GiantDamageFactorTest : public GiantTest, public ::testing::WithParamInterface<FactorCase> {};

// More against a giant (x 2.5) and a statue (x 4); the boss and the leaders take the plain blow.
TEST_P(GiantDamageFactorTest, TheBlowIsScaledByTheVictimsKind) {
    const FactorCase c = GetParam();
    Giant* g = MakeGiant(friendly());
    Unit* victim = nullptr;
    if (std::string(c.path).rfind("Statues/", 0) == 0) {
        Statue* s = Spawn<Statue>(c.path, {1.0f, -3.5f, 0.0f});
        s->SetHealth(1000);
        s->Init(enemy());
        victim = s;
    } else {
        victim = Spawn(c.path, {1.0f, -3.5f, 0.0f});
        victim->Init(enemy());
        victim->directionFacing = -1.0f;
    }
    g->HitTarget(victim, 10.0f);
    EXPECT_FLOAT_EQ(Lost(victim), 10.0f * c.factor) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Giant, GiantDamageFactorTest,
                         ::testing::Values(FactorCase{"Units/Zeduvuduri", 1.0f}, FactorCase{"Units/Giant", 2.5f},
                                           FactorCase{"Statues/Statue", 4.0f}, FactorCase{"Units/GiantBoss", 1.0f},
                                           FactorCase{"Units/GiantLeader", 1.0f}), testing_support::CaseIndexName());

// A struck soldier is thrown away from the giant and knocked down for 2 s; one already falling
// is not pushed again; a victim without a body is only damaged.
TEST_F(GiantTest, AStruckBodyIsPushedAwayAndKnockedDownForTwoSeconds) {
    Giant* g = MakeGiant(friendly());
    Unit* ahead = Foe(1.0f);
    Unit* falling = Foe(1.2f);
    Unit* bodiless = Foe(1.4f);
    falling->PlayAnimation(falling->fallAnimations[0], false, 1.0f, 0, false);
    platform::Object::DestroyImmediate(bodiless->GetComponent<platform::Rigidbody2D>());
    ASSERT_FALSE(bodiless->rigidbody2d);
    const float now = platform::Time::time();

    g->HitWithDamage(10.0f);
    EXPECT_TRUE(ahead->IsStunned());
    EXPECT_NEAR(ahead->timeStunnedTill, now + Giant::KNOCK_DOWN_TIME, 1e-4f);
    EXPECT_TRUE(ahead->IsFalling());
    EXPECT_FALSE(bodiless->IsStunned());
    EXPECT_FLOAT_EQ(Lost(bodiless), 10.0f);
    Frames(3);  // the force acts in the next physics step
    EXPECT_GT(ahead->rigidbody2d->velocity().x, 0.5f);
    EXPECT_NEAR(falling->rigidbody2d->velocity().x, 0.0f, 1e-3f);
    EXPECT_TRUE(falling->IsStunned());
}

// The push is attackPushPower x 2 x (2 + 2.5 r) toward the victim's side, for one physics step.
TEST_F(GiantTest, ThePushGrowsWithThePushPowerAndPointsAwayFromTheGiant) {
    platform::Random::InitState(3);
    Giant* g = MakeGiant(enemy(), 0.0f);
    Unit* u = Spawn("Units/Zeduvuduri", {-1.0f, -3.5f, 0.0f});
    u->Init(friendly());
    u->directionFacing = 1.0f;
    NoCollisions(u);
    friendly()->units.emplace_back(u);
    g->attackPushPower = 1000.0f;
    g->HitWithDamage(1.0f);
    Frames(3);
    const float vx = u->rigidbody2d->velocity().x;
    // Between 4000 and 9000 N for one 0.02 s step on the soldier's mass, then the drag.
    const float mass = u->rigidbody2d->mass;
    EXPECT_LT(vx, 0.0f);
    EXPECT_LE(-vx, 9000.0f * 0.02f / mass + 1e-3f);
    EXPECT_GT(-vx, 0.5f * 4000.0f * 0.02f / mass);
}

struct BlockCase {
    bool friendlyGiant;
    bool tournamentSlot;
    Type avatar;
    int blocked;  // of nine hits
};

class GiantBlockTest : public GiantTest, public ::testing::WithParamInterface<BlockCase> {};

// Under the tournament giant avatar every third hit on a friendly giant is blocked: no damage,
// the shield's sound; other giants take every hit.
TEST_P(GiantBlockTest, EveryThirdHitIsBlockedOnlyForTheAvatarsGiant) {
    const BlockCase c = GetParam();
    RecordSounds();
    if (c.tournamentSlot) CampaignData::saveSlotIndex = CampaignData::TOURNAMENT_SAVE_SLOT;
    testing_support::UseAvatarOf(c.avatar);
    Giant* g = MakeGiant(c.friendlyGiant ? friendly() : enemy());
    std::vector<float> healthAfter;
    for (int i = 0; i < 9; ++i) {
        g->Damage(10.0f, 0.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
        healthAfter.push_back(g->health);
    }
    EXPECT_FLOAT_EQ(Lost(g), 10.0f * static_cast<float>(9 - c.blocked));
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "ImpactShield"), c.blocked);
    if (c.blocked == 3) {
        for (int i : {2, 5, 8}) EXPECT_FLOAT_EQ(healthAfter[i], healthAfter[i - 1]) << "hit " << i + 1;
        for (int i : {1, 3, 4}) EXPECT_LT(healthAfter[i], healthAfter[i - 1]) << "hit " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Giant, GiantBlockTest,
                         ::testing::Values(BlockCase{true, true, Type::GIANT, 3}, BlockCase{false, true, Type::GIANT, 0},
                                           BlockCase{true, false, Type::GIANT, 0},
                                           BlockCase{true, true, Type::VORAKEL, 0}), testing_support::CaseIndexName());

TEST_F(GiantTest, ABlockedHitShowsBlockOverTheGiantOnTheScreenCanvas) {
    AssetCache::Init(false);
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    game->screenSpaceCanvas = platform::Ref<platform::GameObject>(canvas);
    CampaignData::saveSlotIndex = CampaignData::TOURNAMENT_SAVE_SLOT;
    testing_support::UseAvatarOf(UnitTypes::GIANT);
    Giant* g = MakeGiant(friendly());
    for (int i = 0; i < 3; ++i) g->Damage(10.0f, 0.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    ASSERT_EQ(canvas->transform()->childCount(), 1);
    auto* text = canvas->transform()->GetChild(0)->gameObject()->GetComponentInChildren<platform::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Block");
}

// "giant_health" at level 3: a friendly giant has 1.3 times its template health and stays 1.3
// times as big through the depth scaling of every frame; an enemy giant keeps its template.
TEST_F(GiantTest, TheHealthUpgradeMakesAFriendlyGiantTougherAndBiggerEveryFrame) {
    SetUpgrade(CampaignData::U_GIANT_HEALTH, 3);
    Giant* mine = MakeGiant(friendly(), -2.0f);
    Giant* theirs = MakeGiant(enemy(), 2.0f);
    mine->Init(friendly());  // a second Init does not stack
    EXPECT_FLOAT_EQ(mine->maxHealth, 1500.0f * 1.3f);
    EXPECT_FLOAT_EQ(mine->health, mine->maxHealth);
    EXPECT_FLOAT_EQ(theirs->maxHealth, 1500.0f);

    for (int i = 0; i < 5; ++i) {
        mine->DoUpdate();
        theirs->DoUpdate();
        Frames(1);
    }
    const float depth = Game::BattlefieldScale(-3.5f);
    const platform::Vector3 big = mine->skeletonAnimation->transform()->localScale();
    const platform::Vector3 plain = theirs->skeletonAnimation->transform()->localScale();
    EXPECT_FLOAT_EQ(big.x, mine->originalScale.x * depth * 1.3f);
    EXPECT_FLOAT_EQ(big.y, mine->originalScale.y * depth * 1.3f);
    EXPECT_FLOAT_EQ(plain.x, theirs->originalScale.x * depth);

    // The same pooled giant built for the enemy is back to its template size and health.
    mine->Init(enemy());
    mine->DoUpdate();
    EXPECT_FLOAT_EQ(mine->maxHealth, 1500.0f);
    EXPECT_FLOAT_EQ(mine->skeletonAnimation->transform()->localScale().x, mine->originalScale.x * depth);
}

TEST_F(GiantTest, TheArmouryPreviewGrowsByTheUpgradeAndKeepsItsFacing) {
    SetUpgrade(CampaignData::U_GIANT_HEALTH, 2);
    Giant* g = MakeGiant(enemy());
    platform::GameObject* preview = platform::GameObject::Create("Preview");
    auto* sa = preview->AddComponent<platform::SkeletonAnimation>();
    sa->skeletonDataName = "Giant";
    sa->Initialize(true);
    preview->transform()->SetLocalScale({-1.0f, 1.0f, 1.0f});
    g->SetSlotsFromCampaignData(sa);
    const platform::Vector3 s = preview->transform()->localScale();
    EXPECT_FLOAT_EQ(s.x, -g->originalScale.x * 1.2f);
    EXPECT_FLOAT_EQ(s.y, g->originalScale.x * 1.2f);
    EXPECT_FLOAT_EQ(g->upgradeScale, 1.0f);  // the giant's own body is untouched
}

// A wounded giant's bar stays up, past the soldiers' 5 s, until it is back at full health.
TEST_F(GiantTest, AWoundedGiantsBarStaysUpUntilFullHealth) {
    Giant* g = MakeGiant(friendly());
    ASSERT_TRUE(g->healthBar);
    g->health -= 100.0f;
    for (int i = 0; i < 60 * 7; ++i) {
        g->DoUpdate();
        Frames(1);
    }
    EXPECT_TRUE(g->healthBar->IsShowing());
    g->Heal(100, false, false);
    g->DoUpdate();
    EXPECT_FALSE(g->healthBar->IsShowing());
}

TEST_F(GiantTest, AGiantIsNeverStunnedAndCannotTurnDuringMostOfItsSwing) {
    Giant* g = MakeGiant(friendly());
    g->Stun(3.0f, true, false);
    EXPECT_FALSE(g->IsStunned());
    EXPECT_FALSE(g->IsFalling());

    EXPECT_FALSE(g->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections());
    g->PlayAnimation("Giant-Attack", false, 1.0f, 0, false);
    Frames(6);
    EXPECT_TRUE(g->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections());
    g->FaceDirection(-1);
    EXPECT_FLOAT_EQ(g->directionFacing, 1.0f);
    Frames(static_cast<int>(1.6f * 0.82f * 60.0f));  // past 80 % of the 1.6 s swing
    EXPECT_FALSE(g->IsAtEndOfAttackAnimationAndSoCanNotChangeDirections());
    g->FaceDirection(-1);
    EXPECT_FLOAT_EQ(g->directionFacing, -1.0f);
}

// ---------------------------------------------------------------- the boss

TEST_F(GiantTest, TheBossKeepsItsTemplateSizeWhateverTheUpgrade) {
    SetUpgrade(CampaignData::U_GIANT_HEALTH, 3);
    GiantBoss* boss = Spawn<GiantBoss>("Units/GiantBoss", {0.0f, -3.0f, 0.0f});
    boss->Init(friendly());
    for (int i = 0; i < 3; ++i) {
        boss->DoUpdate();
        Frames(1);
    }
    EXPECT_FLOAT_EQ(boss->skeletonAnimation->transform()->localScale().x,
                    boss->originalScale.x * Game::BattlefieldScale(-3.0f));
}

TEST_F(GiantTest, ADeadBossLeavesItsArmyAtOnceAndTheFieldEightRealSecondsLater) {
    RecordSounds();
    GiantBoss* boss = Spawn<GiantBoss>("Units/GiantBoss", {5.0f, -3.5f, 0.0f});
    boss->Init(enemy());
    enemy()->units.emplace_back(boss);
    boss->Damage(boss->maxHealth + 1.0f, 1.0f, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);

    EXPECT_TRUE(boss->IsDead());
    EXPECT_EQ(enemy()->NumberOfUnitsOfType(Type::GIANT_BOSS), 0);
    EXPECT_FALSE(boss->enabled());
    EXPECT_FALSE(boss->collider2d->enabled());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), boss->deathSound), sounds.end());
    const std::vector<std::string>& deaths = boss->DeathAnimations();
    EXPECT_NE(std::find(deaths.begin(), deaths.end(), Playing(boss)), deaths.end()) << Playing(boss);

    platform::Time::SetTimeScale(0.0f);  // real time: also while paused
    Frames(60 * 7);
    EXPECT_TRUE(boss->gameObject()->activeSelf());
    Frames(60 * 2);
    EXPECT_FALSE(boss->gameObject()->activeSelf());
}

TEST_F(GiantTest, ABossKilledByAHeadShotFallsForwardWhenStruckFromBehind) {
    GiantBoss* boss = Spawn<GiantBoss>("Units/GiantBoss", {5.0f, -3.5f, 0.0f});
    boss->Init(enemy());
    boss->Kill(true, 1, false);  // not mirrored, struck by a blow travelling right
    EXPECT_EQ(Playing(boss), boss->headShotFrontDeathAnimation);
}

// ---------------------------------------------------------------- templates and battle

TEST_F(GiantTest, EveryGiantKindIsBuiltByItsArmyFromItsTemplate) {
    AssetCache::Init(false);
    log.Clear();
    const struct {
        Type type;
        bool boss;
    } kinds[] = {{Type::GIANT, false}, {Type::GIANT_BOSS, true}, {Type::GIANT_LEADER, false},
                 {Type::THANOS_LEADER, false}};
    for (const auto& k : kinds) {
        Unit* u = friendly()->BuildUnit(k.type, true, false, -1);
        ASSERT_NE(u, nullptr) << UnitTypes::Name(k.type);
        EXPECT_NE(dynamic_cast<Giant*>(u), nullptr) << UnitTypes::Name(k.type);
        EXPECT_EQ(dynamic_cast<GiantBoss*>(u) != nullptr, k.boss) << UnitTypes::Name(k.type);
        EXPECT_EQ(u->type, k.type);
        EXPECT_EQ(u->formationGroup, Formation::GIANTS);
        EXPECT_FLOAT_EQ(u->health, u->maxHealth);
        EXPECT_NE(u->ai, nullptr);
    }
    for (const platform::LogLine& line : log.Lines())
        EXPECT_LT(line.level, platform::LogLevel::Error) << line.category << ": " << line.message;
}

using GiantBattleTest = testing_support::BattleTest;

// The giant kinds fight a short battle against swordsmen: they strike, and nothing goes wrong.
TEST_F(GiantBattleTest, GiantsFightAShortBattleWithoutErrors) {
    platform::Random::InitState(11);
    LoadBattle("Test/NoGold");
    StartBattle();
    Level::instance()->enemyAi.reset();
    std::vector<Unit*> foes;
    for (Type t : {Type::GIANT, Type::GIANT_LEADER, Type::THANOS_LEADER, Type::GIANT_BOSS})
        ASSERT_NE(friendly().BuildUnit(t, true, false, -1), nullptr);
    for (int i = 0; i < 8; ++i) foes.push_back(enemy().BuildUnit(Type::ZEDUVUDURI, true, false, -1));
    friendly().Attack();
    enemy().Attack();
    Frames(60 * 30);
    int hurt = 0;
    for (Unit* u : foes) hurt += u->health < u->maxHealth ? 1 : 0;
    EXPECT_GE(hurt, 3);
    for (const platform::LogLine& line : log.Lines())
        EXPECT_LT(line.level, platform::LogLevel::Error) << line.category << ": " << line.message;
}

}  // namespace
