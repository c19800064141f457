/*
 * Spawns statues, main statues and barricades in a small test battle and checks their health,
 * income, upgrades, status immunity, looks, destruction and blocking of soldiers. Upgrade levels
 * and skin files are put in place first, then the battle is made, then the structure is spawned
 * and given its army through Init, or nullptr for a barricade. From there the tests drive time by
 * hand: Frames advances the engine, and the structure's own DoFixedUpdate or DoUpdate is called
 * directly, so payments, heals and bar changes can be tied to a known moment. Campaign upgrades,
 * the data path and the lists in the game object are shared state, which is why the order of setup
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/units/UnitTestSupport.h"
#include "battle/BattleEffects.h"
#include "platform/app/App.h"
#include "platform/render/Particles.h"
#include "battle/Barricade.h"
#include "units/MainStatue.h"
#include "battle/Statue.h"
#include "tests/support/CaseNames.h"

namespace {

using testing_support::SetUpgrade;
using testing_support::UnitTest;
using Type = Unit::Type;

// Compares by identity: the answer is true only while some Ref in the list points to this very
// object, and an empty list gives false.
bool Listed(const std::vector<platform::Ref<Barricade>>& list, const Barricade* b) {
    return std::any_of(list.begin(), list.end(), [b](const platform::Ref<Barricade>& r) { return r == b; });
}

// ---------------------------------------------------------------- statue

using StatueTest = UnitTest;

// One upgrade level and the health it leads to from a base of 1000: level 0 keeps 1000, level 2
// gives 1000 + 2 * 1000 = 3000.
struct StatueHealthCase {
    int level;
    float expected;
};

class StatueHealthTest : public UnitTest, public ::testing::WithParamInterface<StatueHealthCase> {};

// The level's health, raised 100 % per "statue_health" level on both sides; a second Init does
// not raise it again.
TEST_P(StatueHealthTest, InitRaisesTheLevelsHealthByTheUpgradeOnce) {
    const StatueHealthCase c = GetParam();
    // Set before the battle and before Init, because the raise is expected to be in place as soon
    // as Init returns.
    SetUpgrade(CampaignData::U_STATUE_HEALTH, c.level);
    MakeBattle();
    for (Team* team : {friendly(), enemy()}) {
        Statue* s = Spawn<Statue>("Statues/Statue");
        // The base that Init raises. It has to be set first, or the expected numbers would not
        // follow from 1000.
        s->SetHealth(1000);
        s->Init(team);
        EXPECT_FLOAT_EQ(s->maxHealth, c.expected);
        EXPECT_FLOAT_EQ(s->health, c.expected);
        // At level 2 a repeated raise of the current 3000 would show up as 9000. The level 0 case
        // cannot reveal this, as it multiplies by one.
        s->Init(team);
        EXPECT_FLOAT_EQ(s->maxHealth, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueHealthTest,
                         ::testing::Values(StatueHealthCase{0, 1000}, StatueHealthCase{2, 3000}), testing_support::CaseIndexName());

TEST_F(StatueTest, InitMakesAStandingStatueWithItsSidesColourAndOneHiddenBar) {
    MakeBattle();
    Statue* mine = Spawn<Statue>("Statues/Statue", {-13, -3.5f, 0});
    Statue* theirs = Spawn<Statue>("Statues/Statue", {13, -3.5f, 0});
    mine->Init(friendly());
    theirs->Init(enemy());
    // The repeated Init is what gives the bar count below its meaning: an Init that made a new bar
    // each time would leave two.
    mine->Init(friendly());

    EXPECT_EQ(mine->type, Type::STATUE);
    ASSERT_NE(mine->ai, nullptr);
    EXPECT_NE(dynamic_cast<StatueAi*>(mine->ai.get()), nullptr);
    EXPECT_EQ(mine->team, friendly());
    EXPECT_EQ(mine->GetCurrentSkin(), SkinData::none());
    ASSERT_TRUE(mine->healthBar);
    EXPECT_FALSE(mine->healthBar->IsShowing());
    EXPECT_EQ(mine->gameObject()->GetComponentsInChildren<HealthBar>(true).size(), 1u);
    // The colour depends on the side: the player's bar takes goodColor, the enemy's badColor.
    EXPECT_EQ(mine->healthBar->bar->color, mine->healthBar->goodColor);
    EXPECT_EQ(theirs->healthBar->bar->color, theirs->healthBar->badColor);
    // Above the picture.
    EXPECT_GT(mine->healthBar->transform()->position().y, mine->renderer->bounds().max().y);
}

// The payment expected at an income level. Both cases fit 5 * (1 + level): 5 at level 0, 20 at
// level 3.
struct IncomeCase {
    int level;
    int income;
};

class StatueIncomeTest : public UnitTest, public ::testing::WithParamInterface<IncomeCase> {};

TEST_P(StatueIncomeTest, PaysItsArmyEveryFiveSecondsByTheIncomeLevel) {
    const IncomeCase c = GetParam();
    SetUpgrade(CampaignData::U_STATUE_INCOME, c.level);
    MakeBattle();
    Statue* s = Spawn<Statue>("Statues/Statue");
    s->Init(enemy());
    // Taken after Init, so later differences count the statue's payments alone.
    const int gold = enemy()->gold;

    // Steps by game time instead of a frame count and calls DoFixedUpdate once per frame. A call
    // may overshoot by part of a frame, and the next one starts from the time actually reached.
    auto stepFor = [&](float seconds) {
        const float until = platform::Time::time() + seconds;
        while (platform::Time::time() < until) {
            Frames(1);
            s->DoFixedUpdate();
        }
    };
    // The three steps end at about 4.9, 5.1 and 10.2 seconds: just before the first payment, just
    // after it, and just after the second. The margins are small, so a shift in the interval fails
    // the test.
    stepFor(4.9f);
    EXPECT_EQ(enemy()->gold, gold);  // not at once
    stepFor(0.2f);
    EXPECT_EQ(enemy()->gold, gold + c.income);
    stepFor(5.1f);
    EXPECT_EQ(enemy()->gold, gold + 2 * c.income);
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueIncomeTest, ::testing::Values(IncomeCase{0, 5}, IncomeCase{3, 20}), testing_support::CaseIndexName());

TEST_F(StatueTest, DeadStatueLeavesItsArmyAndStaysOnTheField) {
    MakeBattle();
    RecordSounds();
    Statue* s = Spawn<Statue>("Statues/Statue");
    s->Init(friendly());
    // Listed by hand, so that the empty list after the blow shows that death took the statue out
    // of its army.
    friendly()->units.emplace_back(static_cast<Unit*>(s));
    s->Damage(s->maxHealth + 1, 1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);

    EXPECT_TRUE(s->IsDead());
    EXPECT_TRUE(friendly()->units.empty());
    EXPECT_FALSE(s->enabled());
    // Unlike a broken barricade, whose object is switched off, a fallen statue stays active and
    // only its component is disabled.
    EXPECT_TRUE(s->gameObject()->activeSelf());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "StatueDestroy"), sounds.end());
    // One more update after death: the bar must stay hidden even though health is far below the
    // maximum.
    s->DoUpdate();
    EXPECT_FALSE(s->healthBar->IsShowing());
}

// ---------------------------------------------------------------- status immunity of both

class StatueAndBarricadeImmunityTest : public UnitTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(StatueAndBarricadeImmunityTest, PoisonBurnSlowAndFreezeDoNothing) {
    MakeBattle();
    Unit* u = Spawn(GetParam());
    // The parameter is a const char*, so it is wrapped in std::string to compare the text and not
    // the pointers. The barricade is the one set up without an army.
    u->Init(std::string(GetParam()) == "Units/Barricade" ? nullptr : enemy());
    u->Poison(5);
    u->Burn();
    u->Slow();
    u->Freeze();
    EXPECT_FALSE(u->IsPoisoned());
    EXPECT_FALSE(u->IsBurnt());
    EXPECT_FALSE(u->IsSlowed());
    EXPECT_FALSE(u->IsFrozen());
}

INSTANTIATE_TEST_SUITE_P(Statue, StatueAndBarricadeImmunityTest, ::testing::Values("Statues/Statue", "Units/Barricade"));

// ---------------------------------------------------------------- stone chips of a struck structure

struct ChipsCase {
    const char* path;
    // Whether the blow names a striker; otherwise Damage gets nullptr as its inflictor.
    bool byInflictor;
    bool chips;  // the stone system throws one or two chips at the struck body
};

class StoneChipsTest : public UnitTest, public ::testing::WithParamInterface<ChipsCase> {};

TEST_P(StoneChipsTest, AStructureStruckByAnInflictorThrowsOneOrTwoChipsWhereItStands) {
    const ChipsCase c = GetParam();
    MakeBattle();
    // The stone system sits on the same object as a plain particle system. A frame is run before
    // instance() is expected to return it, and its particleSystem is then the handle whose count
    // is read.
    platform::GameObject* stones = platform::GameObject::Create("Stones");
    stones->AddComponent<platform::ParticleSystem>();
    auto* system = stones->AddComponent<StoneParticleSystem>();
    Frames(1);
    ASSERT_EQ(StoneParticleSystem::instance(), system);
    platform::ParticleSystem* chips = system->particleSystem.get();

    // Placed away from the striker on both axes, so the position check below can tell chips at the
    // struck body from chips at the striker.
    Unit* target = Spawn(c.path, {3.0f, -4.0f, 0.0f});
    const bool barricade = std::string(c.path) == "Units/Barricade";
    target->Init(barricade ? nullptr : enemy());
    Unit* striker = Spawn("Units/Zeduvuduri", {0.0f, -3.5f, 0.0f});
    striker->Init(friendly());

    // The number of chips may vary between one and two, so several blows are checked. No frame
    // runs between the two counts, which means old chips cannot expire and spoil the difference.
    for (int hit = 0; hit < 6; ++hit) {
        const int before = chips->particleCount();
        target->Damage(1.0f, 1.0f, c.byInflictor ? striker : nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
        const int thrown = chips->particleCount() - before;
        if (c.chips) {
            EXPECT_GE(thrown, 1) << c.path;
            EXPECT_LE(thrown, 2) << c.path;
            EXPECT_FLOAT_EQ(chips->transform()->position().x, 3.0f);
            EXPECT_FLOAT_EQ(chips->transform()->position().y, -4.0f);
        } else {
            EXPECT_EQ(thrown, 0) << c.path;
        }
    }
}

// The last two cases each take away one condition: a statue hit with no inflictor, and an ordinary
// unit hit with one. Neither may throw chips.
INSTANTIATE_TEST_SUITE_P(Structures, StoneChipsTest,
                         ::testing::Values(ChipsCase{"Statues/Statue", true, true},
                                           ChipsCase{"Units/Barricade", true, true},
                                           ChipsCase{"Statues/Statue", false, false},
                                           ChipsCase{"Units/Zeduvuduri", true, false}));

// ---------------------------------------------------------------- barricade

using BarricadeTest = UnitTest;

// The battle controller makes the barricade with no army: everything that touches it must cope.
TEST_F(BarricadeTest, WithoutATeamItCanBeHitBrokenAndTakenAgain) {
    MakeBattle();
    // Done before Unit::CreateUnit in both tests that build the barricade through it instead of
    // through Spawn.
    AssetCache::Init(true);
    RecordSounds();
    platform::GameObject* go = Unit::CreateUnit(Type::BARRICADE);
    ASSERT_NE(go, nullptr);
    auto* b = go->GetComponent<Barricade>();
    ASSERT_NE(b, nullptr);
    b->Init(nullptr);
    // Listed by hand, so that its absence after the fatal blow can be checked.
    game->barricades.emplace_back(b);

    EXPECT_EQ(b->team, nullptr);
    EXPECT_EQ(b->type, Type::BARRICADE);
    EXPECT_NE(dynamic_cast<BarricadeAi*>(b->ai.get()), nullptr);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth);
    EXPECT_EQ(b->GetCurrentSkin(), SkinData::none());
    EXPECT_FALSE(b->IsOnFriendlyTeam());
    EXPECT_FALSE(b->IsGarrisoned());
    // With no army there is nothing to change the price, so the plain cost must come back.
    EXPECT_EQ(b->GetCost(true), b->cost);
    // SetStar has no expectation of its own: it has to return without needing a team. After
    // DoFixedUpdate the bar must have the enemy colour, as a barricade without a team does not
    // count as friendly.
    b->SetStar(true);
    b->DoFixedUpdate();
    EXPECT_EQ(b->healthBar->bar->color, b->healthBar->badColor);

    // Hidden until the first damage, then shown and easing.
    b->DoUpdate();
    EXPECT_FALSE(b->healthBar->IsShowing());
    Unit* attacker = Spawn("Units/Zeduvuduri");
    attacker->Init(friendly());
    b->Damage(500, 1, attacker, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth - 500);
    b->DoUpdate();
    EXPECT_TRUE(b->healthBar->IsShowing());
    b->DoUpdate();
    EXPECT_LT(b->healthBar->fillAmount(), 1.0f);

    // Only maxHealth - 500 is left, so this blow is more than enough. It comes from the other
    // direction and without an attacker, so breaking must not depend on having one.
    b->Damage(b->maxHealth, -1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(b->IsDead());
    EXPECT_FALSE(Listed(game->barricades, b));
    EXPECT_FALSE(go->activeSelf());
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "BarricadeDestroy"), sounds.end());

    // The next battle's barricade is the same pooled object, whole again.
    ASSERT_EQ(Unit::CreateUnit(Type::BARRICADE), go);
    // Init has to undo everything the last battle left behind: health, the visible bar and its
    // lowered fill. Otherwise the reused barricade would start out looking damaged.
    b->Init(nullptr);
    EXPECT_FLOAT_EQ(b->health, b->maxHealth);
    EXPECT_FALSE(b->healthBar->IsShowing());
    EXPECT_FLOAT_EQ(b->healthBar->fillAmount(), 1.0f);
    // The way out without a death must switch the object off as well.
    b->RemoveWithoutKilling();
    EXPECT_FALSE(go->activeSelf());
}

// ---------------------------------------------------------------- main statue

struct MainStatueUpgradeCase {
    // Income level n shows crown n - 1: level 1 gives index 0, level 3 gives index 2, and level 0
    // gives -1, which matches no index in the loop.
    int income;
    int health;
    int crown;  // the one crown shown, -1 for none
    // Grows by a tenth per health level: level 2 gives 1.2.
    float scale;
};

class MainStatueUpgradeTest : public UnitTest, public ::testing::WithParamInterface<MainStatueUpgradeCase> {};

// One crown for the income level (none at 0) and a size for the health level; a statue that
// faces left stays mirrored.
TEST_P(MainStatueUpgradeTest, WearsTheCrownAndSizeOfItsUpgrades) {
    const MainStatueUpgradeCase c = GetParam();
    // Both upgrades are stored before the battle is made, so Init finds the two levels together.
    CampaignData::Load();
    CampaignData::upgrades.Set(CampaignData::U_STATUE_INCOME, c.income);
    CampaignData::upgrades.Set(CampaignData::U_STATUE_HEALTH, c.health);
    CampaignData::Save();
    MakeBattle();
    auto* s = Spawn<MainStatue>("Statues/MainStatue");
    s->SetHealth(1000);
    s->Init(friendly());
    ASSERT_EQ(s->crowns.size(), 3u);
    for (std::size_t i = 0; i < s->crowns.size(); ++i)
        EXPECT_EQ(s->crowns[i]->activeSelf(), static_cast<int>(i) == c.crown) << "crown " << i;
    EXPECT_FLOAT_EQ(s->transform()->localScale().x, c.scale);
    EXPECT_FLOAT_EQ(s->transform()->localScale().y, c.scale);
    EXPECT_FLOAT_EQ(s->transform()->localScale().z, 1.0f);
    // Health follows the same rule as the plain statue: health level 2 makes 3000 out of 1000.
    EXPECT_FLOAT_EQ(s->maxHealth, 1000.0f * static_cast<float>(1 + c.health));

    // Init leaves z at 1 and sizes x and y alone; the upgrade menu needs depth scaled too.
    s->SetScaleForUpgradeMenu();
    EXPECT_FLOAT_EQ(s->transform()->localScale().z, c.scale);

    auto* theirs = Spawn<MainStatue>("Statues/MainStatue", {13, -3.5f, 0});
    // Init must keep the sign of x while changing its size. At health level 2, -1 becomes -1.2;
    // writing the plain scale would turn the statue round.
    theirs->transform()->SetLocalScale({-1, 1, 1});
    theirs->Init(enemy());
    EXPECT_FLOAT_EQ(theirs->transform()->localScale().x, -c.scale);
}

INSTANTIATE_TEST_SUITE_P(Statue, MainStatueUpgradeTest,
                         ::testing::Values(MainStatueUpgradeCase{0, 0, -1, 1.0f}, MainStatueUpgradeCase{1, 2, 0, 1.2f},
                                           MainStatueUpgradeCase{3, 1, 2, 1.1f}), testing_support::CaseIndexName());

// The skins the five core soldiers wear, each the only free skin of its kind.
struct SashCase {
    const char* miner;
    const char* others;
    bool allSame;
};

class MainStatueSashTest : public UnitTest, public ::testing::WithParamInterface<SashCase> {
protected:
    // The shipped data with a skin folder of our own: every entry of the data and resource
    // folders linked into a temporary copy.
    void UseSkins(const std::string& miner, const std::string& others) {
        namespace fs = std::filesystem;
        const fs::path assets = platform::Application::dataPath();
        const fs::path root = dataDir.path() / "data";
        // Resources and Skins are made as real folders, because a link to the shipped Resources
        // would put the test's skin files into the shipped data.
        fs::create_directories(root / "Resources" / "Skins");
        // Resources is left out here since a real folder of that name already stands in the copy;
        // the next loop fills it entry by entry.
        for (const fs::directory_entry& e : fs::directory_iterator(assets))
            if (e.path().filename() != "Resources") fs::create_directory_symlink(e.path(), root / e.path().filename());
        for (const fs::directory_entry& e : fs::directory_iterator(assets / "Resources"))
            if (e.path().filename() == "Skins")
                continue;  // the test's own skins only
            else if (e.is_directory())
                fs::create_directory_symlink(e.path(), root / "Resources" / e.path().filename());
            else
                fs::create_symlink(e.path(), root / "Resources" / e.path().filename());
        // Skin.unit: MINER 0, ZEDUVUDURI 1, ARCHER 2, VEZUZIDA 3, VORAKEL 6.
        const std::pair<int, std::string> skins[] = {{0, miner}, {1, others}, {2, others}, {3, others}, {6, others}};
        for (const auto& [unit, key] : skins) {
            // An empty key writes no file, which leaves that kind without a skin of its own.
            if (key.empty()) continue;
            // For the miner and "Golden" this gives kind0Golden, used both as file name and as the
            // name inside, while the statue is expected to see the key "golden". The unit number
            // keeps the names of the five kinds apart.
            const std::string name = "kind" + std::to_string(unit) + key;  // type key: `key` lowered
            std::ofstream(root / "Resources" / "Skins" / (name + ".json"))
                << R"({"name":")" << name << R"(","components":[{"type":"Skin","fields":{"unit":)" << unit
                << R"(,"cost":0}}]})";
        }
        // Switched over once the copy is complete. The test calls UseSkins before MakeBattle, so
        // the battle is set up with these skins.
        platform::Application::SetDataPath(root.string());
    }
};

// The sash needs all five in one real skin: not the none skin, not "default", none different.
TEST_P(MainStatueSashTest, ShowsOnlyWhenTheCoreSoldiersWearOneRealSkin) {
    const SashCase c = GetParam();
    UseSkins(c.miner, c.others);
    MakeBattle();
    auto* s = Spawn<MainStatue>("Statues/MainStatue");
    s->Init(friendly());
    EXPECT_EQ(s->isAllSameSkin, c.allSame);
    // Without this check an empty list would let the loop below pass without testing a single
    // sash.
    ASSERT_FALSE(s->sashSkins.empty());
    for (const MainStatue::SashSkin& sash : s->sashSkins) {
        ASSERT_TRUE(sash.sprite) << sash.name;
        // A shared skin shows just the sash that bears its name; the other sashes stay hidden even
        // then.
        EXPECT_EQ(sash.sprite->enabled(), c.allSame && sash.name == "golden") << sash.name;
    }
}

// The second case differs in the miner alone, which is enough to lose the sash. In the third all
// five agree, but on "Default", which does not count.
INSTANTIATE_TEST_SUITE_P(Statue, MainStatueSashTest,
                         ::testing::Values(SashCase{"Golden", "Golden", true}, SashCase{"Shadow", "Golden", false},
                                           SashCase{"Default", "Default", false}, SashCase{"", "", false}), testing_support::CaseIndexName());

class MainStatueSashTimesTest : public UnitTest, public ::testing::WithParamInterface<bool> {};

// With the sash: +4 every 10 s from game time 3 on, +5 health every 5 s from 1.5 on while
// wounded; in BATTLE games (no bonus gold) only the heal.
TEST_P(MainStatueSashTimesTest, TheSashPaysAndHealsAtItsTimes) {
    const bool bonusGold = GetParam();
    MakeBattle();
    auto* s = Spawn<MainStatue>("Statues/MainStatue");
    s->SetHealth(1000);
    s->Init(friendly());
    // Set after Init, because Init works this flag out from the soldiers' skins and would
    // overwrite an earlier value.
    s->isAllSameSkin = true;
    s->isBonusGold = bonusGold;
    s->isPassiveIncomeEnabled = false;  // the sash alone
    // A wound of 100 leaves room for the four heals of 5, so the maximum cannot cut any of them
    // short.
    s->health = 900;
    std::vector<std::pair<float, int>> payments;
    std::vector<float> heals;
    float health = s->health;
    int last = friendly()->gold;
    // Up to game time 24 there are payments due at 13 and 23 (the next would be 33) and heals at
    // 6.5, 11.5, 16.5 and 21.5 (the next would be 26.5). Four heals bring 900 to 920.
    while (platform::Time::time() < 24.0f) {
        Frames(1);
        s->DoFixedUpdate();
        // Each change is noted with the time of its frame, so one run checks both the amounts and
        // the moments.
        if (friendly()->gold != last) payments.emplace_back(platform::Time::time(), friendly()->gold - last);
        if (s->health != health) heals.push_back(platform::Time::time());
        last = friendly()->gold;
        health = s->health;
    }
    if (bonusGold) {
        ASSERT_EQ(payments.size(), 2u);
        EXPECT_NEAR(payments[0].first, 13.0f, 0.05f);
        // The tolerance is wider than for the first payment, as lateness of part of a frame can
        // add up from one interval to the next.
        EXPECT_NEAR(payments[1].first, 23.0f, 0.1f);
        EXPECT_EQ(payments[0].second, MainStatue::SASH_INCOME);
        EXPECT_EQ(payments[1].second, MainStatue::SASH_INCOME);
    } else {
        EXPECT_TRUE(payments.empty());
    }
    ASSERT_EQ(heals.size(), 4u);
    EXPECT_NEAR(heals[0], 6.5f, 0.05f);
    EXPECT_NEAR(heals[1], 11.5f, 0.1f);
    EXPECT_FLOAT_EQ(s->health, 920.0f);

    // A fallen statue is not healed back.
    s->health = 0;
    // Longer than the five seconds between heals, so at least one heal falls due while health is
    // 0. A heal here would bring the statue back to life.
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        s->DoFixedUpdate();
    }
    EXPECT_TRUE(s->IsDead());
}

INSTANTIATE_TEST_SUITE_P(Statue, MainStatueSashTimesTest, ::testing::Bool());

// ---------------------------------------------------------------- barricade in battle

// The barricade holds both armies' soldiers 1.5 short of it, whichever side they come from,
// and once broken it lets them through and leaves rubble.
TEST_F(BarricadeTest, BlocksBothSidesUntilBroken) {
    MakeBattle();
    AssetCache::Init(true);
    // Gives the breaking barricade a stone system to throw its rubble with; the particle count is
    // read further down.
    platform::GameObject* stones = platform::GameObject::Create("Stones");
    stones->AddComponent<platform::ParticleSystem>();
    stones->AddComponent<StoneParticleSystem>();
    Frames(1);
    Barricade* b = Unit::CreateUnit(Type::BARRICADE)->GetComponent<Barricade>();
    b->transform()->SetPosition({0, -3.5f, -3.5f});
    b->Init(nullptr);
    game->barricades.emplace_back(b);

    Unit* left = Spawn("Units/Zeduvuduri", {-4, -3.5f, 0});
    Unit* right = Spawn("Units/Zeduvuduri", {4, -3.5f, 0});
    left->Init(friendly());
    right->Init(enemy());
    // The run order is renewed every frame and signed by the team's direction, so both soldiers
    // keep pushing towards the middle. Standing still at the end therefore means being held, not
    // having stopped by themselves.
    for (int i = 0; i < 60 * 6; ++i) {
        Frames(1);
        for (Unit* u : {left, right}) {
            u->Run(u->runPower * static_cast<float>(u->team->direction), 0, true);
            u->DoFixedUpdate();
            u->PhysicsDragAndBounds();
        }
    }
    EXPECT_NEAR(left->transform()->position().x, -1.5f, 0.2f);
    EXPECT_NEAR(right->transform()->position().x, 1.5f, 0.2f);

    // The blow has no inflictor, and such a blow throws no chips from a struck structure. The
    // particles counted below therefore come from the breaking itself.
    b->Damage(b->maxHealth + 1, 1, nullptr, false, true, Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_FALSE(Listed(game->barricades, b));
    EXPECT_GT(StoneParticleSystem::instance()->particleSystem->particleCount(), 0);
    for (int i = 0; i < 60 * 3; ++i) {
        Frames(1);
        for (Unit* u : {left, right}) {
            u->Run(u->runPower * static_cast<float>(u->team->direction), 0, true);
            u->DoFixedUpdate();
            u->PhysicsDragAndBounds();
        }
    }
    // Starting from about -1.5 and 1.5, each soldier must have crossed the place where the
    // barricade stood and come out on the far side.
    EXPECT_GT(left->transform()->position().x, 0.5f);
    EXPECT_LT(right->transform()->position().x, -0.5f);
}

}  // namespace
