/*
 * Prepares a battle in a real scene and drives it as a player would. The constructor opens a
 * preference store in the test's folder, registers components and scenes, and clears the static
 * caches. A test then calls LoadBattle, which returns once the controller has started, and
 * StartBattle, which sets it running. The remaining helpers tap the screen, find the screen point
 * of a widget or a world position, and reload the wallet from disk.
 */
#include "tests/support/BattleFixture.h"

#include "battle/AssetCache.h"
#include "battle/Level.h"
#include "battle/Unit.h"
#include "economy/ShopData.h"
#include "frontend/GameScenes.h"
#include "modes/classic/CampaignData.h"
#include "platform/input/Input.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/ui/UI.h"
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
    // The cache is static and would otherwise carry its content into the next test. Prefs is
    // detached because its store is destroyed with this fixture.
    AssetCache::ResetForTests();
    platform::Prefs::Install(nullptr);
}

void BattleTest::LoadBattle(const std::string& level) {
    // The level name is handed over through this static, so it must be set before the scene is
    // built.
    Game::levelToLoad = level;
    engine().scenes().LoadScene("Game");
    // The scene is built at the end of the first frame; the controller starts in the next.
    Frames(2);
}

void BattleTest::StartBattle() {
    // The scroll is hidden just when the scene has a HUD. The time scale is then set to 1, so the
    // battle runs at normal speed whatever was in force before.
    if (auto* hud = game().hud.get()) hud->HideStartOfGameScroll();
    platform::Time::SetTimeScale(1);
    game().StartGame();
}

void BattleTest::ReopenPrefsAndWallet() {
    platform::Prefs::Install(nullptr);
    // The assignment destroys the old store before the new one is opened. If opening fails, the
    // ASSERT leaves this function with no store installed, and the test body goes on.
    prefs = std::make_unique<platform::PreferenceStore>(dataDir.str());
    ASSERT_TRUE(prefs->Open());
    platform::Prefs::Install(prefs.get());
    // The wallet in memory is dropped before loading, so the values that follow come from the
    // reopened store.
    ShopData::ResetForTests();
    ShopData::Load();
}

void BattleTest::Tap(platform::Vector2 screen, int fingerId) {
    // Touch down and touch up get a frame each, so the game sees both phases.
    platform::Input::InjectTouchBegan(screen, fingerId);
    Frames(1);
    platform::Input::InjectTouchEnded(screen, fingerId);
    Frames(1);
}

platform::Vector2 BattleTest::ScreenOf(const std::string& path) {
    platform::GameObject* go = platform::UI::Find(path);
    auto* rt = go ? go->GetComponent<platform::RectTransform>() : nullptr;
    platform::Canvas* canvas = rt ? rt->canvas() : nullptr;
    EXPECT_TRUE(canvas) << "no widget on a canvas at " << path;
    // A missing widget fails the test and gives (-1, -1), a point outside the screen.
    return canvas ? canvas->CanvasToScreenPoint(rt->canvasRect().center()) : platform::Vector2(-1, -1);
}

platform::Vector2 BattleTest::ScreenOfWorld(const platform::Vector3& world) {
    platform::Camera* cam = platform::Camera::main();
    EXPECT_TRUE(cam);
    if (!cam) return {-1, -1};
    const platform::Vector3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
}

}  // namespace testing_support
