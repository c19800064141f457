/*
 * Exercises the static pools of units and effects through their sizes, the copies they hand out
 * and the templates they look up. The pools are shared static state, so each test starts with
 * Init, whose flag picks the light set-up (one unit of each kind, no effects) or the full one (ten
 * copies). A copy stays in its pool while in use; being inactive is what makes it free again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "battle/AssetCache.h"
#include "battle/Unit.h"
#include "platform/object/GameObject.h"
#include "tests/support/BattleFixture.h"

using platform::GameObject;

namespace {

using AssetCacheTest = testing_support::BattleTest;

TEST_F(AssetCacheTest, TheEleventhCopyGrowsThePoolAndFreedCopiesComeBackFirst) {
    AssetCache::Init(false);
    ASSERT_EQ(AssetCache::EffectPoolSize("UnitSelect"), 10);
    std::vector<GameObject*> taken;
    // Handed-out copies are active, so ten calls use up the pool and the eleventh has to add a
    // copy: 10 becomes 11.
    for (int i = 0; i < 11; ++i) taken.push_back(AssetCache::GetEffect("UnitSelect"));
    EXPECT_EQ(AssetCache::EffectPoolSize("UnitSelect"), 11);
    for (GameObject* go : taken) {
        ASSERT_NE(go, nullptr);
        EXPECT_TRUE(go->activeInHierarchy());
    }
    // Deactivating is the whole return step. With all eleven free, the first one taken is found
    // first.
    for (GameObject* go : taken) go->SetActive(false);
    EXPECT_EQ(AssetCache::GetEffect("UnitSelect"), taken[0]);
}

TEST_F(AssetCacheTest, InitTwiceDoesNothingAndLightInitPoolsOneUnitOfEachKind) {
    AssetCache::Init(true);
    EXPECT_EQ(AssetCache::UnitPoolSize(UnitTypes::MINER), 1);
    EXPECT_EQ(AssetCache::EffectPoolSize("UnitSelect"), 0) << "the light set-up has no effects";
    AssetCache::Init(false);
    EXPECT_EQ(AssetCache::UnitPoolSize(UnitTypes::MINER), 1) << "already initialised";
}

TEST_F(AssetCacheTest, TemplatesAreKeyedByTheKindTheyDeclare) {
    AssetCache::Init(false);
    for (UnitTypes::Type t : {UnitTypes::MINER, UnitTypes::ZEDUVUDURI, UnitTypes::ARCHER, UnitTypes::VEZUZIDA,
                              UnitTypes::VORAKEL, UnitTypes::GIANT, UnitTypes::BARRICADE}) {
        GameObject* prefab = AssetCache::GetUnitPrefab(t);
        ASSERT_NE(prefab, nullptr) << UnitTypes::Name(t);
        EXPECT_FALSE(prefab->activeInHierarchy()) << "template objects never wake up";
        EXPECT_EQ(prefab->GetComponent<Unit>()->type, t);
        EXPECT_EQ(AssetCache::UnitPoolSize(t), 10);
    }
    EXPECT_EQ(AssetCache::GetUnitPrefab(static_cast<UnitTypes::Type>(UnitTypes::Count)), nullptr);  // no template
    EXPECT_EQ(AssetCache::GetEffectPrefab("NoSuchEffect"), nullptr);
    EXPECT_EQ(AssetCache::GetEffect("NoSuchEffect"), nullptr);
    EXPECT_TRUE(log.Contains("NoSuchEffect", platform::LogLevel::Error));
}

TEST_F(AssetCacheTest, DisablingTheCacheComponentClearsItForTheNextBattle) {
    AssetCache::Init(true);
    GameObject* holder = GameObject::Create("cache");
    holder->AddComponent<AssetCache>();
    // Deactivating the holder disables its component, which empties the static pools; otherwise
    // the Init below would be ignored and the count could not reach 10.
    holder->SetActive(false);
    EXPECT_FALSE(AssetCache::didInit());
    EXPECT_EQ(AssetCache::UnitPoolSize(UnitTypes::MINER), 0);
    AssetCache::Init(false);
    EXPECT_EQ(AssetCache::UnitPoolSize(UnitTypes::MINER), 10);
}

}  // namespace
