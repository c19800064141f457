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
#include "battle/ShowForcedAd.h"
#include "battle/tournament/TournamentData.h"
#include "frontend/ads/ForceShowAdsV2.h"
#include "frontend/tournament/TournamentScreens.h"
#include "battle/AssetCache.h"
#include "core/CfData.h"
#include "battle/Controls.h"
#include "battle/EndlessDeadsData.h"
#include "battle/EndlessHud.h"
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
#include "economy/AdsPassUltils.h"
#include "economy/HiddenBoxConfig.h"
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
#include "frontend/shop/DailyReward.h"
#include "frontend/shop/LootBoxScreens.h"
#include "frontend/shop/Shop.h"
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
#include "frontend/boards/BoardKit.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/LeaderBoardV2.h"
#include "frontend/boards/WorldBossV2.h"
#include "frontend/boards/LeagueBoards.h"
#include "frontend/boards/ProfilePopups.h"
#include "frontend/campaign/ArmoryMenu.h"
#include "frontend/campaign/CampaignMenu.h"
#include "frontend/campaign/MapMenu.h"
#include "frontend/campaign/SelectLevelV2.h"
#include "frontend/daily/DailyPopups.h"
#include "frontend/daily/MissionsScreen.h"
#include "frontend/daily/PickerWheelUI.h"
#include "frontend/balldrop/BallDrop.h"
#include "frontend/sandbox/SandBox.h"
#include "modes/online/EventKit.h"
#include "battle/BattleMenus.h"
#include "platform/i18n/Localization.h"
#include "platform/random/Random.h"
#include "battle/UnitUnlocked.h"
#include "modes/classic/CampaignData.h"
#include "modes/online/BattleGameUI.h"
#include "services/BtMissionConfig.h"
#include "services/CfBattleData.h"
#include "core/EloSupport.h"
#include "services/ShadowTowerConfig.h"
#include "modes/online/SurvivalGM.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/waves/SurvivalPopups.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/AudioController.h"
#include "modes/online/RankCollection.h"
#include "frontend/pvp/PvpMissions.h"
#include "frontend/pvp/BattleEditor.h"
#include "frontend/pvp/UpgradeUnit.h"
#include "frontend/pvp/BattleBackendGM.h"
#include "frontend/pvp/BattleBoard.h"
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

// Puts shared state back group by group, mostly through each type's own ResetForTests, so a new
// static in a listed type belongs in that function and a new type needs a line here. SetUpGame
// writes hooks into Game, ShopData, CampaignData, LootBoxData, SupportFunc and AdsManager, which
// are all reset here; a test that needs those hooks therefore calls SetUpGame after this function,
// not before it.
void ResetGameState() {
    // Going back to the fixed default seed makes the cosmetic generator repeat the same sequence
    // after each reset, whatever an earlier test drew from it.
    platform::Random::Cosmetic().InitState(platform::RandomSource::kDefaultSeed);
    // The battle and its soldiers.
    Game::ResetForTests();
    Level::ResetForTests();
    TournamentData::ResetForTests();
    TournamentMenu::ResetForTests();
    Hud::ResetForTests();
    TutorialArrow::ResetForTests();
    HudInventory::ResetForTests();
    UserInterface::ResetForTests();
    // A bare flag set by assignment, which undoes a test that switched it to false.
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
    UnitUnlocked::ResetForTests();
    CampaignMenu::ResetForTests();
    SelectLevelV2::ResetForTests();
    // In play the trail is reset through CampaignData::links.resetMapTrail; this direct call works
    // whether or not that hook is installed.
    MapTrail::ResetForTests();
    ArmoryMenu::ResetForTests();
    // The front end's kit: the overlay, the popup layer and its cache, the interface sounds,
    // the shared popups, the safe-area helpers and the text table.
    LoadingScreen::ResetForTests();
    // FrontEnd::EnsurePersistentObjects creates a UISupport only while instance() is null, so a
    // registration left from an earlier test would keep the next one from getting its own.
    UISupport::ResetForTests();
    ResourceAssetManager::ResetForTests();
    AudioPlayer::ResetForTests();
    SoundManager2::ResetForTests();
    NoticeV2::ResetForTests();
    ReceiveCurrencyV2::ResetForTests();
    ReceiveItemV2::ResetForTests();
    // The helper list, the screen events, the last seen orientation, resolution and safe area and
    // both margins are statics shared by all helpers, so they outlive the canvases that filled
    // them.
    CanvasHelper::ResetForTests();
    // Drops only the reference. MenuMusic::Start compares its clip with the player held here and
    // destroys itself on a match, so a leftover player could remove the next test's music.
    MenuMusic::instance.Reset();
    // The menus: the rating prompt's once-per-run flag, the settings they read, the popups.
    RateMenu::ResetForTests();
    MenuLinks::ResetForTests();
    // DeveloperSettings::enabled decides in RegisterGameScenes whether the debug scenes exist, so
    // a value left on by one test would change the scene list of the next.
    DeveloperSettings::ResetForTests();
    // ShopData::links.refreshHomeBar calls LoadUI on whatever HomeUI::instance() returns, so a
    // leftover instance would be redrawn by the next test's economy changes.
    HomeUI::ResetForTests();
    // This is the popup InternetChecker::ShowPopup creates. The cool-down that limits it is a
    // separate static, put back with InternetChecker above.
    NoInternetConnectionV2::ResetForTests();
    SpawnEnemyV2::ResetForTests();
    // GameServicesObject() hands out the object StartupServices holds, so a pointer kept here
    // would make the services look already made.
    StartupServices::ResetForTests();
    platform::Localization::ResetForTests();
    // The classic campaign and the endless modes.
    CampaignData::ResetForTests();
    EndlessDeadsData::ResetForTests();
    EndlessDeadsNewUnitMenu::ResetForTests();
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
    HiddenBoxConfig::ResetForTests();
    AdsPassUltils::ResetForTests();
    // The daily features' screens.
    MissionsScrollView::ResetForTests();
    DailyMissionV2::ResetForTests();
    HiddenBoxV2::ResetForTests();
    FreeRewardV2::ResetForTests();
    ForceShowAdsV2::ResetForTests();
    AdsPassV2::ResetForTests();
    CurrencyConfig::ResetForTests();
    SupportFunc::ResetForTests();
    // The shop and its rewards.
    Shop::ResetForTests();
    // The popup is opened through a LootBoxData hook and removed through a Game hook; its own
    // shared state is put back here, apart from both.
    AwardStarsPopup::ResetForTests();
    AwardedChestPopup::ResetForTests();
    OpenLootBoxScreen::ResetForTests();
    // Clears the registration through the setter, so no test finds the instance an earlier one
    // registered.
    DailyRewardGM::SetInstance(nullptr);
    // The online modes.
    EloSupport::ResetForTests();
    CfBattleData::ResetForTests();
    UpgradeConfig::ResetForTests();
    UpgradeData::ResetForTests();
    UnitDataCache::ResetForTests();
    // The army screen.
    BattleEditorGM::ResetForTests();
    // A second reset for the same type: a new static of BattleEditorGM has to be covered by one of
    // these two functions.
    BattleEditorGM::ResetStatics();
    UpgradeUnitGM::ResetForTests();
    // Cleared as a single member, with no reset function of UpgradeUnitUI called here, so another
    // static added to that type would need its own line.
    UpgradeUnitUI::chooseUnit.Clear();
    LoadDataGM::ResetForTests();
    SurvivalGM::ResetForTests();
    ShadowTowerConfig::ResetForTests();
    SurvivalConFig::ResetForTests();
    BtMissionConfig::ResetForTests();
    BTMissionGM::ResetForTests();
    AudioController::ResetForTests();
    RankCollection::ResetForTests();
    BattleGameUI::ResetForTests();
    SandBoxV2::ResetForTests();
    BattleBackendGM::ResetForTests();
    BattleBoardGM::ResetForTests();
    ShadowTowerGM::ResetForTests();
    SurvivalV2::ResetForTests();
    SurvivalReceiveV2::ResetForTests();
    ShootManager::ResetForTests();
    DropResourcesGM::ResetForTests();
    EventManager::ResetForTests();
    VFXController::ResetForTests();
    EffectSpawner::ResetForTests();
    // Static as well, so what a test attached to it would otherwise still be there when the next
    // test closes a scroll.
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
    // The pointer form of dynamic_cast gives null when the current mediation is of another type,
    // which is then left as it is; simulation is switched off on the embedded one alone.
    if (auto* embedded = dynamic_cast<platform::EmbeddedAdMediation*>(&platform::AdMediationService::Current()))
        embedded->DisableSimulation();
    AppOpenAds::ResetForTests();
    CMPWrapper::ResetForTests();
    Notifications::ResetForTests();
    AnalyticHelper::ResetForTests();
    AnalyticsController::ResetForTests();
    ShowForcedAd::ResetForTests();
    // The boards and the profile popups.
    LeaderBoard::ResetForTests();
    LeaderBoardServices::ResetForTests();
    LeaderBoardV2::ResetForTests();
    WorldBossV2::ResetForTests();
    // One free function stands for the league boards, so a new static among them is reset inside
    // it and not here.
    ResetLeagueBoardsForTests();
    LoginV2::ResetForTests();
    // The same direct clearing as for chooseUnit and onClosed above: one static member, not the
    // whole type.
    AvatarUI::ChooseAvatar.Clear();
    BoardLooks::ResetForTests();
}
