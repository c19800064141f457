/*
 * Checks how achievements are unlocked, stored, reported and announced. A signed-out unlock is
 * written to the stored record and queues a toast, while a signed-in one goes to the games service
 * and leaves the toast queue empty. Repeated unlocks must not add further records, reports or
 * toasts. Counter checks turn totals into unlocks, and the toast tests step frames to see which
 * title is on screen and for how long.
 */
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
    // The title and description fields name child objects, and the Text components on those
    // children are what the popup writes to.
    void WriteToast() {
        WriteResource("AchievementPopup", R"({"components":[{"type":"AchievementPopup",
            "fields":{"title":"Title","description":"Description"}}],
            "children":[{"name":"Title","components":[{"type":"Text"}]},
                        {"name":"Description","components":[{"type":"Text"}]}]})");
    }
    // Returns an empty string both when no toast exists and when it exists but is hidden, so tests
    // need not tell the two apart.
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
    // Get takes the enumeration's name as its key; the entry's own name is the title shown to the
    // player.
    const AchievementsData::Achievement* entry = AchievementsData::Get("EIGHT_MINERS");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->name, "Full Economy");
    EXPECT_EQ(entry->type, Type::EIGHT_MINERS);
}

TEST_F(AchievementsDataTest, UnlockingTwiceSignedOutStoresOnceAndQueuesOneToast) {
    AchievementsData::Unlock(Type::MAX_POPULATION);
    AchievementsData::Unlock(Type::FINISH_NORMAL);
    // The repeat comes after another unlock, so it has to be recognised from the record and not
    // merely from the last call.
    AchievementsData::Unlock(Type::MAX_POPULATION);
    EXPECT_EQ(ReopenedStore()->GetString("achievements"),
              R"({"achievementsUnlocked":{"MAX_POPULATION":true,"FINISH_NORMAL":true}})");
    // The first shows at once (the toast is made from its template), the second waits its turn.
    EXPECT_EQ(ShownTitle(), "Max Population");
    EXPECT_EQ(AchievementPopup::achievementsToShow, (std::deque<std::string>{"FINISH_NORMAL"}));
    EXPECT_TRUE(games.Reports().empty());
    EXPECT_TRUE(log.Contains("Unlock: MAX_POPULATION"));
    EXPECT_EQ(log.Count("Unlock: MAX_POPULATION"), 1);
}

// Signed in, an achievement is reported once, however often its feat calls (holding F used to
// send about 50 reports a second); no toast, the platform shows its own.
TEST_F(AchievementsDataTest, SignedInAnAchievementIsReportedOnceAndNoToastIsQueued) {
    games.SignIn(true);
    // All but the first of these calls must leave the service alone, although it stays signed in
    // throughout.
    for (int step = 0; step < 50; ++step) AchievementsData::Unlock(Type::PHALANX);
    ASSERT_EQ(games.Reports().size(), 1u);
    EXPECT_EQ(games.Reports()[0].id, "PHALANX");
    EXPECT_EQ(games.Reports()[0].progress, 100.0);
    EXPECT_TRUE(AchievementPopup::achievementsToShow.empty());
    // The local record is kept when signed in too.
    EXPECT_TRUE(AchievementsData::IsUnlocked("PHALANX"));
    // One unlocked while signed out reaches the service at its next call once signed in.
    games.SignIn(false);
    // Signed out, this unlock is recorded locally without a report, so the record alone cannot
    // decide whether the service has been told.
    AchievementsData::Unlock(Type::EIGHT_MINERS);
    games.SignIn(true);
    AchievementsData::Unlock(Type::EIGHT_MINERS);
    AchievementsData::Unlock(Type::EIGHT_MINERS);
    // One report is PHALANX from before; the two signed-in calls for EIGHT_MINERS add one between
    // them.
    ASSERT_EQ(games.Reports().size(), 2u);
    EXPECT_EQ(games.Reports()[1].id, "EIGHT_MINERS");
}

// The thousandth zombie killed: its achievement and its toast come once; later kills add none.
TEST_F(AchievementsDataTest, TheThousandthKillUnlocksItsAchievementAndToastOnce) {
    WriteToast();
    // 999 passes the threshold of 100 but stops one short of 1000.
    AchievementsData::CheckZombiesKilled(999);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_100"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_1000"));
    // Ten totals at or above the threshold are passed in, and the log must still hold a single
    // unlock.
    for (int total = 1000; total < 1010; ++total) AchievementsData::CheckZombiesKilled(total);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_KILL_1000"));
    EXPECT_EQ(log.Count("Unlock: ENDLESS_DEAD_KILL_1000"), 1);
    std::vector<std::string> shown;
    // Twelve seconds of frames leave room for two toasts of five seconds each.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        Frames(1);
        const std::string title = ShownTitle();
        // A title is noted when it differs from the last one noted, so the many frames one toast
        // stays up count once.
        if (!title.empty() && (shown.empty() || shown.back() != title)) shown.push_back(title);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"100 Zombies Killed", "1000 Zombies Killed"}));
    // Nights: a counter set once unlocks every threshold it passes, highest first.
    AchievementsData::CheckEndlessDay(12);
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_10_DAY"));
    EXPECT_TRUE(AchievementsData::IsUnlocked("ENDLESS_DEAD_1_DAY"));
    EXPECT_FALSE(AchievementsData::IsUnlocked("ENDLESS_DEAD_20_DAY"));
}

TEST_F(AchievementsDataTest, TheStoredRecordIsReadBackAndLoadingRetriesUntilOneExists) {
    // Asking is what triggers the load. With nothing stored isLoaded stays false, so the next
    // question tries again and finds the record written in between.
    EXPECT_FALSE(AchievementsData::IsUnlocked("FULL_GIANT"));
    EXPECT_FALSE(AchievementsData::isLoaded);  // nothing stored yet
    platform::Prefs::SetString("achievements", R"({"achievementsUnlocked":{"FULL_GIANT":true,"FULL_MINER":false}})");
    EXPECT_TRUE(AchievementsData::IsUnlocked("FULL_GIANT"));
    // A key stored with the value false counts as locked, so being present is not enough.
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
    // 400 frames are more than the five seconds a toast lasts, but at scale zero they do not count
    // towards it.
    Frames(400);  // paused: the toast waits
    EXPECT_EQ(ShownTitle(), "Sword Jump");
    platform::Time::SetTimeScale(1);
    // Five seconds are 300 frames at 60 a second, and one more allows for rounding in the summed
    // time. The next toast then follows at once.
    Frames(301);
    EXPECT_EQ(ShownTitle(), "Throw A Spear");
    Frames(301);
    EXPECT_EQ(ShownTitle(), "");
    EXPECT_TRUE(AchievementPopup::achievementsToShow.empty());
}

}  // namespace
