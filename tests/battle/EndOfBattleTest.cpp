// The end of a battle: who wins, what is reported, the falling statue, the result screens with
// their rewards and progress, and the ways out of the battle scene.
#include <gtest/gtest.h>

#include "battle/EndlessDeadsData.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ads/AnalyticsController.h"
#include "battle/BattleEffects.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/Team.h"
#include "battle/Unit.h"
#include "economy/AchievementsData.h"
#include "economy/DailyMissionConfig.h"
#include "economy/LootBoxData.h"
#include "economy/MissionsGM.h"
#include "economy/ShopData.h"
#include "battle/UnitUnlocked.h"
#include "battle/WinMenu.h"
#include "modes/classic/CampaignData.h"
#include "services/CfBattleData.h"
#include "services/ShadowTowerConfig.h"
#include "platform/i18n/Localization.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "tests/support/BattleFixture.h"
#include "battle/Statue.h"
#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"

using platform::GameObject;
using platform::Prefs;
using platform::Ref;
using platform::Time;
using G = Level::GAME_TYPE;
using D = DailyMissionType;

namespace {

// A level of a chosen game type; it takes over the running battle.
class TypedLevel : public Level {
public:
    G type = G::CAMPAIGN;
    GAME_TYPE GetGameType() override { return type; }
};

// Runs a battle with all the stores around it in a known state. The stores are static, so they are
// reset on both sides of a test; otherwise gems, stars, queued unlocks or replaced links would
// pass from one test to the next.
class EndOfBattleTest : public testing_support::BattleTest {
protected:
    EndOfBattleTest() { ResetStores(); }
    ~EndOfBattleTest() override { ResetStores(); }

    // Also called in the middle of a test that loops over whole battles. It does not cover the
    // campaign data or the prefs, so such a test clears those itself.
    static void ResetStores() {
        ShopData::ResetForTests();
        LootBoxData::ResetForTests();
        AchievementsData::ResetForTests();
        AnalyticsController::ResetForTests();
        CfBattleData::ResetForTests();
        ShadowTowerConfig::ResetForTests();
        SurvivalConFig::ResetForTests();
        UnitUnlocked::ResetForTests();
        Game::endLinks = {};
        WinMenu::links = {};
    }

    // A campaign battle on the first level, started.
    void Battle() {
        LoadBattle("Level1");
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // check stands before StartBattle so that a battle which did not load is not started.
        ASSERT_NE(Game::instance(), nullptr);
        StartBattle();
    }

    void UseGameType(G type) {
        auto* level = GameObject::Create("TypedLevel")->AddComponent<TypedLevel>();
        // The type is set before LoadLevel, so the level already answers with the chosen type when
        // it takes over as Level::instance().
        level->type = type;
        level->LoadLevel();
        ASSERT_EQ(Level::instance(), level);
    }

    // The campaign slot as the battle leaves it on disk; fields set in memory are saved first so
    // the reloads made while soldiers are created keep them.
    static void SaveCampaign(int level, int difficulty, int points, bool finished) {
        CampaignData::level = level;
        CampaignData::difficulty = difficulty;
        CampaignData::upgradePoints = points;
        CampaignData::isCampaignFinished = finished;
        CampaignData::Save();
    }

    // More than 3 s of real time at 1/60 s a frame.
    void WaitForResult() { Frames(190); }

    // The HUD belongs to the running battle, so this and menu() may be used only while
    // Game::instance() is set, not after the battle scene has been left.
    Hud& hud() { return *game().hud.get(); }
    WinMenu& menu() { return *hud().winScreen->GetComponent<WinMenu>(); }
    // An empty reference counts as not shown, so a screen that went away with its scene needs no
    // separate check.
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
    // Reads the counter straight from the prefs, where an absent key counts as 0, so a test may
    // compare with exact numbers after the prefs were cleared.
    static int Daily(D type) { return Prefs::GetInt(DailyMissionConfig::ProcessKey(type), 0); }

    // The scenes asked of the loading overlay, in order.
    void CaptureOverlayLoads() {
        // The link only records the name, so the test can go on inspecting the battle after a
        // scene was asked for. The lambda holds this, so the link must not outlive the fixture;
        // ResetStores in the destructor clears it.
        Game::endLinks.loadLevelWithOverlay = [this](const std::string& scene, bool) { overlayLoads.push_back(scene); };
    }
    std::vector<std::string> overlayLoads;
};

// ---- the result ----

struct ResultCase {
    const char* name;
    std::vector<bool> calls;  // true Win, false Lose, in call order
    bool friendlyWins;
    // Each call adds a play and each Win a win, whoever was fixed as the winner. LoseThenWin
    // therefore gives 2 plays and 1 win although the enemy has won.
    int plays, wins;  // daily-mission counters of the campaign afterwards
};

// Googletest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os) { *os << c.name; }

class ResultOrderTest : public EndOfBattleTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(ResultOrderTest, TheFirstResultFixesTheWinnerAndItsScreenButEveryCallReports) {
    const ResultCase& c = GetParam();
    Battle();
    // The result screen waits on real time: it opens with the battle paused too.
    Time::SetTimeScale(0);
    for (bool win : c.calls) {
        if (win)
            game().Win();
        else
            game().Lose();
    }
    EXPECT_TRUE(game().hasEnded);
    EXPECT_EQ(game().winningTeam, c.friendlyWins ? &friendly() : &enemy());
    EXPECT_EQ(Daily(D::PLAY_CAMPAIGN), c.plays);
    EXPECT_EQ(Daily(D::WIN_CAMPAIGN), c.wins);
    // The counters follow every call, but the result line is tied to the first one, so repeated
    // calls must not write it again.
    EXPECT_EQ(log.Count("battle over:"), 1);

    Frames(170);  // 2.83 s
    EXPECT_FALSE(Shown(hud().winScreen));
    EXPECT_FALSE(Shown(hud().defeatScreen));
    // Together with the 170 frames before, this makes 360 frames or 6 s, far past the 3 s delay. A
    // second result that opened its own screen later would show up here as well.
    WaitForResult();
    EXPECT_EQ(Shown(hud().winScreen), c.friendlyWins);
    EXPECT_EQ(Shown(hud().defeatScreen), !c.friendlyWins);
}

// The lambda at the end turns each case's name into a part of the test's name, so names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Calls, ResultOrderTest,
                         testing::Values(ResultCase{"WinThenLose", {true, false}, true, 2, 1},
                                         ResultCase{"LoseThenWin", {false, true}, false, 2, 1},
                                         ResultCase{"WinTwice", {true, true}, true, 2, 2},
                                         ResultCase{"Lose", {false}, false, 1, 0}),
                         [](const testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

TEST_F(EndOfBattleTest, TheResultLineGivesTheOutcomeAndTheBattleLength) {
    Battle();
    Frames(120);
    // Read with no frame between it and Win, so both see the same clock and the text agrees to the
    // tenth of a second.
    float length = Time::timeSinceLevelLoad();
    game().Win();
    char expected[64];
    std::snprintf(expected, sizeof expected, "battle over: won after %.1f s", length);
    EXPECT_TRUE(log.Contains(expected, platform::LogLevel::Info)) << expected;
}

TEST_F(EndOfBattleTest, TheLevelReportsOnceWhenTheEnemyStatueDies) {
    Battle();
    // Nothing here calls Win: the level has to notice the dead statue while the frames run.
    // Counters of 1 after 30 frames show that it does not report again on every frame.
    enemy().unitStatue->health = 0;
    Frames(30);
    EXPECT_EQ(game().winningTeam, &friendly());
    EXPECT_EQ(Daily(D::WIN_CAMPAIGN), 1);
    EXPECT_EQ(Daily(D::PLAY_CAMPAIGN), 1);
}

TEST_F(EndOfBattleTest, TheLosingStatueFallsWithTheStatueDeathEffect) {
    Battle();
    Statue* statue = game().enemyStatue.get();
    ASSERT_NE(statue, nullptr);
    float y = statue->transform()->position().y;
    game().Win();
    platform::Transform* parent = statue->transform()->parent();
    ASSERT_NE(parent, nullptr);
    GameObject* effect = parent->gameObject();
    // The effect may hold the statue several levels down, so the search climbs parent by parent
    // until it meets a StatueDeath or runs out of parents, which leaves effect null.
    while (effect && !effect->GetComponent<StatueDeath>())
        effect = effect->transform()->parent() ? effect->transform()->parent()->gameObject() : nullptr;
    ASSERT_NE(effect, nullptr) << "the statue is not under a StatueDeath effect";
    EXPECT_EQ(parent, effect->GetComponent<StatueDeath>()->statueParent.get());
    EXPECT_FLOAT_EQ(effect->transform()->position().y, y);
    EXPECT_FLOAT_EQ(effect->transform()->position().z, y);  // its depth is its own y
    // The winner's statue stays where it was.
    EXPECT_EQ(game().friendlyStatue->transform()->parent(), nullptr);
}

TEST_F(EndOfBattleTest, NoStatueFallsAfterALostEndlessNight) {
    // Chosen before the battle is loaded, so the whole battle runs on the endless slot. The lost
    // night then leaves the friendly statue without a parent, where another loss would put it
    // under the effect.
    CampaignData::saveSlotIndex = CampaignData::ENDLESS_DEADS_SAVE_SLOT;
    Battle();
    game().Lose();
    EXPECT_EQ(game().friendlyStatue->transform()->parent(), nullptr);
    EXPECT_TRUE(log.Contains("No statue fall if in endless deads mode and has lost"));
}

TEST_F(EndOfBattleTest, EachGameTypeReportsItsWinOnEveryCall) {
    // Two wins must count twice: the id list keeps the duplicate and reads ",foe,foe,", and the
    // tower floor goes from 0 to 2. A world-boss battle adds no id but still counts for the daily
    // PvP win.
    struct Case {
        G type;
        bool worldBoss;
        std::string battleIds;  // after two wins
        int floors, survivals;
        D win;
    } cases[] = {
        {G::BATTLE, false, ",foe,foe,", 0, 0, D::WIN_PVP},
        {G::BATTLE, true, "", 0, 0, D::WIN_PVP},
        {G::SHADOW_TOWER, false, "", 2, 0, D::WIN_TOWER},
        {G::SURVIVAL, false, "", 0, 2, D::WIN_SURVIVAL},
    };
    Battle();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // One battle serves all the cases and only its level is replaced, so the counters are
        // cleared before each case; otherwise the expected 2 would also contain earlier wins.
        Prefs::DeleteAll();
        CfBattleData::ResetForTests();
        ShadowTowerConfig::ResetForTests();
        SurvivalConFig::ResetForTests();
        CfBattleData::enemyId = "foe";
        CfBattleData::battleWorldBoss = c.worldBoss;
        UseGameType(c.type);
        game().Win();
        game().Win();
        EXPECT_EQ(CfBattleData::battleIds, c.battleIds);
        EXPECT_EQ(ShadowTowerConfig::floor, c.floors);
        EXPECT_EQ(SurvivalConFig::survival, c.survivals);
        EXPECT_EQ(Daily(c.win), 2);
    }
}

// ---- the campaign win ----

TEST_F(EndOfBattleTest, ACampaignWinGrantsGemsAndStarsAdvancesAndSavesTheSlot) {
    Battle();
    Frames(120);
    game().Win();
    WaitForResult();
    // Read after the wait, when the open result screen has set the time scale to 0. The level's
    // clock has then all but stopped at the value the win stored, and the tolerance of 0.1 covers
    // the frames between.
    const float seconds = Time::timeSinceLevelLoad();

    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(hud().winScreen));
    EXPECT_FALSE(Shown(hud().startOfGameScroll));
    EXPECT_GT(game().gemReward, 0);
    // The purse was reset to nothing before the test, so it must hold exactly this battle's
    // reward.
    EXPECT_EQ(ShopData::gems, game().gemReward);
    EXPECT_EQ(LootBoxData::GetCurrentStars(), LootBoxData::STARS_FOR_CAMPAIGN);
    EXPECT_EQ(CampaignData::level, 2);
    EXPECT_EQ(CampaignData::upgradePoints, 2);
    EXPECT_NEAR(CampaignData::time, seconds, 0.1f);
    EXPECT_NEAR(CampaignData::totalTime, seconds, 0.1f);
    EXPECT_EQ(MissionsGM::GetLevelByMode(MISSION_TYPE::LEVEL_NORMAL_COMPLETE), 1);
    // The slot on disk holds the advanced level and the time.
    EXPECT_EQ(CampaignData::GetSaveSlotProgress(0), 2);
    // The slot gives back whole seconds, so the time in memory is cut the same way before the
    // comparison: 5.17 s is expected as 5.
    EXPECT_EQ(CampaignData::GetSaveSlotTime(0), static_cast<float>(static_cast<int>(CampaignData::time)));
    EXPECT_EQ(menu().timeText->text, Game::FormatTime(static_cast<int>(seconds)));
    // The gems are already in the purse while this label still reads 0, so the label cannot be
    // used to tell what was granted.
    EXPECT_EQ(menu().gemsText->text, "0");
    // The level's win message is a term of the text table, shown in the current language.
    EXPECT_EQ(menu().winMessageText->text, platform::Localization::Translate(Level::instance()->winMessage));
    // Without this, a term that came back from Translate unchanged would pass the check above.
    EXPECT_NE(menu().winMessageText->text, Level::instance()->winMessage);
    EXPECT_TRUE(menu().titleText->gameObject()->activeSelf());
}

TEST_F(EndOfBattleTest, TheWinAdvancesFromTheLevelBeingPlayedEvenAfterTheSoldiersReloadTheSlot) {
    Battle();
    ASSERT_EQ(CampaignData::GetSaveSlotProgress(0), 1);
    // A level picked for this battle, not saved; every soldier created reloads the slot.
    CampaignData::level = 7;
    // The slot on disk still says level 1. If either this read or the new soldier let that value
    // replace the 7 in memory, the win would advance to 2 instead of 8.
    CampaignData::GetUpgradeLevel(CampaignData::U_MINER_BAG);
    friendly().BuildUnit(UnitTypes::MINER, true, false, -1);
    EXPECT_EQ(CampaignData::level, 7);
    game().Win();
    WaitForResult();
    EXPECT_EQ(CampaignData::level, 8);
    EXPECT_EQ(CampaignData::GetSaveSlotProgress(0), 8);
}

TEST_F(EndOfBattleTest, AWonCampaignBattlesGemsSurviveARestart) {
    Battle();
    game().Win();
    WaitForResult();
    // The size of the reward does not matter here, but it has to be above 0, or the comparison
    // after reopening would hold with nothing saved.
    const int gems = ShopData::gems;
    ASSERT_GT(gems, 0);

    ReopenPrefsAndWallet();
    EXPECT_EQ(ShopData::gems, gems);
}

TEST_F(EndOfBattleTest, WinningTheLastLevelCompletesTheCampaignByDifficulty) {
    using A = AchievementsData::AchievementType;
    struct Case {
        int difficulty;
        // Of the three cases, only the one that starts from 22 points and so ends on 24 is
        // expected to earn the achievement for using no upgrades.
        int pointsBefore;  // two more come with the win
        const char* achievement;
        bool noUpgrades;
    } cases[] = {
        {0, 22, "FINISH_NORMAL", true},
        {1, 10, "FINISH_HARD", false},
        {2, 40, "FINISH_INSANE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.achievement);
        // Each difficulty starts afresh, because stars add up and an achievement or finished flag
        // left by one case would satisfy or upset the checks of the next. The log is cleared too,
        // as it is searched for the closing scene.
        ResetStores();
        Prefs::DeleteAll();
        CampaignData::ResetForTests();
        log.Clear();
        Battle();
        SaveCampaign(CampaignData::maxLevel, c.difficulty, c.pointsBefore, false);
        game().Win();
        WaitForResult();
        EXPECT_TRUE(CampaignData::isCampaignFinished);
        EXPECT_EQ(CampaignData::level, CampaignData::maxLevel);
        EXPECT_TRUE(AchievementsData::IsUnlocked(c.achievement));
        EXPECT_EQ(AchievementsData::IsUnlocked(AchievementsData::Name(A::DONT_NEED_NO_UPGRADES)), c.noUpgrades);
        EXPECT_EQ(LootBoxData::GetCurrentStars(), LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN);
        // The battle may already be gone by now, and hud() needs one, so the win screen is looked
        // at only while the battle exists.
        if (Game::instance()) {
            EXPECT_FALSE(Shown(hud().winScreen));
        }
        EXPECT_TRUE(CampaignData::GetSaveSlotIsFinished(0));
        // The battle leaves for the closing scene.
        EXPECT_TRUE(log.Contains("'EndOfGame'"));
        Frames(2);
        EXPECT_EQ(Game::instance(), nullptr);
    }
}

TEST_F(EndOfBattleTest, TheClosingSceneGoesThroughTheOverlayWithoutItsImage) {
    Battle();
    SaveCampaign(CampaignData::maxLevel, 0, 0, false);
    std::vector<std::pair<std::string, bool>> loads;
    // CaptureOverlayLoads drops the second argument, which is the one that matters here, so this
    // test records the pair itself.
    Game::endLinks.loadLevelWithOverlay = [&](const std::string& s, bool image) { loads.emplace_back(s, image); };
    game().Win();
    WaitForResult();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].first, "EndOfGame");
    EXPECT_FALSE(loads[0].second);
}

TEST_F(EndOfBattleTest, ReplayingALevelOfAFinishedCampaignGivesStarsButNoProgress) {
    Battle();
    // Both times are set before SaveCampaign, so the slot on disk holds them as well and a reload
    // during the battle cannot bring back older ones.
    CampaignData::time = 100;
    CampaignData::totalTime = 150;
    SaveCampaign(CampaignData::maxLevel, 0, 0, true);
    Frames(60);
    game().Win();
    WaitForResult();
    EXPECT_TRUE(Shown(hud().winScreen));
    EXPECT_EQ(LootBoxData::GetCurrentStars(), LootBoxData::STARS_FOR_CAMPAIGN);
    EXPECT_EQ(CampaignData::time, 100.0f);
    EXPECT_EQ(CampaignData::totalTime, 150.0f);
    EXPECT_EQ(MissionsGM::GetLevelByMode(MISSION_TYPE::LEVEL_NORMAL_COMPLETE), 0);
    EXPECT_EQ(CampaignData::level, CampaignData::maxLevel);
    EXPECT_GT(ShopData::gems, 0);
}

TEST_F(EndOfBattleTest, ContinuingShowsTheUnlockedKindOrGoesToTheNextLevel) {
    using U = UnitUnlocked::UnitType;
    struct Case {
        // The win raises the level before the unlock is chosen, so the choice for a won level 3 is
        // made while CampaignData::level is already 4.
        int wonLevel;
        std::vector<U> queued;
    } cases[] = {
        {1, {U::ARCHER, U::CASTLE_ARCHER}}, {3, {U::ZEDUVUDURI}}, {4, {U::VEZUZIDA}}, {5, {}},
        {6, {U::VORAKEL}},                  {8, {}},              {9, {U::GIANT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wonLevel);
        UnitUnlocked::ResetForTests();
        // A case without an unlock leaves this at the next level, such as Level6 after winning 5,
        // so it is put back before another battle.
        Game::levelToLoad = "Level1";
        log.Clear();
        Battle();
        // The battle itself is always fought on Level1; only the level number in the campaign slot
        // decides what the win unlocks.
        SaveCampaign(c.wonLevel, 0, 0, false);
        game().Win();
        WaitForResult();
        ASSERT_EQ(CampaignData::level, c.wonLevel + 1);
        game().ShowUnlockOrQuit();
        // This shows that each kind was logged but not in which order; the order is checked
        // through the panel and the queue below.
        for (U kind : c.queued) EXPECT_TRUE(log.Contains(std::string("Unlock unit: ") + UnitUnlocked::Name(kind)));
        if (!c.queued.empty()) {
            EXPECT_TRUE(Shown(hud().unitUnlockedMenu));
            EXPECT_FALSE(Shown(hud().winScreen));
            EXPECT_EQ(Game::levelToLoad, "Level1");
            // The panel presents the first kind and keeps the rest queued.
            auto* panel = hud().unitUnlockedMenu->GetComponent<UnitUnlocked>();
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->StuffOf(c.queued.front())[0]->activeSelf());
            // Showing a kind takes it off the queue. After level 1 the archer is on the panel and
            // only the castle archer is left.
            EXPECT_EQ(UnitUnlocked::unitsToUnlock, std::vector<U>(c.queued.begin() + 1, c.queued.end()));
        } else {
            EXPECT_FALSE(log.Contains("Show unlock:"));
            // The campaign goes on through its map, loaded directly, without the overlay; the
            // map's play button starts the next level.
            EXPECT_EQ(Game::levelToLoad, "Level" + std::to_string(c.wonLevel + 1));
            Frames(2);
            EXPECT_TRUE(log.Contains("loading 'Map'"));
            EXPECT_EQ(Game::instance(), nullptr);
        }
    }
}

TEST_F(EndOfBattleTest, TheUnlockPanelShowsEachQueuedKindThenLeavesTheBattle) {
    using U = UnitUnlocked::UnitType;
    Battle();
    game().Win();
    WaitForResult();  // level 1 won: the archers come
    CaptureOverlayLoads();
    game().ShowUnlockOrQuit();
    auto* panel = hud().unitUnlockedMenu->GetComponent<UnitUnlocked>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->StuffOf(U::ARCHER)[0]->activeSelf());
    EXPECT_FALSE(panel->StuffOf(U::CASTLE_ARCHER)[0]->activeSelf());

    // Close leaves the battle only when the queue is empty. The first call takes the castle archer
    // off the queue and shows it in the same panel, so levelToLoad must not change yet.
    panel->Close();
    EXPECT_TRUE(Shown(hud().unitUnlockedMenu));
    EXPECT_FALSE(panel->StuffOf(U::ARCHER)[0]->activeSelf());
    EXPECT_TRUE(panel->StuffOf(U::CASTLE_ARCHER)[0]->activeSelf());
    EXPECT_TRUE(UnitUnlocked::unitsToUnlock.empty());
    EXPECT_EQ(Game::levelToLoad, "Level1");

    panel->Close();  // nothing left: on to the next level
    EXPECT_EQ(Game::levelToLoad, "Level2");
    EXPECT_TRUE(overlayLoads.empty());
}

TEST_F(EndOfBattleTest, TheResultScreensButtonsTakeTheWaysOut) {
    Battle();
    game().Win();
    WaitForResult();
    // Pressed by its path instead of calling ShowUnlockOrQuit, so the button's connection to the
    // battle is tested too.
    ASSERT_TRUE(platform::UI::Click("Hud/WinScreen/Panel/ContinueButton"));
    ASSERT_TRUE(Shown(hud().unitUnlockedMenu));
    ASSERT_TRUE(platform::UI::Click("Hud/UnitUnlockedMenu/Panel/ContinueButton"));  // the castle archers
    EXPECT_EQ(Game::levelToLoad, "Level1");
    ASSERT_TRUE(platform::UI::Click("Hud/UnitUnlockedMenu/Panel/ContinueButton"));
    EXPECT_EQ(Game::levelToLoad, "Level2");

    // The map comes next; then the next battle (on the one level this build ships), lost.
    Frames(2);
    EXPECT_TRUE(log.Contains("loading 'Map'"));
    Game::levelToLoad = "Level1";
    engine().scenes().LoadScene("Game");
    Frames(2);
    ASSERT_NE(Game::instance(), nullptr);
    ASSERT_TRUE(game().friendlyTeam);
    StartBattle();
    game().Lose();
    WaitForResult();
    // Emptied so that the line found below can come only from the restart button and not from an
    // earlier way out.
    log.Clear();
    ASSERT_TRUE(platform::UI::Click("Hud/DefeatScreen/Panel/RestartButton"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(log.Contains("leaving the battle for 'Game'"));
}

TEST_F(EndOfBattleTest, TheUnlockPanelWithAnEmptyQueueHidesItself) {
    Battle();
    // Activating the panel runs its check at once. With nothing queued it has switched itself off
    // again by the time SetActive returns, so no frame is needed before the next line.
    hud().unitUnlockedMenu->SetActive(true);
    EXPECT_FALSE(Shown(hud().unitUnlockedMenu));
    EXPECT_TRUE(log.Contains("Nothing to unlock so disable"));
}

TEST_F(EndOfBattleTest, AnEndlessNightWinCountsTheKillsAndKeepsThePointsWithinTheCap) {
    Battle();
    // The points start just below the cap, so the night's gain has to stop exactly at
    // MAX_UPGRADE_POINTS. The level of 5 is saved to show later that a night does not advance it.
    SaveCampaign(5, 0, 98, false);
    UseGameType(G::ENDLESS_DEADS);
    // 30 killed in all less the 12 from before leaves 18 for this night, the two numbers the win
    // message must give.
    EndlessDeadsData::Deads()._zombiesKilled(30);
    EndlessDeadsData::Deads().SetZombiesKilledBefore(12);
    game().Win();
    WaitForResult();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(hud().winScreen));
    EXPECT_EQ(CampaignData::upgradePoints, CampaignData::MAX_UPGRADE_POINTS);
    EXPECT_EQ(LootBoxData::GetCurrentStars(), LootBoxData::STARS_FOR_ENDLESS_DEADS);
    // The terms through the text table, in the first language.
    EXPECT_EQ(menu().winMessageText->text, "18 undead slain this night\n30 undead slain in all");
    EXPECT_TRUE(menu().endlessBackground->activeSelf());
    // A night has its own background and gems label; the usual gems, time and title labels are
    // hidden so that the two layouts do not overlap.
    EXPECT_TRUE(menu().gemsEndlessText->gameObject()->activeSelf());
    EXPECT_FALSE(menu().gemsText->gameObject()->activeSelf());
    EXPECT_FALSE(menu().timeText->gameObject()->activeSelf());
    EXPECT_FALSE(menu().titleText->gameObject()->activeSelf());
    EXPECT_EQ(CampaignData::level, 5);  // a night is no campaign level
}

TEST_F(EndOfBattleTest, ATournamentWinShowsTheOpponentAndItsStars) {
    struct Case {
        bool wonTournament;
        int stars;
    } cases[] = {{false, LootBoxData::STARS_FOR_TOURNAMNET}, {true, LootBoxData::STARS_FOR_WINNING_TOURNAMNET}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wonTournament);
        LootBoxData::ResetForTests();
        Prefs::DeleteAll();
        Battle();
        UseGameType(G::TOURNAMENT);
        Personality* rival = GameObject::Create("Opponent")->AddComponent<Personality>();
        rival->type = Personality::Type::GRANDMA;
        // With a single line to choose from, the text expected on the win screen is certain. The
        // rival has lost here, so it speaks from aiLost.
        rival->aiLost = {"You got lucky."};
        Level::instance()->personality = platform::Ref<Personality>(rival);
        TournamentData::hasStarted = true;
        // The tier counts down with each round won. From 3 it goes to 2 and the run continues;
        // from 1 it goes to 0, which wins the tournament and earns the larger number of stars.
        TournamentData::tier = c.wonTournament ? 1 : 3;
        GameObject* profiles = menu().tournamentModeProfiles.get();
        // Profiles are picked by object name: this one matches the rival's type GRANDMA and must
        // stay visible, while the other child must be hidden.
        GameObject* zarkon = GameObject::Create("GRANDMA");
        zarkon->transform()->SetParent(profiles->transform(), false);
        GameObject* other = GameObject::Create("Mirela");
        other->transform()->SetParent(profiles->transform(), false);
        game().Win();
        WaitForResult();
        EXPECT_EQ(TournamentData::tier, c.wonTournament ? 0 : 2);  // one round on
        EXPECT_EQ(LootBoxData::GetCurrentStars(), c.stars);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Shown(hud().winScreen));
        EXPECT_TRUE(profiles->activeSelf());
        EXPECT_TRUE(zarkon->activeSelf());
        EXPECT_FALSE(other->activeSelf());
        EXPECT_FALSE(menu().titleText->gameObject()->activeSelf());
        EXPECT_EQ(menu().winMessageText->text, "You got lucky.");
        EXPECT_GT(ShopData::gems, 0);
        Game::endLinks = {};
    }
}

TEST_F(EndOfBattleTest, ALostTournamentRoundEndsTheRunAndLeavesForTheLadder) {
    Battle();
    UseGameType(G::TOURNAMENT);
    CaptureOverlayLoads();
    Personality* rival = GameObject::Create("Opponent")->AddComponent<Personality>();
    rival->aiWon = {"Too easy."};
    Level::instance()->personality = platform::Ref<Personality>(rival);
    TournamentData::hasStarted = true;
    TournamentData::tier = 3;
    game().Lose();
    // The second call must not make the rival speak again or close the run twice, hence one line
    // said and one finish in the log.
    game().Lose();
    EXPECT_EQ(rival->linesSaid, 1);
    EXPECT_EQ(rival->lastSaying, "Too easy.");
    WaitForResult();
    EXPECT_EQ(overlayLoads, std::vector<std::string>{"Tournament"});
    EXPECT_FALSE(Shown(hud().defeatScreen));
    // The run ends once: the wait starts and the loss screen is due.
    EXPECT_EQ(log.Count("Finish Tournament"), 1);
    EXPECT_FALSE(TournamentData::hasStarted);
    EXPECT_TRUE(TournamentData::shouldShowWinLoss);
}

// ---- the ways out ----

TEST_F(EndOfBattleTest, QuitChoosesTheNextSceneByGameTypeAndResult) {
    struct Case {
        G type;
        bool won;
        const char* scene;
        int finishes;  // tournament or endless run ends
    } cases[] = {
        {G::ENDLESS_DEADS, true, "Armory", 0},  {G::ENDLESS_DEADS, false, "EndOfDeads", 1},
        {G::TOURNAMENT, true, "Tournament", 0}, {G::TOURNAMENT, false, "Tournament", 1},
        {G::BATTLE, true, "Battle", 0},         {G::SHADOW_TOWER, false, "Battle", 0},
        {G::SURVIVAL, true, "PlayMenu", 0},     {G::SAND_BOX, false, "PlayMenu", 0},
        {G::CAMPAIGN, false, "MainMenu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        overlayLoads.clear();
        int finishes = 0;
        Battle();
        CaptureOverlayLoads();
        // An endless run in progress; a lost night closes it.
        platform::Prefs::SetInt("endlessDeads_currentDay", 2);
        // An ended tournament is seen in the log and an ended endless run by its day key being
        // gone. The log may hold finishes from earlier cases, so only the increase since this
        // point is counted.
        const int finishedBefore = log.Count("Finish Tournament");
        UseGameType(c.type);
        // The winner is set directly, so Quit is tested without the delay, rewards and reports
        // that Win and Lose bring with them.
        game().winningTeam = c.won ? &friendly() : &enemy();
        // Starts from 1, so the 0 found afterwards must come from Quit.
        Time::SetTimeScale(1);
        game().Quit();
        if (!platform::Prefs::HasKey("endlessDeads_currentDay")) ++finishes;
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(overlayLoads, std::vector<std::string>{c.scene});
        EXPECT_EQ(finishes + log.Count("Finish Tournament") - finishedBefore, c.finishes);
        Game::endLinks = {};
    }
}

TEST_F(EndOfBattleTest, RestartReloadsByGameTypeAndOnlySetsTheTimeScaleInAnEndlessNight) {
    struct Case {
        G type;
        const char* scene;  // loaded directly; null for none
    } cases[] = {
        {G::CAMPAIGN, "Game"},
        {G::BATTLE, "PvP"},
        {G::SHADOW_TOWER, "ShadowTower"},
        {G::ENDLESS_DEADS, nullptr},
        {G::ENDLESS_SPARTAS, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Battle();
        CaptureOverlayLoads();
        UseGameType(c.type);
        // Starts from 0, so the 1 found afterwards must come from the restart. For the two endless
        // types that is the only effect expected, and no scene is left.
        Time::SetTimeScale(0);
        log.Clear();
        game().EndGameRestart();
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(overlayLoads.empty());
        if (c.scene)
            EXPECT_TRUE(log.Contains(std::string("'") + c.scene + "'"));
        else
            EXPECT_FALSE(log.Contains("leaving the battle"));
        Frames(1);
        Game::endLinks = {};
    }
}

TEST_F(EndOfBattleTest, AnUnknownSceneIsLoggedAndTheBattleStays) {
    // A restart into a mode's scene that has no builder in this build.
    engine().scenes().Unregister("PvP");
    Battle();
    UseGameType(G::BATTLE);
    // Kept so that the last check can tell that the same battle is still running and not another
    // one loaded in its place.
    Game* game = Game::instance();
    game->EndGameRestart();
    Frames(3);
    EXPECT_EQ(Game::instance(), game);
    EXPECT_TRUE(log.Contains("scene 'PvP' does not exist", platform::LogLevel::Error));
}

TEST_F(EndOfBattleTest, SaveAndQuitOfAnEndlessNightOnlyInItsFirstThirtySeconds) {
    struct Case {
        // The limit itself is already too late: 29.9 s may leave, 30.0 s may not.
        double seconds;
        bool leaves;
    } cases[] = {{29.9, true}, {30.0, false}, {45.0, false}};
    Battle();
    GameObject* notice = GameObject::Create("CanNotSaveAndQuit");
    notice->SetActive(false);
    game().endlessDeadsCanNotSaveAndQuit = Ref<GameObject>(notice);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        overlayLoads.clear();
        notice->SetActive(false);
        CaptureOverlayLoads();
        // Moves the clock instead of running up to 45 s of frames. It is set relative to the load
        // time, because the battle's age is the difference of the two, and no frame runs before
        // the call, so 30.0 is met exactly.
        engine().time().time = engine().time().sceneLoadTime + c.seconds;
        game().SaveAndQuitForEndlessDeads();
        EXPECT_EQ(overlayLoads.size(), c.leaves ? 1u : 0u);
        if (c.leaves) {
            EXPECT_EQ(overlayLoads[0], "EndlessDeadsPlay");
        }
        EXPECT_EQ(notice->activeSelf(), !c.leaves);
    }
}

TEST_F(EndOfBattleTest, TheArmyBattleWinScreenKeepsTheTimeScaleAndShowsTheBonusGold) {
    Battle();
    UseGameType(G::SHADOW_TOWER);
    int shown = 0;
    WinMenu::links.showData = [&](GameObject*) { ++shown; };
    game().Win();
    WaitForResult();
    // A campaign win stops the clock at this point; an army battle's win leaves it running.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shown(hud().winScreen));
    EXPECT_FALSE(menu().tournamentModeProfiles->activeSelf());
    EXPECT_EQ(menu().goldText->text, "0");
    EXPECT_EQ(shown, 1);
    // The panel settles at 0.89 within half a second, on real time.
    Frames(40);
    // 40 frames are 0.67 s, enough for the half second the panel takes to settle.
    EXPECT_NEAR(hud().winScreen->transform()->localScale().x, 0.89f, 1e-4f);
}

TEST_F(EndOfBattleTest, TheSurvivalWinMessageNamesTheLevelPassed) {
    Battle();
    UseGameType(G::SURVIVAL);
    game().Win();  // passes survival level 1
    WaitForResult();
    // The win raises the survival counter from 0 to 1 before the screen opens, so the message
    // gives the level just passed and not the next one.
    EXPECT_EQ(menu().winMessageText->text, "Well done! You passed survival model at level 1");
}

TEST_F(EndOfBattleTest, TheArmyBattleDefeatScreenSettlesAlthoughTheBattleIsPaused) {
    Battle();
    UseGameType(G::BATTLE);
    game().Lose();
    WaitForResult();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    ASSERT_TRUE(Shown(hud().defeatScreen));
    Frames(40);
    // The time scale is 0 on this screen, unlike on the army battle's win screen, so a movement on
    // game time would never arrive at 0.89.
    EXPECT_NEAR(hud().defeatScreen->transform()->localScale().x, 0.89f, 1e-4f);
}

TEST_F(EndOfBattleTest, ACampaignDefeatAddsTheBattleToTheTotalTimeOnly) {
    Battle();
    Frames(120);
    game().Lose();
    WaitForResult();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(hud().defeatScreen));
    // The lost battle's seconds go into the total. The time beside it stays at 0, because only a
    // win adds to that one.
    EXPECT_NEAR(CampaignData::totalTime, Time::timeSinceLevelLoad(), 0.1f);
    EXPECT_EQ(CampaignData::time, 0.0f);
    EXPECT_EQ(CampaignData::level, 1);
    EXPECT_EQ(ShopData::gems, 0);
}

}  // namespace
