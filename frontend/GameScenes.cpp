/*
 * Tells the engine which scenes and component types the game has. RegisterGameScenes pairs each
 * scene name with a function that builds the scene, and leaves some groups to their own modules;
 * RegisterGameComponents passes one registry through the registration function of each module.
 * Both have to run before the first scene loads, because scene loads and templates refer to these
 * entries by name. A scene name that was never registered does not end the game:
 * LoadingScreen::LoadLevel shows the name on the overlay for the minimum time and the current
 * scene stays.
 */
#include "frontend/ads/BrackenmoorsAd.h"
#include "frontend/ads/ForceShowAdsV2.h"
#include "frontend/GameScenes.h"

#include "ads/AdsComponents.h"
#include "battle/BattleEffects.h"
#include "battle/GameScene.h"
#include "battle/SceneNames.h"
#include "battle/AudioPlayer.h"
#include "core/SoundManager.h"
#include "core/CoreComponents.h"
#include "economy/EconomyComponents.h"
#include "frontend/CanvasHelper.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuScenes.h"
#include "frontend/daily/DailyScenes.h"
#include "frontend/endless/EndlessScenes.h"
#include "frontend/menus/DebugTools.h"
#include "frontend/menus/GuideScenes.h"
#include "frontend/menus/LoadingScene.h"
#include "frontend/menus/MenuSettings.h"
#include "ads/StringConfig.h"
#include "frontend/SharedPopups.h"
#include "frontend/shop/Shop.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/ArmoryMenu.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/campaign/CampaignMenu.h"
#include "frontend/campaign/MapMenu.h"
#include "frontend/campaign/RewardScreens.h"
#include "frontend/campaign/SelectLevelV2.h"
#include "frontend/tournament/TournamentScreens.h"
#include "frontend/balldrop/BallDrop.h"
#include "frontend/pvp/PvpMissions.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/boards/WorldBossV2.h"
#include "frontend/boards/LeagueBoards.h"
#include "frontend/boards/ProfilePopups.h"
#include "frontend/sandbox/SandBox.h"
#include "frontend/pvp/BattleScene.h"
#include "frontend/pvp/BattlePvP.h"
#include "frontend/pvp/PvPScenes.h"
#include "frontend/waves/WavesScenes.h"
#include "modes/online/OnlineModeComponents.h"
#include "services/ServicesComponents.h"
#include "units/UnitComponents.h"

void RegisterGameScenes(platform::SceneManager& scenes) {
    scenes.Register(kStartupScene, BuildStartupScene);
    // The battle, with the views the campaign's result panels carry.
    scenes.Register(SCENE_NAME::Game, [](platform::Scene& scene) {
        // The order matters: AddBattleResultViews takes no argument, so it has to find the
        // battle's objects itself, and they exist only once BuildGameScene has run.
        BuildGameScene(scene);
        AddBattleResultViews();
    });
    scenes.Register(SCENE_NAME::MainMenu, BuildMainMenuScene);
    scenes.Register(SCENE_NAME::PlayMenu, BuildPlayMenuScene);
    // The daily module names its scenes itself, so a daily scene is added there and not in this
    // list.
    RegisterDailyScenes(scenes);
    scenes.Register("EndlessDeadsPlay", BuildEndlessDeadsPlayScene);
    scenes.Register("EndlessSpartasPlay", BuildEndlessSpartasPlayScene);
    scenes.Register(SCENE_NAME::EndOfDeads, BuildEndOfDeadsScene);
    // "Shop", like "GameGuide" and "Credits" below, is spelled out a second time in
    // MenuMusic::PlaysOnIn. Renaming one here alone would make the menu music destroy itself on
    // entering that scene.
    scenes.Register("Shop", BuildShopScene);
    scenes.Register(CampaignScenes::CampaignMenu, BuildCampaignMenuScene);
    scenes.Register(CampaignScenes::Map, BuildMapScene);
    scenes.Register(CampaignScenes::EndOfGame, BuildEndOfGameScene);
    scenes.Register(SCENE_NAME::Armory, BuildArmoryScene);
    scenes.Register(SCENE_NAME::Tournament, BuildTournamentScene);
    scenes.Register("GameGuide", BuildGameGuideScene);
    scenes.Register("Credits", BuildCreditsScene);
    scenes.Register(std::string(StringConfig::Scene_Intro), BuildIntroScene);
    // The debug scenes exist only under the developer setting.
    if (DeveloperSettings::enabled) {
        // The setting is read at registration, so switching it on later adds nothing until this
        // function runs again.
        scenes.Register(std::string(StringConfig::Scene_Debug), BuildDebugScene);
        ConnectDeveloperTools(scenes);
    }
    scenes.Register(SCENE_NAME::SandBox, BuildSandBoxScene);
    // The army screen of the online modes.
    scenes.Register(SCENE_NAME::Battle, BuildBattleScene);
    // The ball-drop board beside a battle; no menu opens it (--scene BallDropBoard).
    scenes.Register("BallDropBoard", BuildBallDropScene);
    scenes.Register(SCENE_NAME::PvP, BuildPvPScene);
    // Last: it stands in for scenes that other parts may not have registered yet.
    RegisterWavesScenes(scenes);
}

// Each call receives the same registry and adds its module's types under string names, as
// RegisterLoadingComponents does with "FadeOutIn". A new module needs its call here, or templates
// that name its components cannot create them; FrontEnd::EnsurePersistentObjects, for one, relies
// on the overlay's template to bring a LoadingScreen into being.
void RegisterGameComponents(platform::ComponentRegistry& registry) {
    RegisterCoreComponents(registry);
    RegisterBattleComponents(registry);
    RegisterSoundComponents(registry);
    RegisterEffectComponents(registry);
    RegisterUnitComponents(registry);
    RegisterCampaignDataComponents(registry);
    RegisterCampaignLevelComponents(registry);
    RegisterEconomyComponents(registry);
    RegisterServicesComponents(registry);
    RegisterOnlineModeComponents(registry);
    RegisterAdsComponents(registry);
    RegisterUiSoundComponents(registry);
    // Covers LoadingScreen, FadeOutIn, MenuMusic and Preloader. The similarly named
    // RegisterLoadingSceneComponents further down is a separate function, so both calls are
    // needed.
    RegisterLoadingComponents(registry);
    RegisterPopupComponents(registry);
    RegisterCanvasHelperComponents(registry);
    RegisterMenuComponents(registry);
    RegisterDailyComponents(registry);
    RegisterEndlessComponents(registry);
    RegisterShopComponents(registry);
    RegisterCampaignMenuComponents(registry);
    RegisterSelectLevelComponents(registry);
    RegisterMapComponents(registry);
    RegisterArmoryComponents(registry);
    RegisterRewardScreenComponents(registry);
    RegisterTournamentScreenComponents(registry);
    RegisterLoadingSceneComponents(registry);
    RegisterGuideComponents(registry);
    RegisterDebugComponents(registry);
    RegisterSandBoxComponents(registry);
    RegisterBallDropComponents(registry);
    RegisterPvpMissionComponents(registry);
    RegisterArmySceneComponents(registry);
    RegisterPvPComponents(registry);
    RegisterLeaderBoardComponents(registry);
    RegisterLeaderBoardV2Components(registry);
    RegisterWorldBossComponents(registry);
    RegisterLeagueBoardComponents(registry);
    RegisterProfileComponents(registry);
    RegisterForceShowAdsComponents(registry);
    RegisterBrackenmoorsAdComponents(registry);
    RegisterWavesComponents(registry);
}
