/*
 * Checks the unit catalogue: base values read from JSON, grown by level, and the equipment set
 * that belongs to a level. A catalogue is loaded into an inactive component, which is then
 * activated and becomes the shared instance. Health, damage and range also depend on the static
 * growth table in UpgradeData, so the test of those values loads that table first. Equipment comes
 * from the catalogue alone.
 */
#include <gtest/gtest.h>

#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "tests/services/ServicesFixture.h"

namespace {

class UnitDataCacheTest : public services_test::ServicesTest {
protected:
    // A catalogue read the way a template gives it.
    UnitDataCache* Catalogue(const std::string& json) {
        platform::GameObject* go = platform::GameObject::Create("Units");
        // Inactive until its fields are read, so the cache starts up with the units already in it.
        go->SetActive(false);
        auto* cache = go->AddComponent<UnitDataCache>();
        auto doc = platform::Json::Parse(json);
        EXPECT_TRUE(doc.has_value());
        platform::JsonReader reader(*doc);
        cache->VisitFields(reader);
        go->SetActive(true);
        return cache;
    }
    // A dictionary is written as two parallel lists, the first key belonging to the first value.
    // ARCHER (2) has equipment tiers 0, 1 and 3 with a gap at 2; GIANT (5) has no slots at all.
    static constexpr const char* kCatalogue = R"({"unitData":{"datas":{"_keys":[2,5],"_values":[
        {"unitType":2,"health":102.5,"damage":8,"range":6,"slots":{"datas":{"_keys":[0,1,3],"_values":[
            {"slot_helm":"h0"},{"slot_helm":"h1","slot_weapon":"w1"},{"slot_helm":"h3"}]}}},
        {"unitType":5,"health":103.5,"damage":20,"range":1}]}}})";
};

TEST_F(UnitDataCacheTest, HealthRoundsHalvesToEven) {
    // Health growth is set to 0 so that the .5 reaches the rounding. With the default growth of
    // 0.003 a level 3 archer would have 102.5 * 1.009, about 103.4, and no half to round.
    UpgradeData::ParseData(R"({"Datas":[{"type":2,"typeStr":"ARCHER","healthUp":0,"damageUp":0,"rangeUp":0,"goldUp":1,"goldBonusUp":0},)"
                           R"({"type":5,"typeStr":"GIANT","healthUp":0,"damageUp":0.5,"rangeUp":0,"goldUp":1,"goldBonusUp":0}]})");
    UnitDataCache* cache = Catalogue(kCatalogue);
    ASSERT_EQ(UnitDataCache::instance(), cache);
    EXPECT_TRUE(cache->IsHasUnit(UnitTypes::ARCHER));
    EXPECT_FALSE(cache->IsHasUnit(UnitTypes::MINER));
    EXPECT_EQ(cache->GetHealth(UnitTypes::ARCHER, 3), 102);
    EXPECT_EQ(cache->GetHealth(UnitTypes::GIANT, 3), 104);
    // Growth is multiplied by the level and added to one: 20 * (1 + 0.5 * 2) = 40.
    EXPECT_FLOAT_EQ(cache->GetDamage(UnitTypes::GIANT, 2), 40.0f);
    EXPECT_FLOAT_EQ(cache->GetRange(UnitTypes::ARCHER, 9), 6.0f);
}

TEST_F(UnitDataCacheTest, EquipmentTiersByLevel) {
    UnitDataCache* cache = Catalogue(kCatalogue);
    struct Case {
        int level;
        const char* helm;
    } cases[] = {{0, "h0"}, {1, "h1"}, {5, "h1"}, {8, "h3"}, {6, "h3"}, {20, "h3"}};
    for (const Case& c : cases) {
        const SlotData* set = cache->GetSlotData(UnitTypes::ARCHER, c.level);
        // Ends the test on a null set, since the next line reads through the pointer.
        ASSERT_NE(set, nullptr) << c.level;
        EXPECT_EQ(set->slot_helm, c.helm) << c.level;
    }
    EXPECT_EQ(cache->GetSlotData(UnitTypes::ARCHER, 1)->slot_weapon, "w1");
    // Both a unit without equipment and an unknown unit give null, so callers have to check before
    // reading a slot.
    EXPECT_EQ(cache->GetSlotData(UnitTypes::GIANT, 1), nullptr);  // no table
    EXPECT_EQ(cache->GetSlotData(UnitTypes::MINER, 1), nullptr);  // no entry
}

}  // namespace
