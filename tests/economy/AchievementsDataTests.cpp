#include <gtest/gtest.h>

#include "economy/AchievementsData.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Text.h"
#include "tests/services/ServicesFixture.h"

using Type = AchievementsData::AchievementType;

namespace {

class AchievementsDataTest : public services_test::ServicesTest {
protected:
    void WriteToast() {
        WriteResource("AchievementPopup", R"({"components":[{"type":"AchievementPopup",
            "fields":{"title":"Title","description":"Description"}}],
            "children":[{"name":"Title","components":[{"type":"Text"}]},
                        {"name":"Description","components":[{"type":"Text"}]}]})");
    }
    std::string ShownTitle() {
        AchievementPopup* toast = AchievementPopup::instance.get();
        if (!toast || !toast->gameObject()->activeSelf()) return "";
        return toast->title->text;
    }
};

TEST_F(AchievementsDataTest, NamesFollowTheEnumeration) {
    EXPECT_STREQ(AchievementsData::Name(Type::FINISH_NORMAL), "FINISH_NORMAL");
    EXPECT_STREQ(AchievementsData::Name(Type::DONT_NEED_NO_UPGRADES), "DONT_NEED_NO_UPGRADES");
    EXPECT_STREQ(AchievementsData::Name(Type::ENDLESS_DEAD_KELDRIN_LIVES), "ENDLESS_DEAD_KELDRIN_LIVES");
    AchievementsData::Load();
    const AchievementsData::Achievement* entry = AchievementsData::Get("EIGHT_MINERS");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Full Economy");
    EXPECT_EQ(entry->type, Type::EIGHT_MINERS);
}

TEST_F(AchievementsDataTest, UnlockingTwiceSignedOutStoresOnceAndQueuesOneToast) {
    AchievementsData::Unlock(Type::MAX_POPULATION);
    AchievementsData::Unlock(Type::FINISH_NORMAL);
    AchievementsData::Unlock(Type::MAX_POPULATION);
    EXPECT_EQ(ReopenedStore()->GetString("achievements"),
              R"({"achievementsUnlocked":{"MAX_POPULATION":true,"FINISH_NORMAL":true}})");
    EXPECT_EQ(AchievementPopup::achievementsToShow, (std::deque<std::string>{"MAX_POPULATION", "FINISH_NORMAL"}));
    EXPECT_TRUE(games.Reports().empty());
    EXPECT_TRUE(log.Contains("Unlock: MAX_POPULATION"));
    EXPECT_EQ(log.Count("Unlock: MAX_POPULATION"), 1);
}

TEST_F(AchievementsDataTest, SignedInEveryCallReportsAndNoToastIsQueued) {
    games.SignIn(true);
    AchievementsData::Unlock(Type::PHALANX);
    AchievementsData::Unlock(Type::PHALANX);
    ASSERT_EQ(games.Reports().size(), 2u);
    EXPECT_EQ(games.Reports()[0].id, "PHALANX");
    EXPECT_EQ(games.Reports()[0].progress, 100.0);
    EXPECT_TRUE(AchievementPopup::achievementsToShow.empty());
    EXPECT_TRUE(AchievementsData::IsUnlocked("PHALANX"));
}

TEST_F(AchievementsDataTest, TheStoredRecordIsReadBackAndLoadingRetriesUntilOneExists) {
    EXPECT_FALSE(AchievementsData::IsUnlocked("FULL_GIANT"));
    EXPECT_FALSE(AchievementsData::isLoaded);  // nothing stored yet
    platform::Prefs::SetString("achievements", R"({"achievementsUnlocked":{"FULL_GIANT":true,"FULL_MINER":false}})");
    EXPECT_TRUE(AchievementsData::IsUnlocked("FULL_GIANT"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("FULL_MINER"));
    EXPECT_TRUE(AchievementsData::isLoaded);
}

TEST_F(AchievementsDataTest, ToastsShowOneAtATimeForFiveSecondsOfGameTime) {
    WriteToast();
    AchievementsData::Unlock(Type::SWORD_JUMP);
    AchievementsData::Unlock(Type::THROW_A_SPEAR);
    Frames(1);
    EXPECT_EQ(ShownTitle(), "Sword Jump");
    platform::Time::SetTimeScale(0);
    Frames(400);  // paused: the toast waits
    EXPECT_EQ(ShownTitle(), "Sword Jump");
    platform::Time::SetTimeScale(1);
    Frames(301);
    EXPECT_EQ(ShownTitle(), "Throw A Spear");
    Frames(301);
    EXPECT_EQ(ShownTitle(), "");
    EXPECT_TRUE(AchievementPopup::achievementsToShow.empty());
}

}  // namespace
