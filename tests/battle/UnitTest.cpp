/*
 * Exercises a battle unit's life through its public methods: first Init, reuse from the pool,
 * level numbers, cost, garrison, selection and leaving play. The tests share the UnitTest fixture,
 * whose MakeBattle comes before a unit is spawned or built, and whose friendly() and enemy() teams
 * decide skin, bar colour and level source. Single cases are plain fixture tests, while rules with
 * several inputs run as parameterized tests over small case structs. Levels, avatar and save slot
 * are read from static tables and scene objects, so a test sets these before the call that reads
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "modes/online/BattleConfig.h"
#include "tests/units/UnitTestSupport.h"
#include "tests/support/CaseNames.h"
#include "tests/support/BattleSpies.h"
#include "tests/support/TournamentAvatars.h"

namespace {

using testing_support::UnitTest;
using Type = Unit::Type;

// Compares by object identity, so a pooled unit counts as present whichever life it is in. The
// team must not be null.
bool InTeam(const Team* team, const Unit* unit) {
    return std::any_of(team->units.begin(), team->units.end(), [unit](const platform::Ref<Unit>& u) { return u == unit; });
}

// A slot that does not exist and a slot with nothing attached both give an empty string, so a test
// that expects "" cannot tell these two apart. Tests therefore also look for a named attachment in
// the same slot where they can.
std::string AttachmentIn(Unit* unit, const char* slot) {
    platform::Slot* s = unit->skeletonAnimation->skeleton()->FindSlot(slot);
    return s && s->attachment() ? s->attachment()->name : std::string();
}

// ---------------------------------------------------------------- Init

TEST_F(UnitTest, FirstInitFindsItsPartsMakesOneHiddenBarAndStartsFull) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    ASSERT_NE(u, nullptr);
    EXPECT_FALSE(u->hasInited);

    // Init does the one-time search for parts as well as the per-life reset, which is why
    // hasInited is checked on both sides of the call.
    u->Init(friendly());

    EXPECT_TRUE(u->hasInited);
    ASSERT_TRUE(u->skeletonAnimation);
    EXPECT_EQ(u->skeletonAnimation->gameObject()->name, "Body");
    EXPECT_TRUE(u->rigidbody2d);
    EXPECT_TRUE(u->collider2d);
    EXPECT_TRUE(u->boxCollider2d);
    // Zero is a valid slot index, so found means zero or more, not merely non-zero.
    EXPECT_GE(u->starSlot, 0);
    EXPECT_GE(u->swooshSlot, 0);
    EXPECT_EQ(u->team, friendly());
    EXPECT_FLOAT_EQ(u->maxHealth, 150.0f);
    EXPECT_FLOAT_EQ(u->health, u->maxHealth);
    ASSERT_NE(u->ai, nullptr);
    EXPECT_EQ(u->ai->unit.get(), u);
    EXPECT_TRUE(u->enabled());
    EXPECT_TRUE(u->collider2d->enabled());
    EXPECT_EQ(u->currentSkin.get(), SkinData::GetCurrentSkin(Type::ZEDUVUDURI));

    ASSERT_TRUE(u->healthBar);
    EXPECT_FALSE(u->healthBar->IsShowing());
    EXPECT_TRUE(u->healthBar->transform()->IsChildOf(u->transform()));
    EXPECT_EQ(u->healthBar->bar->color, u->healthBar->goodColor);
    // Passing true includes inactive children, which is needed because the bar is hidden at this
    // point. Without it the search could miss the bar.
    EXPECT_EQ(u->gameObject()->GetComponentInChildren<HealthBar>(true), u->healthBar.get());
}

TEST_F(UnitTest, EnemyInitTakesTheSkinWithoutPerksAndTheBadColour) {
    MakeBattle();
    Unit* u = Spawn("Units/Archer");
    u->Init(enemy());
    EXPECT_EQ(u->currentSkin.get(), SkinData::none());
    EXPECT_EQ(u->healthBar->bar->color, u->healthBar->badColor);
    EXPECT_FALSE(u->IsOnFriendlyTeam());
}

// A pooled unit taken again starts from its template numbers: what its last life changed
// (upgrades, levels, multipliers, poison, scale, AI state) is gone, and the one-time parts are
// not made twice.
TEST_F(UnitTest, ReuseFromThePoolStartsFromTheTemplateWithAFreshAi) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(enemy());
    // Kept as a raw pointer so that the end of the test can prove the second Init reused this very
    // bar instead of building another.
    HealthBar* bar = u->healthBar.get();

    // Each value here differs from the template number expected further down, so a field that Init
    // forgets to restore fails its own check. For example, maxHealth goes to 999 and must come
    // back as 150.
    u->maxHealth = 999;
    u->attackDamage = 1;
    u->attackRange = 9;
    u->runPower = 3;
    u->runningDrag = 7;
    u->slot_helm = "helm3";
    u->SetMultipliers(2, 3);
    u->Poison(4);
    u->health = 10;
    u->ai->SetWaypoint({5, 5});
    u->ai->colInFormation = 3;
    u->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
    u->skeletonAnimation->transform()->SetLocalScale({2, 2, 1});  // the depth scale of its last frame

    u->Remove();
    EXPECT_FALSE(u->gameObject()->activeSelf());
    // Remove switched the object off, so the test wakes it by hand before Init, as a new life from
    // the pool needs an active object.
    u->gameObject()->SetActive(true);
    u->Init(friendly());

    EXPECT_FLOAT_EQ(u->maxHealth, 150.0f);
    EXPECT_FLOAT_EQ(u->health, 150.0f);
    EXPECT_FLOAT_EQ(u->attackDamage, 25.0f);
    EXPECT_FLOAT_EQ(u->attackRange, 1.2f);
    EXPECT_FLOAT_EQ(u->runPower, 60.0f);
    EXPECT_FLOAT_EQ(u->runningDrag, 0.3f);
    EXPECT_EQ(u->slot_helm, "");
    EXPECT_FLOAT_EQ(u->healthMutliplier, 1.0f);
    EXPECT_FLOAT_EQ(u->damageMultiplier, 1.0f);
    EXPECT_EQ(u->poisonPerPeriod, 0);
    EXPECT_EQ(u->transform()->localScale(), platform::Vector3(1, 1, 1));
    // The scale taken as original must be the template's, not the 1.5 or the 2 left over from the
    // previous life. Otherwise the size would drift with every reuse.
    EXPECT_EQ(u->originalScale, platform::Vector3(1, 1, 1));
    // The old order to go to (5, 5) must be gone: a fresh AI has no target pending, so it reports
    // its waypoint as reached.
    EXPECT_TRUE(u->ai->reachedWaypoint);
    EXPECT_EQ(u->ai->waypoint, platform::Vector2(0, 0));
    EXPECT_EQ(u->ai->colInFormation, 0);
    EXPECT_EQ(u->team, friendly());

    EXPECT_EQ(u->healthBar.get(), bar);
    EXPECT_EQ(u->gameObject()->GetComponentsInChildren<HealthBar>(true).size(), 1u);
    // A second subscription on reuse would make one animation event run the handler twice, so the
    // count has to stay at one after two Inits.
    EXPECT_EQ(u->skeletonAnimation->AnimationEvent.HandlerCount(), 1u);
    EXPECT_EQ(u->healthBar->bar->color, u->healthBar->goodColor);
}

// ---------------------------------------------------------------- level-based numbers

// The battle game types read the level from the upgrade data (or the built level of an enemy),
// survival from the survival manager; other modes keep the template numbers.
struct BattleTypeLevel : Level {
    // Overriding the getter is enough to make BattleConfig report a battle game type once
    // LoadLevel has run. The test asserts that before relying on it.
    GAME_TYPE GetGameType() override { return GAME_TYPE::BATTLE; }
};

// One row of the level test. cfLevel is what the unit carries before Init, where -1 means no level
// was given.
struct LevelCase {
    const char* mode;  // "battle", "survival" or "campaign"
    bool friendly;
    int cfLevel;
    int expectedLevel;  // 0: no level numbers
};

class UnitLevelTest : public UnitTest, public ::testing::WithParamInterface<LevelCase> {};

// Builds the mode's surroundings first and calls Init last, because Init is where the unit picks
// its level and takes its numbers. Player, enemy and survival sources hold different levels (4, 6,
// 3 and 5), so reading the wrong one shows up as a wrong level.
TEST_P(UnitLevelTest, LoadDataPvpTakesTheLevelOfItsSideAndMode) {
    const LevelCase c = GetParam();
    const std::string mode = c.mode;
    if (mode == "battle") {
        auto* level = platform::GameObject::Create("Level")->AddComponent<BattleTypeLevel>();
        level->LoadLevel();
        ASSERT_TRUE(BattleConfig::IsBattleGameType());
    }
    SurvivalGM* survival = nullptr;
    if (mode == "survival") survival = platform::GameObject::Create("SurvivalGM")->AddComponent<SurvivalGM>();

    // These numbers differ from the template's 150 health and 25 damage, so the campaign rows also
    // prove that the cached entry is ignored there.
    UnitData entry;
    entry.unitType = Type::ZEDUVUDURI;
    entry.health = 200;
    entry.damage = 30;
    entry.range = 1.5f;
    CfSlotData slots;
    slots.datas.entries.push_back({0, SlotData{"helm1", "", "", "", ""}});
    entry.slots = slots;
    auto* cache = platform::GameObject::Create("UnitDataCache")->AddComponent<UnitDataCache>();
    cache->unitData.datas.Set(Type::ZEDUVUDURI, entry);
    UpgradeData::dicLevelPlayers[Type::ZEDUVUDURI] = 4;
    UpgradeData::dicLevelEnemys[Type::ZEDUVUDURI] = 6;
    if (survival) {
        survival->AddLevelUnit(true, Type::ZEDUVUDURI, 2);   // 3
        survival->AddLevelUnit(false, Type::ZEDUVUDURI, 4);  // 5
    }

    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->cfLevel = c.cfLevel;
    u->Init(c.friendly ? friendly() : enemy());

    platform::Text* label = u->healthBar->txtLevel.get();
    ASSERT_NE(label, nullptr);
    // Without level numbers the unit keeps its template values and its given cfLevel, hides the
    // label and wears no helm. The checks below do not apply, hence the early return.
    if (c.expectedLevel == 0) {
        EXPECT_FLOAT_EQ(u->maxHealth, 150.0f);
        EXPECT_FLOAT_EQ(u->attackDamage, 25.0f);
        EXPECT_EQ(u->cfLevel, c.cfLevel);
        EXPECT_FALSE(label->enabled());
        EXPECT_EQ(AttachmentIn(u, "helm"), "");
        return;
    }
    const int L = c.expectedLevel;
    EXPECT_EQ(u->cfLevel, L);
    // The expected values come from the cache itself, so this checks that the unit asks for the
    // right type and level, not how the growth is calculated.
    EXPECT_FLOAT_EQ(u->maxHealth, static_cast<float>(cache->GetHealth(Type::ZEDUVUDURI, L)));
    EXPECT_FLOAT_EQ(u->health, u->maxHealth);
    EXPECT_FLOAT_EQ(u->attackDamage, cache->GetDamage(Type::ZEDUVUDURI, L));
    EXPECT_FLOAT_EQ(u->attackRange, cache->GetRange(Type::ZEDUVUDURI, L));
    EXPECT_TRUE(label->enabled());
    EXPECT_EQ(label->text, "Level " + std::to_string(L));
    EXPECT_EQ(AttachmentIn(u, "helm"), "helm1");
}

// In battle an enemy with a built level of 3 keeps it, while -1 falls back to the enemy table's 6.
// In survival the manager's level wins even over a given 9, which becomes 5.
INSTANTIATE_TEST_SUITE_P(Unit, UnitLevelTest,
                         ::testing::Values(LevelCase{"battle", true, -1, 4}, LevelCase{"battle", false, -1, 6},
                                           LevelCase{"battle", false, 3, 3}, LevelCase{"survival", true, -1, 3},
                                           LevelCase{"survival", false, 9, 5}, LevelCase{"campaign", true, -1, 0},
                                           LevelCase{"campaign", false, 3, 0}), testing_support::CaseIndexName());

struct LevelUpCase {
    float base;
    float healthUp;
    float expectedMax;
    float expectedHealth;
};

class UnitSurvivalLevelUpTest : public UnitTest, public ::testing::WithParamInterface<LevelUpCase> {};

// A survival level change raises health by what maxHealth gained; it never takes health away.
TEST_P(UnitSurvivalLevelUpTest, HealthRisesOnlyByTheGain) {
    const LevelUpCase c = GetParam();
    auto* survival = platform::GameObject::Create("SurvivalGM")->AddComponent<SurvivalGM>();
    auto* cache = platform::GameObject::Create("UnitDataCache")->AddComponent<UnitDataCache>();
    UnitData entry;
    entry.unitType = Type::ZEDUVUDURI;
    entry.health = c.base;
    entry.damage = 20;
    entry.range = 1;
    cache->unitData.datas.Set(Type::ZEDUVUDURI, entry);
    // Growth is linear in the level: base 50 with healthUp 1.0 gives 100 at level 1 and 150 at
    // level 2. Base 125 with -0.2 gives 100 and then 75.
    AttributePowerData growth;
    growth.type = Type::ZEDUVUDURI;
    growth.healthUp = c.healthUp;
    UpgradeData::dicAttPowers[Type::ZEDUVUDURI] = growth;

    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    Unit* removed = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    removed->Init(friendly());
    // Both rows are chosen to start from 100, so the later expectations measure the change from
    // the same point.
    ASSERT_FLOAT_EQ(u->maxHealth, 100.0f);  // level 1
    u->health = 40;
    removed->Remove();

    survival->AddLevelUnit(true, Type::ZEDUVUDURI, 1);  // level 2
    // Emitted after the count is raised, so a unit that reads its level in the handler finds 2 and
    // not 1.
    SurvivalGM::onLoadLevel.Emit();

    EXPECT_EQ(u->cfLevel, 2);
    EXPECT_FLOAT_EQ(u->maxHealth, c.expectedMax);
    EXPECT_FLOAT_EQ(u->health, c.expectedHealth);
    EXPECT_FLOAT_EQ(removed->maxHealth, 100.0f);  // off the field: not listening
}

// In the first row the maximum gains 50, so health goes from 40 to 90. In the second it loses 25,
// and health stays at 40.
INSTANTIATE_TEST_SUITE_P(Unit, UnitSurvivalLevelUpTest,
                         ::testing::Values(LevelUpCase{50, 1.0f, 150, 90}, LevelUpCase{125, -0.2f, 75, 40}), testing_support::CaseIndexName());

// ---------------------------------------------------------------- cost

struct CostCase {
    int cost;
    Type type;
    bool leafSkin;
    bool ownedByUser;
    bool tournamentGiantAvatar;
    int expected;
};

class UnitCostTest : public UnitTest, public ::testing::WithParamInterface<CostCase> {};

// Init is left out on purpose of the setup: it would choose currentSkin itself and replace the
// skin set here. The leaf object owns that skin and lives until the end of the test, past the
// GetCost call.
TEST_P(UnitCostTest, DiscountsForThePlayerRoundHalfToEven) {
    const CostCase c = GetParam();
    MakeBattle();
    Unit* u = Spawn(c.type == Type::GIANT ? "Units/Giant" : "Units/Zeduvuduri");
    u->cost = c.cost;
    auto leaf = std::make_unique<Tarnfold::Skin>("Leaf");
    leaf->hasBuildCostDecrease = c.leafSkin;
    u->currentSkin = leaf.get();
    if (c.tournamentGiantAvatar) {
        CampaignData::saveSlotIndex = CampaignData::TOURNAMENT_SAVE_SLOT;
        testing_support::UseAvatarOf(UnitTypes::GIANT);
    }
    EXPECT_EQ(u->GetCost(c.ownedByUser), c.expected);
}

// The leaf skin takes off a tenth and the giant avatar a quarter, and they multiply before one
// rounding: 1500 * 0.9 * 0.75 = 1012.5, which goes to the even 1012. Likewise 22.5 becomes 22, but
// 31.5 becomes 32.
INSTANTIATE_TEST_SUITE_P(
    Unit, UnitCostTest,
    ::testing::Values(CostCase{25, Type::ZEDUVUDURI, true, true, false, 22},       // 22.5
                      CostCase{35, Type::ZEDUVUDURI, true, true, false, 32},       // 31.5
                      CostCase{125, Type::ZEDUVUDURI, false, true, false, 125},
                      CostCase{25, Type::ZEDUVUDURI, true, false, false, 25},      // not the player's
                      CostCase{25, Type::ZEDUVUDURI, false, true, true, 25},       // the avatar is for giants
                      CostCase{1500, Type::GIANT, false, true, true, 1125},
                      CostCase{30, Type::GIANT, false, true, true, 22},            // 22.5
                      CostCase{1500, Type::GIANT, true, true, true, 1012},         // 1012.5
                      CostCase{1500, Type::GIANT, false, false, true, 1500}), testing_support::CaseIndexName());

// ---------------------------------------------------------------- garrison

struct GarrisonCase {
    bool friendlySide;
    float x;
    bool flag;
    bool steeredByPlayer;
    bool expected;
};

class UnitGarrisonTest : public UnitTest, public ::testing::WithParamInterface<GarrisonCase> {};

// Garrison() records the wish, while IsGarrisoned() also weighs position and control. At x -19 a
// friendly unit is 0.7 behind its wall at -18.3, and at -18 it is 0.3 in front, so the flag alone
// is not enough. The enemy rows mirror this at 19 and 18.
TEST_P(UnitGarrisonTest, NeedsTheFlagAPlaceBehindItsOwnWallAndNoDirectControl) {
    const GarrisonCase c = GetParam();
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri", {c.x, -3.5f, 0});
    u->Init(c.friendlySide ? friendly() : enemy());
    if (c.flag) u->Garrison();
    if (c.steeredByPlayer) testing_support::Steer(u);
    EXPECT_EQ(u->IsGarrisoned(), c.expected);
    // Runs for the rows that were never garrisoned too, so clearing an unset flag must be
    // harmless.
    u->UnGarrison();
    EXPECT_FALSE(u->IsGarrisoned());
}

// Walls: friendly at x -18.3 (faces +1), enemy at 18.3 (faces -1).
INSTANTIATE_TEST_SUITE_P(Unit, UnitGarrisonTest,
                         ::testing::Values(GarrisonCase{true, -19.0f, true, false, true},
                                           GarrisonCase{true, -18.0f, true, false, false},
                                           GarrisonCase{true, -19.0f, false, false, false},
                                           GarrisonCase{true, -19.0f, true, true, false},
                                           GarrisonCase{false, 19.0f, true, false, true},
                                           GarrisonCase{false, 18.0f, true, false, false}), testing_support::CaseIndexName());

// ---------------------------------------------------------------- selection star

TEST_F(UnitTest, SetStarShowsItsSidesStarInTheRootSlot) {
    MakeBattle();
    Unit* mine = Spawn("Units/Zeduvuduri");
    Unit* theirs = Spawn("Units/Zeduvuduri");
    mine->Init(friendly());
    theirs->Init(enemy());
    EXPECT_EQ(AttachmentIn(mine, "root"), "");

    // Both sides use the same slot, and the unit's team picks the attachment. Clearing the star
    // has to empty the slot again.
    mine->SetStar(true);
    theirs->SetStar(true);
    EXPECT_EQ(AttachmentIn(mine, "root"), "Starwdropshadow");
    EXPECT_EQ(AttachmentIn(theirs, "root"), "StarEnemy");

    mine->SetStar(false);
    EXPECT_EQ(AttachmentIn(mine, "root"), "");
}

TEST_F(UnitTest, SelectionGrowsTheUnitAndDeselectionRestoresItsTemplateScale) {
    MakeBattle();
    Unit* u = Spawn("Units/Zeduvuduri");
    u->Init(friendly());
    u->SelectedUnit();
    EXPECT_EQ(u->transform()->localScale(), platform::Vector3(1.5f, 1.5f, 1.5f));
    u->DeSelectedUnit();
    EXPECT_EQ(u->transform()->localScale(), u->initScale);
}

// ---------------------------------------------------------------- leaving play

TEST_F(UnitTest, RemoveWithoutKillingLeavesPlayAtOnceWithoutDying) {
    MakeBattle();
    AssetCache::Init(true);
    RecordSounds();
    Unit* u = friendly()->BuildUnit(Type::ZEDUVUDURI, true, false, -1);
    ASSERT_NE(u, nullptr);
    ASSERT_TRUE(InTeam(friendly(), u));
    // Read after the unit was built, so it already includes that unit's share, and leaving must
    // give back exactly that amount.
    const int population = friendly()->population;
    u->SetStar(true);
    // Drops what building the unit may have played, so the empty list expected below speaks for
    // the removal alone.
    sounds.clear();

    u->RemoveWithoutKilling();

    EXPECT_FALSE(InTeam(friendly(), u));
    EXPECT_EQ(friendly()->population, population - u->population);
    EXPECT_TRUE(u->IsDead());
    EXPECT_FALSE(u->enabled());
    EXPECT_FALSE(u->collider2d->enabled());
    EXPECT_FALSE(u->healthBar->IsShowing());
    EXPECT_EQ(AttachmentIn(u, "root"), "");
    EXPECT_FALSE(u->gameObject()->activeSelf());
    EXPECT_TRUE(sounds.empty());
    // The track may be empty after the removal, and that is accepted. If something is playing, it
    // must not be one of the death animations.
    platform::TrackEntry* body = u->skeletonAnimation->state()->GetCurrent(0);
    EXPECT_TRUE(!body || std::find(u->deathAnimations.begin(), u->deathAnimations.end(), body->animation().name()) ==
                             u->deathAnimations.end());
    // Back in its pool: the next unit of the kind is this object again.
    EXPECT_EQ(AssetCache::GetUnit(Type::ZEDUVUDURI), u->gameObject());
}

TEST_F(UnitTest, AKilledUnitLeavesEightSecondsLaterUnlessItWasTakenAgainMeanwhile) {
    MakeBattle();
    AssetCache::Init(false);
    RecordSounds();
    Unit* dying = friendly()->BuildUnit(Type::ZEDUVUDURI, true, false, -1);
    Unit* reused = friendly()->BuildUnit(Type::ZEDUVUDURI, true, false, -1);
    // Two separate objects are needed, since one is left to time out while the other is brought
    // back.
    ASSERT_NE(dying, reused);

    dying->Kill(false, 1, false);
    reused->Kill(false, 1, false);
    EXPECT_FALSE(InTeam(friendly(), dying));
    EXPECT_TRUE(dying->IsDead());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Death"), sounds.end());
    const std::string body = dying->skeletonAnimation->state()->GetCurrent(0)->animation().name();
    EXPECT_NE(std::find(dying->deathAnimations.begin(), dying->deathAnimations.end(), body), dying->deathAnimations.end());

    // The second one goes back early and fights again.
    reused->Remove();
    reused->gameObject()->SetActive(true);
    reused->Init(friendly());

    // At 60 frames a second this stops at seven seconds, when the body must still be there. The
    // next 62 frames bring the total to 482, just past the eight-second mark of 480. By then the
    // delayed removal from the reused unit's first death must not have switched off its new life.
    Frames(60 * 7);
    EXPECT_TRUE(dying->gameObject()->activeSelf());
    Frames(60 * 1 + 2);
    EXPECT_FALSE(dying->gameObject()->activeSelf());
    EXPECT_TRUE(reused->gameObject()->activeSelf());
    EXPECT_FALSE(reused->IsDead());
}

}  // namespace

namespace {

using testing_support::UnitTest;

// A soldier that served the enemy comes back from the pool in the friendly look.
TEST_F(UnitTest, APooledEnemyComesBackInTheFriendlySkin) {
    MakeBattle();
    AssetCache::Init(true);  // one copy per kind
    Unit* u = enemy()->BuildUnit(Unit::Type::VEZUZIDA, true, false, -1);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(u->skeletonAnimation->skeleton()->skin(), nullptr);
    EXPECT_EQ(u->skeletonAnimation->skeleton()->skin()->name(), "Enemy");
    u->RemoveWithoutKilling();

    Unit* again = friendly()->BuildUnit(Unit::Type::VEZUZIDA, true, false, -1);
    // Without the same object coming back, the checks below would look at a fresh unit and prove
    // nothing about reuse.
    ASSERT_EQ(again, u);
    const platform::Skin* skin = u->skeletonAnimation->skeleton()->skin();
    // No skin set and the skin named "default" both count as the friendly look.
    EXPECT_TRUE(!skin || skin->name() == "default");
    const platform::Slot* torso = u->skeletonAnimation->skeleton()->FindSlot("torso");
    ASSERT_NE(torso->attachment(), nullptr);
    // White means no tint, so colour put on the torso for the enemy side must not survive the
    // change of team.
    EXPECT_EQ(torso->attachment()->color, platform::Color::white);
}

}  // namespace
