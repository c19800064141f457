#include "tests/support/BattleFixture.h"

#include "battle/AssetCache.h"
#include "battle/Level.h"
#include "battle/Unit.h"
#include "frontend/GameScenes.h"
#include "modes/classic/CampaignData.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace testing_support {

BattleTest::BattleTest() {
    prefs = std::make_unique<platform::PreferenceStore>(dataDir.str());
    prefs->Open();
    platform::Prefs::Install(prefs.get());
    platform::RegisterPlatformComponents(platform::ComponentRegistry::Global());
    RegisterGameComponents(platform::ComponentRegistry::Global());
    RegisterGameScenes(engine().scenes());
    AssetCache::ResetForTests();
    Unit::ResetForTests();
    CampaignData::ResetForTests();
    Game::levelToLoad = "Level1";
}

BattleTest::~BattleTest() {
    AssetCache::ResetForTests();
    platform::Prefs::Install(nullptr);
}

void BattleTest::LoadBattle(const std::string& level) {
    Game::levelToLoad = level;
    engine().scenes().LoadScene("Game");
    // The scene is built at the end of the first frame; the controller starts in the next.
    Frames(2);
}

void BattleTest::StartBattle() {
    if (auto* hud = game().hud.get()) hud->HideStartOfGameScroll();
    platform::Time::SetTimeScale(1);
    game().StartGame();
}

}  // namespace testing_support
