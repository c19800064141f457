// The battle-profile panel: what it shows from the profile, the Elo count after a PvP result,
// the league asset's icons, and the one-shot sound player.
#include <gtest/gtest.h>

#include <set>

#include "battle/ResultScreens.h"
#include "core/EloSupport.h"
#include "modes/online/AudioController.h"
#include "modes/online/BattleProfileUI.h"
#include "modes/online/RankCollection.h"
#include "modes/online/UnitDataCache.h"
#include "platform/audio/Audio.h"
#include "platform/object/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/RectTransform.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"
#include "tests/services/ServicesFixture.h"

namespace {

using platform::GameObject;

// Each test gets a fresh fixture, so it starts with its own user and panel. A test writes a
// profile into the user, calls ShowData or EndGame on the panel, then reads the labels back,
// stepping frames where the count is animated.
class BattleProfileUITest : public services_test::ServicesTest {
protected:
    BattleProfileUITest() {
        user = GameObject::Create("User")->AddComponent<CoreUser>();
        // The slot has its RectTransform before the panel is built on it, and one frame runs
        // before a test body touches the panel.
        GameObject* slot = GameObject::Create("UiProfile");
        slot->AddComponent<platform::RectTransform>();
        panel = BuildBattleProfilePanel(slot);
        Frames(1);
    }

    // The profile after a battle-profile document.
    void Profile(int elo, RANK_TYPE rank, int victory, int defeat, int change) {
        // The Elo in the document is the one after the match. The same change goes in as both
        // bonusVictory and subDefeat, so one helper serves wins and defeats: EndGame starts the
        // label at elo - change or elo + change.
        user->ReLoadInfo(R"({"Elo":)" + std::to_string(elo) + R"(,"rank":")" + RankTypeNames::Name(rank) +
                         R"(","Victory":)" + std::to_string(victory) + R"(,"Defeat":)" + std::to_string(defeat) +
                         R"(,"bonusVictory":)" + std::to_string(change) + R"(,"subDefeat":)" + std::to_string(change) + "}");
    }
    std::string Elo() const { return panel->txtElo->text; }
    float EloScale() const { return panel->txtElo->transform()->localScale().x; }

    CoreUser* user = nullptr;
    BattleProfileUI* panel = nullptr;
};

TEST_F(BattleProfileUITest, ShowDataFillsThePanelWithTheLeagueTheBackendReported) {
    CoreUser::SetName("Ann");
    CoreUser::SetIdIcon(40);  // past the avatar list
    ShadowTowerConfig::floor = 6;
    Profile(1500, RANK_TYPE::KING, 12, 7, 20);  // the backend's league, not the Elo's
    panel->ShowData();
    EXPECT_EQ(panel->txtUsername->text, "Ann");
    // Read before txtDefeat is cleared below, since element 0 is gone after that.
    EXPECT_EQ(panel->txtDefeat[0]->text, "7");
    // The optional floor label shows the stored floor + 1; an empty list is written nowhere.
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<platform::RectTransform>();
    panel->txtFloor.Set(floor->AddComponent<platform::Text>());
    panel->txtDefeat.clear();
    panel->ShowData();
    EXPECT_EQ(panel->txtFloor->text, "7");
    EXPECT_EQ(Elo(), "1500");
    // ShowData takes the league as reported, while the count after EndGame works it out from the
    // Elo.
    EXPECT_EQ(panel->txtRank->text, "KING");
    EXPECT_EQ(panel->imgRank->sprite, "Rank_KING");
    EXPECT_EQ(panel->txtVictory[0]->text, "12");
    EXPECT_EQ(panel->imgAvatar->sprite, "Avatar_0");  // the shared avatar set's first picture
}

TEST_F(BattleProfileUITest, AWinCountsUpToTheNewEloAndThenShowsItsLeague) {
    Profile(1010, RANK_TYPE::KNIGHT, 5, 2, 25);
    panel->EndGame(true);
    // The old Elo is shown at once, before any frame runs: 1010 - 25 = 985.
    EXPECT_EQ(Elo(), "985");
    EXPECT_EQ(panel->txtRank->text, "KNIGHT");
    Frames(6);  // the 0.1 s wait
    int last = 985;
    float biggest = 1.0f;
    // The wait took 6 frames for 0.1 s, so one second is 60 frames; two more are slack.
    for (int f = 0; f < 62; ++f) {
        Frames(1);
        const int shown = std::stoi(Elo());
        // Steps may repeat a number but never go back.
        EXPECT_GE(shown, last);
        last = shown;
        biggest = std::max(biggest, EloScale());
    }
    EXPECT_EQ(Elo(), "1010");  // within about one second
    EXPECT_NEAR(biggest, 1.3f, 1e-4f);
    EXPECT_EQ(panel->txtRank->text, "KNIGHT");  // not yet: the label settles first
    Frames(62);
    EXPECT_NEAR(EloScale(), 1.0f, 1e-4f);
    EXPECT_EQ(panel->txtRank->text, "UNDEAD");
    EXPECT_EQ(panel->imgRank->sprite, "Rank_UNDEAD");
    // Still the profile's 5: EndGame does not add the win itself, as the document already counts
    // it.
    EXPECT_EQ(panel->txtVictory[0]->text, "5");
}

TEST_F(BattleProfileUITest, ADefeatCountsDownEvenOnTheDefeatScreensPausedBattle) {
    Profile(490, RANK_TYPE::KNIGHT, 5, 3, 15);
    // With the scale at 0, a count driven by scaled time would stay at 505 forever, so this holds
    // it to unscaled time.
    platform::Time::SetTimeScale(0);  // the defeat screen stands over a paused battle
    panel->EndGame(false);
    EXPECT_EQ(Elo(), "505");
    EXPECT_EQ(panel->txtRank->text, "KNIGHT");
    // Covers the whole sequence in one go: 6 frames of wait, 62 of count and 62 of settling make
    // 130, with 10 to spare.
    Frames(140);
    EXPECT_EQ(Elo(), "490");
    // The league changes because the count crosses a threshold between 490 and 505.
    EXPECT_EQ(panel->txtRank->text, "NEWBIE");
    EXPECT_EQ(panel->txtDefeat[0]->text, "3");
}

TEST_F(BattleProfileUITest, AnUnchangedEloOnlyPulses) {
    // A change of 0 makes start and end both 700, so the text must hold on each frame while the
    // scale still peaks at 1.3.
    Profile(700, RANK_TYPE::KNIGHT, 1, 1, 0);
    panel->EndGame(true);
    float biggest = 1.0f;
    for (int f = 0; f < 140; ++f) {
        Frames(1);
        EXPECT_EQ(Elo(), "700");
        biggest = std::max(biggest, EloScale());
    }
    EXPECT_NEAR(biggest, 1.3f, 1e-4f);
}

TEST_F(BattleProfileUITest, TheLeagueAssetHasADistinctIconForEveryLeagueAndThresholdsFollowTheProfile) {
    std::set<std::string> icons;
    // Relies on LEGEND being the last value and on the values running without gaps from 0.
    for (int r = 0; r <= static_cast<int>(RANK_TYPE::LEGEND); ++r) {
        const std::string& icon = RankCollection::Load().GetIcon(static_cast<RANK_TYPE>(r));
        EXPECT_FALSE(icon.empty()) << r;
        icons.insert(icon);
    }
    // The set drops duplicates, so two leagues sharing an icon would leave fewer than seven. A new
    // league needs this number raised.
    EXPECT_EQ(icons.size(), 7u);
    // The unit catalogue's lookup reads the same asset.
    auto* cache = GameObject::Create("UnitDataCache")->AddComponent<UnitDataCache>();
    EXPECT_EQ(cache->GetRankIcon(RANK_TYPE::MASTER), "Rank_MASTER");
    // A profile document moves a threshold; the count's league follows it.
    user->ReLoadInfo(R"({"Elo":11000,"rank":"KING","bonusVictory":100,"elo_KING":12000})");
    // Counts from 10900 to 11000. That is below the moved elo_KING of 12000 and must still end as
    // KING, so the value acts as the upper limit of that league, not its entry mark.
    panel->EndGame(true);
    Frames(140);
    EXPECT_EQ(panel->txtRank->text, "KING");
}

TEST_F(BattleProfileUITest, TheSoundPlayerPlaysAssignedClipsOnceEachAndIgnoresTheRest) {
    AudioController* audio = AudioController::Create();
    Frames(1);
    ASSERT_EQ(AudioController::instance(), audio);
    // Clears earlier plays so that the counts below cover only this test's calls.
    platform::Audio::recorder().Clear();
    audio->Playsound(Sound_Type::Click);
    audio->Playsound(Sound_Type::Click);  // overlapping: both are heard
    audio->Playsound(Sound_Type::Done);
    // Without its entry the second Done must add no play, which keeps the ArmoryUpgrade count at
    // 1.
    audio->dicSounds.Remove(Sound_Type::Done);
    audio->Playsound(Sound_Type::Done);
    EXPECT_EQ(platform::Audio::recorder().PlaysOf("BUTTON_Spring_Press_mono_1").size(), 2u);
    EXPECT_EQ(platform::Audio::recorder().PlaysOf("ArmoryUpgrade").size(), 1u);
}

}  // namespace
