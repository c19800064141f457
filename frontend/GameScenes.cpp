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
#include "frontend/SharedPopups.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/balldrop/BallDrop.h"
#include "frontend/sandbox/SandBox.h"
#include "modes/online/OnlineModeComponents.h"
#include "services/MailGM.h"
#include "services/ServicesComponents.h"
#include "units/UnitComponents.h"

void RegisterGameScenes(platform::SceneManager& scenes) {
    // The start-up scene: its loading screen arrives with the front end; until then it holds
    // only its root.
    scenes.Register(kStartupScene, [](platform::Scene&) {
        platform::GameObject::Create("LoadingScene");
        // The update notice, decided from the remote values the loader holds at start (the
        // cached ones); its alert and panel arrive with the menu screens.
        platform::GameObject::Create("MailGM")->AddComponent<MailGM>();
    });
    scenes.Register(SCENE_NAME::Game, BuildGameScene);
    scenes.Register(SCENE_NAME::MainMenu, BuildMainMenuScene);
    scenes.Register(SCENE_NAME::PlayMenu, BuildPlayMenuScene);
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
    RegisterSandBoxComponents(registry);
    RegisterBallDropComponents(registry);
}
