#include "frontend/GameSetup.h"

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "battle/Game.h"
#include "economy/SupportFunc.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/menus/HomeUI.h"
#include "frontend/menus/LoadingScene.h"
#include "economy/ShopData.h"
#include "modes/classic/CampaignData.h"
#include "frontend/campaign/CampaignLevels.h"
#include "platform/engine/Engine.h"
#include "platform/handles/Ref.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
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
    // The home bar redraws after every economy change while the main menu shows.
    ShopData::links.refreshHomeBar = [] {
        if (HomeUI* home = HomeUI::instance()) home->LoadUI();
    };
    SupportFunc::links.effReceiveCurrency = [](const std::string& icon, int amount) {
        GlobalPopup::EffReceiveCurrency(icon, amount);
    };
}

}  // namespace

platform::GameObject* GameServicesObject() { return StartupServices::Object(); }

void SetUpGame() {
    // The classic save is read before any battle, as the menus that start one do: a battle reads
    // the level it plays from memory, so a first read during a battle would start from level 1.
    CampaignData::Load();
    InstallLinks();
}

void StartGameServices() { StartupServices::Create(); }
