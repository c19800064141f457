// The executable's own set-up (SetUpGame and the start-up scene): the services the battle and
// the stores call exist and survive scene loads on their embedded defaults, and every hook whose owner is built is
// installed. The hooks still waiting for an owner are listed here by name: building an owner
// means wiring its hook (or replacing it by a direct call) and striking it off this list.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ads/AdsManager.h"
#include "ads/AppOpenAds.h"
#include "ads/CMPWrapper.h"
#include "ads/Notifications.h"
#include "battle/Game.h"
#include "battle/Unit.h"
#include "economy/LootBoxData.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "frontend/GameScenes.h"
#include "frontend/GameSetup.h"
#include "frontend/campaign/ArmoryMenu.h"
#include "battle/WinMenu.h"
#include "modes/classic/CampaignData.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/RemoteConfig.h"
#include "services/ServicesBootstrap.h"
#include "tests/services/ServicesFixture.h"

namespace {

struct Hook {
    std::string name;
    bool installed;
};

// Every hook of the game, by name, and whether something is installed in it.
std::vector<Hook> EveryHook() {
    const auto& e = Game::endLinks;
    return {
        {"Game::endLinks.loadLevelWithOverlay", bool(e.loadLevelWithOverlay)},
        {"Game::endLinks.fadeOut", bool(e.fadeOut)},
        {"Game::endLinks.removeAwardStarsPopup", bool(e.removeAwardStarsPopup)},
        {"Game::endLinks.checkConnection", bool(e.checkConnection)},
        {"Game::endLinks.openForceShowAds", bool(e.openForceShowAds)},
        {"Game::shopLinks.createShopOverlay", bool(Game::shopLinks.createShopOverlay)},
        {"Game::levelLinks.generateArmies", bool(Game::levelLinks.generateArmies)},
        {"Game::levelLinks.replaceLevel", bool(Game::levelLinks.replaceLevel)},
        {"CampaignData::links.resetMapTrail", bool(CampaignData::links.resetMapTrail)},
        {"WinMenu::links.endGame", bool(WinMenu::links.endGame)},
        {"WinMenu::links.showData", bool(WinMenu::links.showData)},
        {"ShopData::links.spawnGemRewardEffect", bool(ShopData::links.spawnGemRewardEffect)},
        {"ShopData::links.spawnItemRewardEffect", bool(ShopData::links.spawnItemRewardEffect)},
        {"ShopData::links.refreshHomeBar", bool(ShopData::links.refreshHomeBar)},
        {"SupportFunc::links.effReceiveCurrency", bool(SupportFunc::links.effReceiveCurrency)},
        {"SupportFunc::links.awardedChest", bool(SupportFunc::links.awardedChest)},
        {"LootBoxData::links.showAwardStarsPopup", bool(LootBoxData::links.showAwardStarsPopup)},
        {"AdsManager::links.checkConnection", bool(AdsManager::links.checkConnection)},
    };
}

// The hooks whose owner is not built yet, with the owner each waits for.
const std::set<std::string> kOpenHooks = {
    "WinMenu::links.endGame",                        // the battle-profile panel
    "WinMenu::links.showData",                       // the battle-profile panel
};

class WiringTest : public services_test::ServicesTest {
protected:
    WiringTest() {
        RegisterGameComponents(platform::ComponentRegistry::Global());
        RegisterGameScenes(engine().scenes());
    }
};

TEST_F(WiringTest, EveryHookWithABuiltOwnerIsInstalledAndTheOthersAreListed) {
    SetUpGame();
    std::set<std::string> names;
    for (const Hook& h : EveryHook()) {
        names.insert(h.name);
        const bool open = kOpenHooks.count(h.name) > 0;
        EXPECT_NE(h.installed, open) << h.name << (open ? " is installed: strike it off the open list"
                                                        : " has a built owner but is not installed");
    }
    for (const std::string& n : kOpenHooks) EXPECT_TRUE(names.count(n)) << n << " is listed open but is no hook";
}

TEST_F(WiringTest, TheServicesExistAcrossScenesOnTheirEmbeddedDefaults) {
    SetUpGame();
    // The start-up scene makes them.
    EXPECT_EQ(GameServicesObject(), nullptr);
    engine().scenes().LoadScene(kStartupScene);
    Frames(1);
    platform::GameObject* services = GameServicesObject();
    ASSERT_NE(services, nullptr);
    Deliver(5);
    engine().scenes().LoadScene("Game");
    Frames(5);
    Deliver(5);

    EXPECT_EQ(GameServicesObject(), services);
    EXPECT_NE(ServicesBootstrap::instance(), nullptr);
    EXPECT_TRUE(RemoteConfig::instance);
    EXPECT_NE(CoreUser::ins.get(), nullptr);
    ASSERT_NE(BackendGM::instance(), nullptr);
    ASSERT_NE(AdsManager::instance(), nullptr);
    EXPECT_TRUE(CMPWrapper::Instance);
    EXPECT_NE(AppOpenAds::instance(), nullptr);
    EXPECT_NE(Notifications::instance(), nullptr);
    // The battle scene's controller found the same services.
    ASSERT_NE(Game::instance(), nullptr);

    // Not logged in, no advert ready: the embedded defaults.
    EXPECT_FALSE(BackendGM::instance()->IsLogin());
    EXPECT_FALSE(AdsManager::instance()->IsLoadedVideo());
    EXPECT_EQ(backend.Calls().empty(), false);  // the backend client asked for its login
}

}  // namespace
