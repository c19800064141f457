/*
 * Checks the timed and counted rewards: wheel spins, hourly free rewards, hidden-box keys, ad-pass
 * tiers and meat. Each keeps its count or its next time in the preferences, or in the ShopData
 * record in the case of meat. The tests move the fixture's clock instead of waiting, and compare
 * memory with a reopened store where it matters when a value is written.
 */
#include <gtest/gtest.h>

#include "core/TimeData.h"
#include "economy/AdsPassUltils.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/MeatUtils.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "services/UpgradeConfig.h"
#include "platform/prefs/Prefs.h"
#include "services/RemoteData.h"
#include "tests/services/ServicesFixture.h"

using platform::Prefs;

namespace {

// One empty fixture per class under test, so each shows up as a suite of its own.
class PickerWheelGMTest : public services_test::ServicesTest {};
class FreeRewardConfigTest : public services_test::ServicesTest {};
class HiddenBoxConfigTest : public services_test::ServicesTest {};
class AdsPassUltilsTest : public services_test::ServicesTest {};
class MeatUtilsTest : public services_test::ServicesTest {};

TEST_F(PickerWheelGMTest, TheFirstEnergyCheckEverGrantsOneSpinAndClearsTheTimer) {
    EXPECT_TRUE(PickerWheelGM::IsEnergy());
    EXPECT_EQ(PickerWheelData::Energy(), 1);
    EXPECT_EQ(TimeData::TimeFreeWheel(), 0);
    EXPECT_TRUE(PickerWheelGM::IsEnergy());
    EXPECT_EQ(PickerWheelData::Energy(), 1);  // no timer: nothing more
}

TEST_F(PickerWheelGMTest, ARunningTimerGrantsItsSpinOnlyWhenItHasCome) {
    PickerWheelData::SetEnergy(0);
    // The timer holds the moment the spin is due, not a length: 10 seconds ahead of now, reached
    // exactly by the Advance below.
    TimeData::SetTimeFreeWheel(TimeData::Now() + 10);
    EXPECT_FALSE(PickerWheelGM::IsEnergy());
    clock.Advance(10);
    EXPECT_TRUE(PickerWheelGM::IsEnergy());
    EXPECT_EQ(TimeData::TimeFreeWheel(), 0);
    PickerWheelGM::AddSpin(3, {});  // other grants leave a timer alone
    EXPECT_EQ(PickerWheelData::Energy(), 4);
    TimeData::SetTimeFreeWheel(TimeData::Now() + 10);
    PickerWheelGM::AddSpin(1, {});
    EXPECT_NE(TimeData::TimeFreeWheel(), 0);
    // Unlike AddSpin, AddEnergy clears a running timer along with its grant.
    PickerWheelGM::AddEnergy(1);
    EXPECT_EQ(TimeData::TimeFreeWheel(), 0);
    // 1 from the timer, 3 and 1 from AddSpin and 1 from AddEnergy make 6.
    EXPECT_EQ(Prefs::GetInt("cfEnergy"), 6);
}

TEST_F(FreeRewardConfigTest, FreeRewardsWaitAnHourAndFreeGoldWaitsForTheServerGold) {
    EXPECT_FALSE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGold));  // gold not loaded yet
    EXPECT_TRUE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGem));
    FreeRewardConfig::SetNextTime(FreeRewardConfig::keyFreeGem);
    FreeRewardConfig::SetNextTime(FreeRewardConfig::keyFreeSpin);
    EXPECT_TRUE(Prefs::HasKey("cf_fr_Get_Free_Gem"));
    // Gem and spin are both waiting and gold is not loaded, so nothing is free.
    EXPECT_FALSE(FreeRewardConfig::CheckFree());
    // A gold value of 0 already counts as loaded; what matters is that there is a value.
    UpgradeConfig::Gold = 0;
    EXPECT_TRUE(FreeRewardConfig::CheckFree());
    // One second past the hour of waiting.
    clock.Advance(3601);
    EXPECT_TRUE(FreeRewardConfig::IsFree(FreeRewardConfig::keyFreeGem));
}

TEST_F(HiddenBoxConfigTest, HiddenBoxKeys) {
    EXPECT_FALSE(HiddenBoxConfig::IsHasKey());
    int calls = 0;
    // Adding ok counts only calls that report success. SubKey leaves the count at 1.
    HiddenBoxConfig::AddKey(3, Callback<bool>::WithTarget(this, [&](bool ok) { calls += ok; }));
    HiddenBoxConfig::SubKey(1);
    EXPECT_EQ(Prefs::GetInt("HIDDEN_BOX_KEY"), 2);
    EXPECT_EQ(calls, 1);
}

TEST_F(AdsPassUltilsTest, AdsPassTiersAreClaimableOnceReached) {
    std::vector<AdsPassData> tiers = {{1, {Currency::GEM, 200}}, {3, {Currency::SPIN, 1}}};
    EXPECT_FALSE(AdsPassUltils::IsHasFreeReward(tiers));
    AdsPassUltils::SetCountAdsInter(1);
    EXPECT_TRUE(AdsPassUltils::IsHasFreeReward(tiers));
    // The claim is stored under the tier's ad count, so claiming 1 leaves tier 3 open, which one
    // ad has not reached yet.
    AdsPassUltils::ClaimAdsInter(1);
    EXPECT_EQ(Prefs::GetInt("KEY_CLAIM_SHOW_INTER_ADS_1"), 1);
    EXPECT_FALSE(AdsPassUltils::IsHasFreeReward(tiers));
    // The count is set and not added to: after 1, a 3 is stored as 3 and not 4.
    AdsPassUltils::SetCountAdsInter(3);
    EXPECT_TRUE(AdsPassUltils::IsCanReceive(3));
    EXPECT_EQ(Prefs::GetInt("KEY_COUNT_SHOW_INTER_ADS"), 3);
}

TEST_F(MeatUtilsTest, MeatSpendingWaitsInMemoryUntilItIsWrittenBack) {
    ShopData::Load();
    ASSERT_TRUE(MeatUtils::IsHasMeat(500));
    // 500 - 120 = 380 in memory, while the stored record keeps 500 until UpdateMeats writes it.
    MeatUtils::SpendMeats(120);
    EXPECT_EQ(ShopData::meats, 380);
    EXPECT_NE(ReopenedStore()->GetString("items").find("\"meats\":500"), std::string::npos);
    MeatUtils::UpdateMeats();
    EXPECT_NE(ReopenedStore()->GetString("items").find("\"meats\":380"), std::string::npos);
    MeatUtils::SetNextTimeAds();
    // What is stored is the moment the wait ends, not the length of the wait.
    EXPECT_DOUBLE_EQ(TimeData::ReadTime(MeatUtils::KEY_GET_MEAT_BY_ADS, 0), TimeData::Now() + RemoteData::MeatGemWaitAds);
}

}  // namespace
