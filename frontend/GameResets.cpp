// The reset list: every static store, cache, hook and singleton registration of the game, so a
// test starts where a fresh run of the game starts. A new static store adds its reset here.
#include "ads/AdsManager.h"
#include "ads/AdsSettings.h"
#include "ads/AttributionGM.h"
#include "platform/sdk/Ads.h"
#include "ads/AnalyticHelper.h"
#include "ads/AnalyticsController.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "ads/ShowForcedAd.h"
#include "battle/AssetCache.h"
#include "core/CfData.h"
#include "battle/Controls.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/HudInventory.h"
#include "battle/TutorialArrow.h"
#include "battle/Level.h"
#include "core/SoundManager.h"
#include "core/SoundSettingsData.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "economy/AchievementsData.h"
#include "economy/CurrencyConfig.h"
#include "economy/DailyMissionConfig.h"
#include "economy/LootBoxData.h"
#include "economy/MeatUtils.h"
#include "economy/MissionsGM.h"
#include "economy/PickerWheelGM.h"
#include "economy/SecurePrefs.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "economy/SupportFunc.h"
#include "battle/AudioPlayer.h"
#include "frontend/CanvasHelper.h"
#include "frontend/GameSetup.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/MenuScenes.h"
#include "frontend/menus/DebugTools.h"
#include "frontend/menus/HomeUI.h"
#include "frontend/menus/LoadingScene.h"
#include "frontend/menus/MenuSettings.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/balldrop/BallDrop.h"
#include "frontend/sandbox/SandBox.h"
#include "modes/online/EventKit.h"
#include "battle/BattleMenus.h"
#include "platform/i18n/Localization.h"
#include "platform/random/Random.h"
#include "battle/UnitUnlocked.h"
#include "battle/WinMenu.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/BattleGameUI.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "core/EloSupport.h"
#include "services/ShadowTowerConfig.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UnitDataCache.h"
#include "services/UpgradeConfig.h"
#include "modes/online/UpgradeData.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"
#include "services/RemoteData.h"
#include "services/RemoteTuningVariables.h"
#include "services/ServicesBootstrap.h"
#include "units/Vorakel.h"
#include "units/Zombie.h"

void ResetGameState() {
    platform::Random::Cosmetic().InitState(platform::RandomSource::kDefaultSeed);
    // The battle and its soldiers.
    Game::ResetForTests();
    Level::ResetForTests();
    Hud::ResetForTests();
    TutorialArrow::ResetForTests();
    HudInventory::ResetForTests();
    UserInterface::ResetForTests();
    Controls::isMobileBuild = true;
    Unit::ResetForTests();
    Zombie::ResetForTests();
    Vorakel::ResetForTests();
    AssetCache::ResetForTests();
    SoundManager::ResetForTests();
    SoundSettingsData::ResetForTests();
    CfData::ResetForTests();
    // The screens.
    InternetChecker::ResetForTests();
    WinMenu::ResetForTests();
    UnitUnlocked::ResetForTests();
    // The front end's kit: the overlay, the popup layer and its cache, the interface sounds,
    // the shared popups, the safe-area helpers and the text table.
    LoadingScreen::ResetForTests();
    UISupport::ResetForTests();
    ResourceAssetManager::ResetForTests();
    AudioPlayer::ResetForTests();
    SoundManager2::ResetForTests();
    NoticeV2::ResetForTests();
    ReceiveCurrencyV2::ResetForTests();
    ReceiveItemV2::ResetForTests();
    CanvasHelper::ResetForTests();
    MenuMusic::instance.Reset();
    // The menus: the rating prompt's once-per-run flag, the settings they read, the popups.
    RateMenu::ResetForTests();
    MenuLinks::ResetForTests();
    DeveloperSettings::ResetForTests();
    HomeUI::ResetForTests();
    NoInternetConnectionV2::ResetForTests();
    SpawnEnemyV2::ResetForTests();
    StartupServices::ResetForTests();
    platform::Localization::ResetForTests();
    // The classic campaign.
    CampaignData::ResetForTests();
    // The economy.
    SecurePrefsSettings::ResetForTests();
    ShopData::ResetForTests();
    MeatUtils::ResetForTests();
    LootBoxData::ResetForTests();
    AchievementsData::ResetForTests();
    AchievementPopup::ResetForTests();
    SkinData::ResetForTests();
    MissionsGM::ResetForTests();
    DailyMissionConfig::ResetForTests();
    DailyMissionGM::ResetForTests();
    PickerWheelGM::ResetForTests();
    CurrencyConfig::ResetForTests();
    SupportFunc::ResetForTests();
    // The online modes.
    EloSupport::ResetForTests();
    CfBattleData::ResetForTests();
    UpgradeConfig::ResetForTests();
    UpgradeData::ResetForTests();
    UnitDataCache::ResetForTests();
    SurvivalGM::ResetForTests();
    ShadowTowerConfig::ResetForTests();
    SurvivalConFig::ResetForTests();
    BtMissionConfig::ResetForTests();
    BattleGameUI::ResetForTests();
    SandBoxV2::ResetForTests();
    ShootManager::ResetForTests();
    DropResourcesGM::ResetForTests();
    EventManager::ResetForTests();
    VFXController::ResetForTests();
    EffectSpawner::ResetForTests();
    StartOfGameScroll::onClosed.Clear();
    // The services.
    RemoteData::ResetToDefaults();
    RemoteConfig::ResetForTests();
    RemoteTuningVariables::ResetForTests();
    ServicesBootstrap::ResetForTests();
    BackendGM::ResetForTests();
    CoreUser::ResetForTests();
    // Adverts, consent, notifications and analytics.
    AdsManager::ResetForTests();
    AttributionGM::ResetForTests();
    AdsSettings::ResetForTests();
    if (auto* embedded = dynamic_cast<platform::EmbeddedAdMediation*>(&platform::AdMediationService::Current()))
        embedded->DisableSimulation();
    AppOpenAds::ResetForTests();
    CMPWrapper::ResetForTests();
    Notifications::ResetForTests();
    AnalyticHelper::ResetForTests();
    AnalyticsController::ResetForTests();
    ShowForcedAd::justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
}
