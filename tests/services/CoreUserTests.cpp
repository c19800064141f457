/*
 * Tests the player record and the stored totals without any backend traffic. Battle profiles go in
 * as JSON text through ReLoadInfo, and the outcome is read from the record, from prefs and from
 * static values such as UpgradeConfig::Gold and the Elo thresholds. Elo and Gold drop to 0 when a
 * profile lacks them, while thresholds, counters and bonuses keep their last value.
 */
#include <gtest/gtest.h>

#include "core/EloSupport.h"
#include "modes/online/ShadowTowerConfig.h"
#include "modes/online/UpgradeConfig.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/CoreUser.h"
#include "services/UserData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

class CoreUserTest : public services_test::ServicesTest {
protected:
    CoreUser* User() { return platform::GameObject::Create("User")->AddComponent<CoreUser>(); }
};

// Adds nothing to the shared fixture; it only gives the totals a suite name of their own.
class UserDataTest : public services_test::ServicesTest {};

TEST_F(CoreUserTest, ABattleProfileFillsTheRecordWithItsDefaults) {
    CoreUser* user = User();
    // A value other than 0, so that the reset by a profile without "Gold" can be seen.
    UpgradeConfig::Gold = 999;
    user->ReLoadInfo(R"({"Elo":820,"Victory":4,"Defeat":2,"rank":"KING","segmentId":"s1"})");
    EXPECT_EQ(user->GetElo(), 820);
    EXPECT_EQ(user->GetVictory(), 4);
    EXPECT_EQ(user->GetDefeat(), 2);
    EXPECT_EQ(user->GetBonusGoldVictory(), 30);
    EXPECT_EQ(user->GetBonusGoldDefeat(), 10);
    EXPECT_EQ(user->GetRank(), RANK_TYPE::KING);
    EXPECT_EQ(user->GetSegmentId(), "s1");
    EXPECT_EQ(UpgradeConfig::Gold, 0);  // "Gold" absent: 0

    user->ReLoadInfo(R"({"rank":"king","bonusGoldVictory":45,"Gold":12})");
    EXPECT_EQ(user->GetRank(), RANK_TYPE::KING);  // not a member name in exact case: unchanged
    EXPECT_EQ(user->GetBonusGoldVictory(), 45);
    // This profile has no "Elo", so the 820 of the previous one is gone.
    EXPECT_EQ(user->GetElo(), 0);
    EXPECT_EQ(UpgradeConfig::Gold, 12);
    EXPECT_EQ(user->mineUser.gold, 12);
}

TEST_F(CoreUserTest, ThresholdsCountersAndBonusesChangeOnlyWhenPresent) {
    CoreUser* user = User();
    // The profile below sends survival but no floor: one counter changes and this one must stay at
    // 5.
    ShadowTowerConfig::floor = 5;
    user->ReLoadInfo(R"({"elo_NEWBIE":600,"elo_KING":12000,"bonusVictory":7,"survival":3})");
    EXPECT_EQ(EloSupport::elo_NEWBIE, 600);
    EXPECT_EQ(EloSupport::elo_KNIGHT, 1000);
    EXPECT_EQ(EloSupport::elo_KING, 12000);
    EXPECT_EQ(user->GetBonusVictory(), 7);
    EXPECT_EQ(SurvivalConFig::survival, 3);
    EXPECT_EQ(ShadowTowerConfig::floor, 5);
    // Text that does not parse leaves the earlier values in place.
    user->ReLoadInfo("not json");
    EXPECT_EQ(user->GetBonusVictory(), 7);
    EXPECT_EQ(user->GetBonusGoldDefeat(), 10);
}

// The change is raised once the whole record is written: listeners see the new Elo, results
// and league, not the previous ones.
TEST_F(CoreUserTest, ListenersSeeTheWholeNewProfile) {
    CoreUser* user = User();
    // Loaded before the listener connects, so the handler sees only the second profile, and Elo
    // 100 is the old value it must not see.
    user->ReLoadInfo(R"({"Elo":100})");
    int eloSeen = -1, goldSeen = -1, victorySeen = -1;
    RANK_TYPE leagueSeen = RANK_TYPE::NEWBIE;
    CoreUser::userDataChange.Connect([&] {
        eloSeen = user->GetElo();
        goldSeen = UpgradeConfig::Gold;
        victorySeen = user->GetVictory();
        leagueSeen = user->GetRank();
    });
    user->ReLoadInfo(R"({"Elo":1200,"Gold":50,"Victory":3,"rank":"UNDEAD"})");
    EXPECT_EQ(eloSeen, 1200);
    EXPECT_EQ(goldSeen, 50);
    EXPECT_EQ(victorySeen, 3);
    EXPECT_EQ(leagueSeen, RANK_TYPE::UNDEAD);
}

TEST_F(CoreUserTest, NamesAvatarsAndTheBackendId) {
    // The first call generates a name and stores it; the second returns the same one. Its key
    // differs from the "cfFakeName" the backend client uses.
    std::string fake = CoreUser::GetName();
    EXPECT_EQ(fake.rfind("ID-", 0), 0u);
    EXPECT_EQ(Prefs::GetString("fakeName"), fake);
    EXPECT_EQ(CoreUser::GetName(), fake);
    CoreUser* user = User();
    user->SaveName("Bo");
    EXPECT_EQ(CoreUser::GetName(), "Bo");
    user->SetIcon("12");
    EXPECT_EQ(CoreUser::IdIcon(), 12);
    // Text that is not a number gives icon 0 instead of keeping 12.
    user->SetIcon("avatar");
    EXPECT_EQ(user->mineUser.idIcon, 0);
    user->SaveData("P7");
    EXPECT_EQ(ReopenedStore()->GetString("auId"), "P7");
    EXPECT_EQ(user->mineUser.auId, std::optional<std::string>("P7"));
}

TEST_F(UserDataTest, LocalTotalsKeepTheHighestLevels) {
    EXPECT_EQ(UserData::CampLevelNormal(), 1);
    EXPECT_EQ(UserData::DayEndless(), 1);
    // One row per total that may only rise. The key lets the loop check the stored value as well
    // as the getter.
    struct Case {
        void (*set)(int);
        int (*get)();
        const char* key;
    } cases[] = {{UserData::SetCampLevelNormal, UserData::CampLevelNormal, "Camp_Level_Normal"},
                 {UserData::SetCampLevelHard, UserData::CampLevelHard, "Camp_Level_Hard"},
                 {UserData::SetCampLevelInsane, UserData::CampLevelInsane, "Camp_Level_Insane"},
                 {UserData::SetDayEndless, UserData::DayEndless, "Day_Endless"}};
    for (const Case& c : cases) {
        c.set(9);
        // Lower than the 9 before it, so it must be ignored.
        c.set(4);
        EXPECT_EQ(c.get(), 9) << c.key;
        EXPECT_EQ(Prefs::GetInt(c.key), 9);
    }
    UserData::SetTotalEnemyKill(3);
    UserData::SetTotalEnemyKill(2);  // written as passed
    EXPECT_EQ(Prefs::GetInt("Total_Kill_Enemy"), 2);
}

}  // namespace
