#include "frontend/GameSetup.h"

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "battle/Game.h"
#include "economy/SupportFunc.h"
#include "frontend/InternetChecker.h"
#include "frontend/ads/ForceShowAdsV2.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/shop/CurrencyEffect.h"
#include "frontend/shop/LootBoxScreens.h"
#include "frontend/shop/Shop.h"
#include "economy/LootBoxData.h"
#include "frontend/menus/HomeUI.h"
#include "frontend/menus/LoadingScene.h"
#include "economy/ShopData.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "frontend/campaign/MapMenu.h"
#include "frontend/campaign/RewardScreens.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Scene.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"
#include "services/ServicesBootstrap.h"

namespace {

// Hooks whose owner is built but sits above the caller (the others wait for an owner that is
// not built yet; the wiring test lists them).
void InstallLinks() {
    Game::endLinks.checkConnection = [] { InternetChecker::CheckConnection(); };
    AdsManager::links.checkConnection = [] { InternetChecker::CheckConnection(); };
    // The battle's level loading: generated campaign levels and the guided first battle.
    CampaignLevels::Connect(true);
    // The battle leaves through the loading overlay, run on the persistent popup layer.
    Game::endLinks.loadLevelWithOverlay = [](const std::string& scene, bool showImage) {
        FrontEnd::LoadLevel(scene, showImage);
    };
    Game::endLinks.fadeOut = [](platform::GameObject* fade) {
        if (auto* f = fade ? fade->GetComponent<FadeOutIn>() : nullptr) f->isFadingOut = true;
    };
    // Choosing another save slot reveals its campaign's route again.
    CampaignData::links.resetMapTrail = [] { MapTrail::Reset(); };
    // A grant with its animation hands the displayed gems to the flying-gems effect.
    ShopData::links.spawnGemRewardEffect = [](int startGems, int endGems, platform::GameObject* origin) {
        GemRewardEffect::Spawn(startGems, endGems, origin);
    };
    // The home bar redraws after every economy change while the main menu shows.
    ShopData::links.refreshHomeBar = [] {
        if (HomeUI* home = HomeUI::instance()) home->LoadUI();
    };
    SupportFunc::links.effReceiveCurrency = [](const std::string& icon, int amount) {
        GlobalPopup::EffReceiveCurrency(icon, amount);
    };
    // The shop's rewards: the flying items, the chest popups and the shop over a battle.
    ShopData::links.spawnItemRewardEffect = [](ShopData::Item item, bool isShopPurchase, float delay) {
        ItemRewardEffect::Init(item, delay, isShopPurchase);
    };
    SupportFunc::links.awardedChest = [](bool wasQueued) { AwardedChestPopup::AwardedChest(wasQueued); };
    LootBoxData::links.showAwardStarsPopup = [](int starsBefore, int amount) { AwardStarsPopup::Init(starsBefore, amount); };
    Game::endLinks.removeAwardStarsPopup = [] { AwardStarsPopup::Remove(); };
    Game::shopLinks.createShopOverlay = [] { return CreateShopOverlay(); };
    // The forced-advert offer over the win screen, on the popup layer (made when the battle was
    // started without the menus).
    Game::endLinks.openForceShowAds = [] {
        FrontEnd::EnsurePersistentObjects();
        ForceShowAdsV2::Open();
    };
}

}  // namespace

platform::GameObject* GameServicesObject() { return StartupServices::Object(); }

void SetUpGame() {
    // The classic save is read before any battle, as the menus that start one do: a battle reads
    // the level it plays from memory, so a first read during a battle would start from level 1.
    // Only a slot that holds a record is read: reading writes a fresh record into an empty slot,
    // and a new player's first slot would then show as a campaign already under way (the
    // campaign menu opens on the difficulty choice only while no slot holds a campaign).
    if (platform::Prefs::HasKey(CampaignData::GetSaveSlotFromIndex())) CampaignData::Load();
    InstallLinks();
}

void StartGameServices() { StartupServices::Create(); }
