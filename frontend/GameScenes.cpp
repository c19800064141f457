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
#include "frontend/menus/DebugTools.h"
#include "frontend/menus/GuideScenes.h"
#include "frontend/menus/LoadingScene.h"
#include "frontend/menus/MenuSettings.h"
#include "ads/StringConfig.h"
#include "frontend/SharedPopups.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/balldrop/BallDrop.h"
#include "frontend/sandbox/SandBox.h"
#include "modes/online/OnlineModeComponents.h"
#include "services/ServicesComponents.h"
#include "units/UnitComponents.h"

void RegisterGameScenes(platform::SceneManager& scenes) {
    scenes.Register(kStartupScene, BuildStartupScene);
    scenes.Register(SCENE_NAME::Game, BuildGameScene);
    scenes.Register(SCENE_NAME::MainMenu, BuildMainMenuScene);
    scenes.Register(SCENE_NAME::PlayMenu, BuildPlayMenuScene);
    scenes.Register("GameGuide", BuildGameGuideScene);
    scenes.Register("Credits", BuildCreditsScene);
    scenes.Register(std::string(StringConfig::Scene_Intro), BuildIntroScene);
    // The debug scenes exist only under the developer setting.
    if (DeveloperSettings::enabled) {
        scenes.Register(std::string(StringConfig::Scene_Debug), BuildDebugScene);
        ConnectDeveloperTools(scenes);
    }
    scenes.Register(SCENE_NAME::SandBox, BuildSandBoxScene);
    // The ball-drop board beside a battle; no menu opens it (--scene BallDropBoard).
    scenes.Register("BallDropBoard", BuildBallDropScene);
}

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
    RegisterLoadingComponents(registry);
    RegisterPopupComponents(registry);
    RegisterCanvasHelperComponents(registry);
    RegisterMenuComponents(registry);
    RegisterLoadingSceneComponents(registry);
    RegisterGuideComponents(registry);
    RegisterDebugComponents(registry);
    RegisterSandBoxComponents(registry);
    RegisterBallDropComponents(registry);
}
