#pragma once
// A battle scene on the shipped assets: the engine fixture plus a preference store on the test's
// folder, every component type registered, and the stores and caches the battle uses reset.
#include <memory>
#include <string>

#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "platform/math/Vector.h"
#include "platform/prefs/Prefs.h"
#include "tests/support/EngineFixture.h"

namespace testing_support {

class BattleTest : public EngineTest {
protected:
    BattleTest();
    ~BattleTest() override;

    // Loads the scene "Game" on the level and runs until the controller has started (the intro
    // scroll is then open and the time scale 0).
    void LoadBattle(const std::string& level);
    // Closes the intro scroll the way the player does: time scale 1 and the starting units.
    void StartBattle();
    // As a new start of the game: a new store reads the preference file and the wallet loads
    // from it.
    void ReopenPrefsAndWallet();

    // Input as the player gives it: a touch pressed at a screen point (pixels from the bottom
    // left) and released a frame later, then one more frame for the release to be read.
    void Tap(platform::Vector2 screen, int fingerId = 0);
    // The screen point at the centre of a HUD widget ("Hud/BuildButtons/Archer"); fails the
    // test when it is missing.
    platform::Vector2 ScreenOf(const std::string& path);
    // Where a world point shows on the screen (main camera).
    platform::Vector2 ScreenOfWorld(const platform::Vector3& world);

    Game& game() { return *Game::instance(); }
    Team& friendly() { return *Game::instance()->friendlyTeam; }
    Team& enemy() { return *Game::instance()->enemyTeam; }

    std::unique_ptr<platform::PreferenceStore> prefs;
};

}  // namespace testing_support
