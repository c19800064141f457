/*
 * Checks which skins a unit owns and wears, what buying one costs, and which attachment a skin
 * gives at a level. The skins are resource templates written before each test; SkinData groups
 * them by unit, charges purchases to the ShopData gems and stores the worn and purchased names
 * under "skinData". Some calls take a UnitTypes value and others a SkinableUnit, and the same name
 * in both need not lead to the same skins.
 */
#include <gtest/gtest.h>

#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "platform/prefs/Prefs.h"
#include "tests/services/ServicesFixture.h"

using Skin = Tarnfold::Skin;
using Unit = Skin::SkinableUnit;

namespace {

class SkinDataTest : public services_test::ServicesTest {
protected:
    // Runs before each test body, so the templates exist before SkinData is first asked for a
    // skin. The unit numbers are SkinableUnit values: 2 is looked up as ARCHER, 5 as GIANT.
    void SetUp() override {
        // Archer: a free skin and a bought one; swordsman: two bought ones and a free one.
        Write("Skins/ArcherBasic", R"("unit":2,"cost":0,"weaponAttachments":["bow1","bow2","bow3"],"bagAttachments":[])");
        Write("Skins/ArcherGold", R"("unit":2,"cost":400,"hasLifeSteal":true,"weaponAttachments":["gold"])");
        Write("Skins/SwordRed", R"("unit":1,"cost":100)");
        Write("Skins/SwordBasic", R"("unit":1,"cost":0)");
        Write("Skins/SwordBlue", R"("unit":1,"cost":200)");
        Write("Skins/GiantStone", R"("unit":5,"cost":300)");
    }
    // The fields are spliced into a JSON object, so they must be a comma-separated list of members
    // without outer braces. The last part of the path becomes the skin's name.
    void Write(const std::string& path, const std::string& fields) {
        WriteResource(path, R"({"components":[{"type":"Skin","fields":{)" + fields + "}}]}");
    }
};

TEST_F(SkinDataTest, NoneIsTheDefaultLookWithoutPerks) {
    Skin* none = SkinData::none();
    EXPECT_EQ(none->name(), "Default");
    EXPECT_EQ(none->cost, 0);
    EXPECT_FALSE(none->HasPerk(&Tarnfold::Skin::hasLifeSteal));
    // GiantStone exists, but it belongs to the SkinableUnit GIANT, not to this UnitTypes value.
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitTypes::GIANT), none);  // not a skinnable kind
    EXPECT_EQ(SkinData::GetCurrentSkin(UnitTypes::VORAKEL), none);  // no skins
}

TEST_F(SkinDataTest, FirstRunRecordsTheFirstFreeSkinAsWorn) {
    SkinData::Load();
    EXPECT_EQ(ReopenedStore()->GetString("skinData"), R"({"currentSkins":{},"purchasedSkins":{}})");
    // Asking for the worn skin has a side effect: with none recorded, the free ArcherBasic is
    // chosen over ArcherGold at 400 and written to the store at once.
    Skin* archer = SkinData::GetCurrentSkin(UnitTypes::ARCHER);
    EXPECT_EQ(archer->name(), "ArcherBasic");
    EXPECT_EQ(ReopenedStore()->GetString("skinData"), R"({"currentSkins":{"ARCHER":"ArcherBasic"},"purchasedSkins":{}})");
}

TEST_F(SkinDataTest, BuyingAndWearingArePersisted) {
    SkinData::Load();
    EXPECT_FALSE(SkinData::Purchase(UnitTypes::ARCHER, "ArcherGold", false));  // no gems
    // A skin that is not owned cannot be worn, and the refused purchase above must not have made
    // it owned.
    EXPECT_FALSE(SkinData::SetSkin(UnitTypes::ARCHER, "ArcherGold", true));
    ShopData::GiveGems(450);
    // 450 gems less the cost of 400 leave 50.
    EXPECT_TRUE(SkinData::Purchase(UnitTypes::ARCHER, "ArcherGold", false));
    EXPECT_EQ(ShopData::gems, 50);
    EXPECT_TRUE(SkinData::Purchase(UnitTypes::ARCHER, "ArcherGold", false));  // owned: nothing charged
    EXPECT_EQ(ShopData::gems, 50);
    // With true as the last argument no payment is needed: the 50 gems left would cover neither
    // the 100 nor the 200.
    EXPECT_TRUE(SkinData::Purchase(UnitTypes::ZEDUVUDURI, "SwordRed", true));
    EXPECT_TRUE(SkinData::Purchase(UnitTypes::ZEDUVUDURI, "SwordBlue", true));
    EXPECT_TRUE(SkinData::SetSkin(UnitTypes::ARCHER, "ArcherGold", true));
    // Purchases are listed in the order they were made. Buying does not dress the unit, so
    // ZEDUVUDURI has no entry under currentSkins.
    EXPECT_EQ(ReopenedStore()->GetString("skinData"),
              R"({"currentSkins":{"ARCHER":"ArcherGold"},)"
              R"("purchasedSkins":{"ARCHER":["ArcherGold"],"ZEDUVUDURI":["SwordRed","SwordBlue"]}})");

    Restart();
    // Load is not called after the restart, so this call has to read the stored record itself.
    Skin* worn = SkinData::GetCurrentSkin(UnitTypes::ARCHER);
    EXPECT_EQ(worn->name(), "ArcherGold");
    EXPECT_TRUE(worn->HasPerk(&Tarnfold::Skin::hasLifeSteal));
    EXPECT_TRUE(SkinData::IsPurchased(UnitTypes::ZEDUVUDURI, "SwordBlue"));
    EXPECT_TRUE(SkinData::IsPurchased(UnitTypes::ZEDUVUDURI, "SwordGreen"));  // no such skin: it is none, which is free
}

// The level is an index into the slot's list and stops at its end: level 7 of three entries gives
// the third, "bow3". An empty string means the slot has nothing to show, while nullopt means that
// the slot or the unit is not known to skins.
TEST_F(SkinDataTest, AttachmentsByLevelAndSlot) {
    struct Case {
        Unit unit;
        const char* skin;
        const char* slot;
        int level;
        std::optional<std::string> attachment;
    } cases[] = {
        {Unit::ARCHER, "ArcherBasic", "weapon", 0, "bow1"},
        {Unit::ARCHER, "ArcherBasic", "weapon", 7, "bow3"},  // past the list: the last entry
        {Unit::ARCHER, "ArcherBasic", "bag", 2, ""},         // an empty list
        {Unit::ARCHER, "ArcherBasic", "shield", 2, std::nullopt},
        {Unit::ARCHER, "Missing", "weapon", 2, ""},          // an unknown skin is none
        {Unit::VORAKEL, "ArcherBasic", "weapon", 2, std::nullopt},  // a unit without skins
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkinData::GetAttachment(c.unit, c.skin, c.slot, c.level), c.attachment) << c.skin << " " << c.slot;
}

TEST_F(SkinDataTest, SkinListsAndKindMapping) {
    // The two enumerations select different overloads: GIANT as a UnitTypes value has no skins,
    // while as a SkinableUnit it finds GiantStone.
    EXPECT_EQ(SkinData::GetSkins(UnitTypes::GIANT), nullptr);
    ASSERT_NE(SkinData::GetSkins(Unit::GIANT), nullptr);
    EXPECT_EQ(SkinData::GetSkins(Unit::GIANT)->size(), 1u);
    EXPECT_EQ(SkinData::GetSkins(UnitTypes::ZEDUVUDURI)->size(), 3u);
    EXPECT_EQ(Skin::GetTypeFromSkinnableUnit(Unit::STATUE), UnitTypes::MINER);
    EXPECT_EQ(Skin::GetTypeFromSkinnableUnit(Unit::VORAKEL), UnitTypes::VORAKEL);
}

// Lower-case letters before the first capital are dropped and that capital is lowered: "abcDef"
// becomes "def", while "AbcDef" has nothing to drop. A name without capitals, or an empty one,
// stays as it is.
TEST_F(SkinDataTest, TypeKeyFromTheName) {
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {{"AbcDef", "abcDef"}, {"abcDef", "def"}, {"abcdef", "abcdef"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(Skin(c.name).GetType(), c.type) << c.name;
}

}  // namespace
