// The end of a battle and the ways out of its scene: the result (Win, Lose), the falling statue,
// the result screens by game type with their rewards and progress, and the buttons that leave
// or restart the battle.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ads/AdsConfig.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "battle/AssetCache.h"
#include "battle/BattleEffects.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Level.h"
#include "battle/SceneNames.h"
#include "battle/ShowForcedAd.h"
#include "battle/Team.h"
#include "battle/tournament/Personality.h"
#include "battle/tournament/TournamentData.h"
#include "economy/AchievementsData.h"
#include "economy/DailyMissionConfig.h"
#include "economy/LootBoxData.h"
#include "economy/MissionsGM.h"
#include "economy/ShopData.h"
#include "battle/UnitUnlocked.h"
#include "battle/WinMenu.h"
#include "modes/classic/CampaignData.h"
#include "modes/classic/LevelConfig.h"
#include "modes/online/BattleConfig.h"
#include "services/CfBattleData.h"
#include "services/ShadowTowerConfig.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Text.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "battle/Statue.h"

using platform::GameObject;
using platform::Log;
using platform::Time;
using GT = Level::GAME_TYPE;

namespace {

constexpr const char* kLog = "battle";
// The endless night can be saved and left only this early in the night (game seconds).
constexpr float kEndlessSaveAndQuitWindow = 30.0f;
// The campaign map's scene.
const std::string kCampaignMapScene = "Map";

GT GameType() {
    Level* level = Level::instance();
    return level ? level->GetGameType() : GT::CAMPAIGN;
}

int WholeSecondsSinceLoad() { return static_cast<int>(Time::timeSinceLevelLoad()); }

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

template <typename C>
void SetShown(const platform::ObjectLink<C>& link, bool shown) {
    SetShown(link.TargetObject(), shown);
}

void SetText(const platform::ObjectLink<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) t->text = text;
}

std::string Translate(const std::string& term) {
    return platform::Localization::Translate(term);
}

std::string LevelWinMessage() {
    Level* level = Level::instance();
    return level ? Translate(level->winMessage) : std::string();
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A scene load without the loading overlay.
void LoadDirectly(const std::string& scene) {
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return;
    Log::Info(kLog, "leaving the battle for '%s'", scene.c_str());
    // An unknown scene is logged by the scene manager and the battle stays.
    engine->scenes().LoadScene(scene);
}

// A scene load through the loading overlay (at least 0.25 s of real time).
void LoadThroughOverlay(const std::string& scene, bool showImage = true) {
    if (Game::endLinks.loadLevelWithOverlay)
        Game::endLinks.loadLevelWithOverlay(scene, showImage);
    else
        LoadDirectly(scene);
}

// The tournament battle's opponent, or null.
Personality* Opponent() {
    Level* level = Level::instance();
    return level ? level->personality.get() : nullptr;
}

// The win screen shows the beaten opponent's portrait: of the children named after the
// opponents' types only its own is shown (made from its portrait template the first time).
void ShowOpponentPortrait(WinMenu* menu, Personality* rival) {
    GameObject* profiles = menu->tournamentModeProfiles.get();
    if (!profiles) return;
    const std::string wanted = rival ? Lower(Personality::PortraitName(rival->type)) : std::string();
    bool found = false;
    for (platform::Transform* child : profiles->transform()->children()) {
        const bool shown = !wanted.empty() && Lower(child->gameObject()->name) == wanted;
        found = found || shown;
        child->gameObject()->SetActive(shown);
    }
    if (found || !rival) return;
    const std::string name = Personality::PortraitName(rival->type);
    if (const platform::Template* t = platform::Resources::Load("Tournament/Profiles/" + name))
        if (GameObject* portrait = platform::Resources::Instantiate(t, profiles->transform())) portrait->name = name;
}

void ShowInterstitial() {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowInterstitial();
}

// After a won battle, in place of its interstitial: the forced-advert offer, when this battle's
// start found a forced advert due and the forced-offer rule holds (a rewarded video is ready and
// enough interstitials found none ready). True when it opened.
bool OfferForcedAdvert() {
    const bool due = ShowForcedAd::TakeDecision();
    if (!due || !Game::endLinks.openForceShowAds || !AdsConfig::IsForceShowAds()) return false;
    Log::Info(kLog, "forced-advert offer");
    Game::endLinks.openForceShowAds();
    return true;
}

}  // namespace

// ---- the result ----

platform::Routine Game::ResultAfterDelay(bool won) {
    co_await platform::WaitForSecondsRealtime(Game::RESULT_DELAY);
    if (won)
        DelayedWin();
    else
        DelayedLose();
}

platform::Routine Game::ContinueAfterDelay() {
    co_await platform::WaitForSecondsRealtime(1.0f);
    Quit();
}

void Game::Win() {
    if (!hasEnded) {
        StartCoroutine(ResultAfterDelay(true));
        winningTeam = friendlyTeam.get();
        StatueFall();
        hasEnded = true;
        // The intro holds the time scale at 0, so the scene's game time is the battle's length.
        Log::Info(kLog, "battle over: won after %.1f s", Time::timeSinceLevelLoad());
    }
    BackendGM* backend = BackendGM::instance();
    switch (GameType()) {
        case GT::BATTLE:
            if (CfBattleData::battleWorldBoss) {
                if (backend) backend->WinWorldBoss();
            } else {
                CfBattleData::SetBattleData(CfBattleData::enemyId);
                if (backend) backend->Win();
            }
            break;
        case GT::SHADOW_TOWER: ShadowTowerConfig::PassFloor(); break;
        case GT::SURVIVAL: SurvivalConFig::PassSurvival(); break;
        default: break;
    }
    DailyMissionConfig::CheckPlayMode(true);
}

void Game::EndWithoutStatueFall() {
    if (hasEnded) return;
    winningTeam = friendlyTeam.get();
    hasEnded = true;
    Log::Info(kLog, "battle over: won after %.1f s", Time::timeSinceLevelLoad());
    DailyMissionConfig::CheckPlayMode(true);
    DelayedWin();
}

void Game::Lose() {
    AnalyticsController::LogLoseLevel(levelToLoad);
    if (!hasEnded) {
        StartCoroutine(ResultAfterDelay(false));
        winningTeam = enemyTeam.get();
        StatueFall();
        hasEnded = true;
        Log::Info(kLog, "battle over: lost after %.1f s", Time::timeSinceLevelLoad());
        if (GameType() == GT::TOURNAMENT)
            if (Personality* opponent = Opponent()) opponent->Say(opponent->aiWon);
    }
    if (GameType() == GT::BATTLE)
        if (BackendGM* backend = BackendGM::instance()) backend->Lose();
    DailyMissionConfig::CheckPlayMode(false);
}

void Game::StatueFall() {
    if (winningTeam && winningTeam == enemyTeam.get() && EndlessMode::Current()) {
        Log::Info(kLog, "No statue fall if in endless deads mode and has lost");
        return;
    }
    Team* loser = winningTeam ? winningTeam->enemyTeam : nullptr;
    Statue* statue = loser ? loser->statue.get() : nullptr;
    if (!statue) return;
    GameObject* effect = AssetCache::GetEffect("StatueDeath");
    if (!effect) return;  // the cache has logged the missing pool
    platform::Vector3 at = statue->transform()->position();
    if (auto* box = statue->GetComponent<platform::BoxCollider2D>()) at.x = box->bounds().center.x;
    effect->transform()->SetPosition(at);
    SetRenderLayer(effect, at.y);
    auto* death = effect->GetComponent<StatueDeath>();
    platform::Transform* parent = death && death->statueParent ? death->statueParent.get() : effect->transform();
    statue->transform()->SetParent(parent, true);
}

void Game::UpdateLevelFinishedEvents() {
    switch (CampaignData::difficulty) {
        case 0: MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_NORMAL_COMPLETE, CampaignData::level); break;
        case 1: MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_HARD_COMPLETE, CampaignData::level); break;
        case 2: MissionsGM::SetLevelByMode(MISSION_TYPE::LEVEL_INSANE_COMPLETE, CampaignData::level); break;
        default: break;
    }
    AnalyticsController::LogFinishLevel(std::to_string(CampaignData::level));
}

// ---- the result screens ----

namespace {

WinMenu* Menu(Game& game) {
    Hud* hud = game.hud.get();
    GameObject* screen = hud ? hud->winScreen.get() : nullptr;
    return screen ? screen->GetComponent<WinMenu>() : nullptr;
}

GameObject* WinScreen(Game& game) { return game.hud ? game.hud->winScreen.get() : nullptr; }

// Every child of the HUD is hidden.
void HideHud(Game& game) {
    Hud* hud = game.hud.get();
    if (!hud) return;
    for (platform::Transform* child : hud->transform()->children()) child->gameObject()->SetActive(false);
}

// The gems of a won classic battle, granted while the win screen is up (their effect flies
// over it), then the screen is hidden again until its branch shows it.
void GemGrant(Game& game) {
    SetShown(WinScreen(game), true);
    game.gemReward = ShopData::GenerateGems(static_cast<int>(Time::time()), CampaignData::difficulty);
    CampaignData::Save();
    SetShown(WinScreen(game), false);
}

void TimeAndGemsText(WinMenu* menu) {
    if (!menu) return;
    SetText(menu->timeText, Game::FormatTime(WholeSecondsSinceLoad()));
    SetText(menu->gemsText, "0");
}

void Fade() {
    GameObject* fade = GameObject::FindWithTag("Fade");
    if (fade && Game::endLinks.fadeOut) Game::endLinks.fadeOut(fade);
}

void BonusGold(Game& game, WinMenu* menu) {
    if (menu) SetShown(menu->tournamentModeProfiles, false);
    SetShown(WinScreen(game), true);
    CoreUser* user = CoreUser::ins.get();
    if (menu) SetText(menu->goldText, std::to_string(user ? user->GetBonusGoldVictory() : 0));
}

// The result panels of the army battles and the sandbox settle in with a bounce. The tween runs
// on real time so a panel shown at time scale 0 does not stand still.
void ScaleIn(GameObject* screen) {
    if (!screen) return;
    platform::DOScale(screen->transform(), platform::Vector3(0.89f, 0.89f, 1.0f), 0.5f)
        .SetEase(platform::EaseType::OutBounce)
        .SetUpdate(true);
}

}  // namespace

void Game::DelayedWin() {
    const GT type = GameType();
    if (!OfferForcedAdvert() && AdsConfig::IsShowAds(type == GT::CAMPAIGN, levelToLoad)) ShowInterstitial();
    AnalyticsController::LogWinLevel(levelToLoad);
    WinMenu* menu = Menu(*this);
    if (hud) SetShown(hud->personalityMessage.get(), false);
    if (menu) {
        SetShown(menu->endlessBackground, false);
        SetShown(menu->gemsEndlessText, false);
    }
    switch (type) {
        case GT::CAMPAIGN: {
            if (menu) {
                SetShown(menu->titleText, true);
                SetShown(menu->tournamentModeProfiles, false);
            }
            const bool finished = CampaignData::isCampaignFinished;
            if (!finished) UpdateLevelFinishedEvents();
            const bool next = CampaignData::NextLevel();
            if (!finished) {
                float seconds = Time::timeSinceLevelLoad();
                CampaignData::time += seconds;
                CampaignData::totalTime += seconds;
            }
            playTimeCounted = true;
            Time::SetTimeScale(0);
            HideHud(*this);
            GemGrant(*this);
            if (next || finished) {
                SetShown(WinScreen(*this), true);
                LootBoxData::AwardStars(LootBoxData::STARS_FOR_CAMPAIGN);
                TimeAndGemsText(menu);
                if (menu) SetText(menu->winMessageText, LevelWinMessage());
                Fade();
            } else {
                // The campaign has just been completed.
                using A = AchievementsData::AchievementType;
                switch (CampaignData::difficulty) {
                    case 0: AchievementsData::Unlock(A::FINISH_NORMAL); break;
                    case 1: AchievementsData::Unlock(A::FINISH_HARD); break;
                    case 2: AchievementsData::Unlock(A::FINISH_INSANE); break;
                    default: break;
                }
                LootBoxData::AwardStars(LootBoxData::STARS_FOR_COMPLETING_CAMPAIGN);
                if (CampaignData::upgradePoints == 24) AchievementsData::Unlock(A::DONT_NEED_NO_UPGRADES);
                CampaignData::Save();
                LoadThroughOverlay("EndOfGame", false);
            }
            // The best time goes into the store before the save, so one flush writes both.
            LevelConfig::SavePlayTime(levelToLoad, WholeSecondsSinceLoad());
            CampaignData::Save();
            break;
        }
        case GT::TOURNAMENT: {
            Log::Info(kLog, "Won a tournament level");
            Personality* rival = Opponent();
            if (menu) ShowOpponentPortrait(menu, rival);
            TournamentData::ProgressToNextRound();
            const bool wonTournament = TournamentData::HasWonTournament();
            LootBoxData::AwardStars(wonTournament ? LootBoxData::STARS_FOR_WINNING_TOURNAMNET
                                                  : LootBoxData::STARS_FOR_TOURNAMNET);
            HideHud(*this);
            Time::SetTimeScale(0);
            GemGrant(*this);
            SetShown(WinScreen(*this), true);
            if (menu) {
                SetShown(menu->titleText, false);
                SetShown(menu->tournamentModeProfiles, true);
            }
            TimeAndGemsText(menu);
            if (rival && menu) {
                const std::vector<std::string>& lines = rival->aiLost;
                if (!lines.empty())
                    SetText(menu->winMessageText,
                            lines[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(lines.size())))]);
            }
            Fade();
            break;
        }
        case GT::ENDLESS_DEADS: {
            Log::Info(kLog, "Won an endless deads day");
            LootBoxData::AwardStars(LootBoxData::STARS_FOR_ENDLESS_DEADS);
            if (menu) {
                SetShown(menu->endlessBackground, true);
                SetShown(menu->gemsEndlessText, true);
                SetShown(menu->gemsText, false);
                SetShown(menu->timeText, false);
                SetShown(menu->titleText, true);
                SetShown(menu->tournamentModeProfiles, false);
            }
            HideHud(*this);
            // Kept within the store's cap, as every other grant of points is.
            CampaignData::upgradePoints = std::min(CampaignData::upgradePoints + 2, CampaignData::MAX_UPGRADE_POINTS);
            CampaignData::Save();
            Time::SetTimeScale(0);
            GemGrant(*this);
            SetShown(WinScreen(*this), true);
            // The kills of the mode being played (a Spartas night counts into its own run).
            const EndlessDeadsData run = EndlessDeadsData::ForBattle();
            const int total = run._zombiesKilled();
            const int before = run.zombiesKilledBefore();
            if (menu) {
                SetText(menu->winMessageText, std::to_string(total - before) + " " + Translate("deads_killed_this_night") +
                                                  "\n" + std::to_string(total) + " " + Translate("deads_killed_total"));
                SetShown(menu->titleText, false);
            }
            TimeAndGemsText(menu);
            Fade();
            if (autoplay) {
                autoplayContinues = true;
                StartCoroutine(ContinueAfterDelay());
            }
            break;
        }
        case GT::BATTLE:
            HideHud(*this);
            SetShown(WinScreen(*this), true);
            if (menu) {
                SetText(menu->winMessageText, LevelWinMessage());
                SetShown(menu->titleText, true);
            }
            BonusGold(*this, menu);
            if (menu) menu->ShowProfile();
            break;
        case GT::SHADOW_TOWER:
        case GT::SURVIVAL:
        case GT::SAND_BOX: {
            HideHud(*this);
            std::string message = LevelWinMessage();
            if (type == GT::SURVIVAL) {
                message = "Well done! You passed survival model at level {0}";
                message.replace(message.find("{0}"), 3, std::to_string(SurvivalConFig::survival));
            }
            if (type == GT::SAND_BOX) Log::Error(kLog, "WWin");
            if (menu) {
                SetText(menu->winMessageText, message);
                SetShown(menu->titleText, true);
            }
            ScaleIn(WinScreen(*this));
            BonusGold(*this, menu);
            if (menu) menu->ShowData();
            break;
        }
        default:
            // The endless Spartas and the world boss show their own results.
            break;
    }
}

void Game::DelayedLose() {
    const GT type = GameType();
    if (AdsConfig::IsShowAds(type == GT::CAMPAIGN, levelToLoad))
        if (AdsManager* ads = AdsManager::instance()) ads->ShowInterstitialLose();
    Time::SetTimeScale(0);
    HideHud(*this);
    GameObject* defeat = hud ? hud->defeatScreen.get() : nullptr;
    if (type == GT::CAMPAIGN) {
        if (!CampaignData::isCampaignFinished) CampaignData::totalTime += Time::timeSinceLevelLoad();
        playTimeCounted = true;
        SetShown(defeat, true);
    } else if (type == GT::TOURNAMENT) {
        // Quit ends the lost run (once) and returns to the ladder.
        Quit();
    } else if (type == GT::ENDLESS_DEADS) {
        SetShown(hud ? hud->endlessDeadsDefeatScreen.get() : nullptr, true);
        Quit();
    } else if (BattleConfig::IsBattleGameType() || type == GT::SAND_BOX) {
        if (type == GT::SAND_BOX) Log::Error(kLog, "Defeat Vao day 2");
        SetShown(defeat, true);
        ScaleIn(defeat);
    }
}

// ---- the ways out ----

void Game::Quit() {
    Time::SetTimeScale(0);
    if (platform::AudioSource* music = backgroundMusic.get()) music->SetEnabled(false);
    for (platform::AudioSource* source : platform::FindObjectsOfType<platform::AudioSource>()) source->Stop();
    const bool won = winningTeam && winningTeam == friendlyTeam.get();
    switch (GameType()) {
        case GT::ENDLESS_DEADS:
            if (won) {
                // Between nights the points are spent in the armory, whose ready action starts
                // the next night. The computer playing under autoplay does not shop, and a build
                // without the armory goes on to the next night at once (the points wait).
                platform::Engine* engine = platform::Engine::Current();
                const bool armory = engine && engine->scenes().IsRegistered(SCENE_NAME::Armory);
                if ((autoplay || !armory) && EndlessDeadsData::StartNextNightFromArmory()) break;
                LoadThroughOverlay(SCENE_NAME::Armory);
            } else {
                // The run of the mode being played ends; the other mode's run is untouched.
                const EndlessDeadsData run = EndlessDeadsData::ForBattle();
                run.Finish();
                run.StartNewEndlessDeadsCampaign();
                LoadThroughOverlay(SCENE_NAME::EndOfDeads);
            }
            break;
        case GT::CAMPAIGN: CampaignProgressToNextScreen(); break;
        case GT::TOURNAMENT:
            if (!won) TournamentData::FinishTournament();
            LoadThroughOverlay(SCENE_NAME::Tournament);
            break;
        case GT::BATTLE:
        case GT::SHADOW_TOWER: LoadThroughOverlay(SCENE_NAME::Battle); break;
        case GT::SURVIVAL:
        case GT::SAND_BOX: LoadThroughOverlay(SCENE_NAME::PlayMenu); break;
        default: break;
    }
}

void Game::BtnQuit() {
    ShowInterstitial();
    Quit();
}

void Game::CampaignProgressToNextScreen() {
    const bool won = winningTeam && winningTeam == friendlyTeam.get();
    if (CampaignData::isCampaignFinished || !won) {
        LoadThroughOverlay(SCENE_NAME::MainMenu);
        return;
    }
    if (endLinks.removeAwardStarsPopup) endLinks.removeAwardStarsPopup();
    levelToLoad = "Level" + std::to_string(CampaignData::level);
    // The campaign goes on through its map, which shows the march to the next level and
    // starts that battle.
    LoadDirectly(kCampaignMapScene);
}

void Game::Restart() {
    ShowInterstitial();
    EndGameRestart();
}

void Game::EndGameRestart() {
    Time::SetTimeScale(1);
    switch (GameType()) {
        case GT::CAMPAIGN:
            // A battle's time is counted once: a defeat has counted it already.
            if (!CampaignData::isCampaignFinished && !playTimeCounted)
                CampaignData::totalTime += Time::timeSinceLevelLoad();
            playTimeCounted = true;
            LoadDirectly(SCENE_NAME::Game);
            break;
        case GT::TOURNAMENT:
            TournamentData::FinishTournament();
            LoadThroughOverlay(SCENE_NAME::Tournament);
            break;
        case GT::BATTLE: LoadDirectly(SCENE_NAME::PvP); break;
        case GT::SHADOW_TOWER: LoadDirectly(SCENE_NAME::ShadowTower); break;
        case GT::SURVIVAL: LoadDirectly(SCENE_NAME::Survival); break;
        case GT::SAND_BOX: LoadDirectly(SCENE_NAME::SandBox); break;
        default: break;
    }
}

void Game::ShowUnlockOrQuit() {
    const int level = CampaignData::level;
    using U = UnitUnlocked::UnitType;
    std::vector<U> unlocked;
    switch (level) {
        case 2: unlocked = {U::ARCHER, U::CASTLE_ARCHER}; break;
        case 4: unlocked = {U::ZEDUVUDURI}; break;
        case 5: unlocked = {U::VEZUZIDA}; break;
        case 7: unlocked = {U::VORAKEL}; break;
        case 10: unlocked = {U::GIANT}; break;
        default: Quit(); return;
    }
    Log::Info(kLog, "Show unlock: %d", level);
    for (U unit : unlocked) UnitUnlocked::AddUnitToUnlock(unit);
    if (hud) {
        SetShown(hud->unitUnlockedMenu.get(), true);
        SetShown(hud->winScreen.get(), false);
    }
}

void Game::MainMenu() { LoadThroughOverlay(SCENE_NAME::MainMenu); }

void Game::BackToHome() {
    LoadThroughOverlay(SCENE_NAME::MainMenu);
    if (endLinks.checkConnection) endLinks.checkConnection();
}

void Game::AdFinishedStatusCallback() {
    Log::Info(kLog, "Ad finished");
    LoadThroughOverlay(SCENE_NAME::Tournament);
}

void Game::SaveAndQuitForEndlessDeads() {
    if (Time::timeSinceLevelLoad() < kEndlessSaveAndQuitWindow)
        LoadThroughOverlay(std::string(EndlessMode::ForBattle().menuScene));
    else
        SetShown(endlessDeadsCanNotSaveAndQuit.get(), true);
}
