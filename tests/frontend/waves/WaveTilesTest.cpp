// The tiles of the timed-wave modes against the local backend: the shadow tower's tile (floor
// shown, play, cache, locks at the end of the authored floors, the record that fails and the
// retry), the survival tile on the play menu, and the record's missing members.
#include <gtest/gtest.h>

#include "core/CheckTimeUI.h"
#include "frontend/waves/ProgressRecord.h"
#include "frontend/waves/ShadowTowerTile.h"
#include "frontend/waves/SurvivalMenu.h"
#include "platform/backend/LocalBackend.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/time/WallClock.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/ShadowTowerConfig.h"
#include "services/UpgradeConfig.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using platform::GameObject;

// Each test gets its own LocalBackend over a database file in dataDir. The backend reads its time
// from the same manual clock as the fixture, so the server's counters and the lock countdowns
// depend on nothing outside the test.
class WaveTilesTest : public testing_support::FrontEndTest {
protected:
    WaveTilesTest() {
        // The lambda reads the clock member through `this` at each call. Members are destroyed in
        // reverse order of declaration, so local goes before clockGuard and clock, and the backend
        // cannot outlive the clock it reads.
        local = std::make_unique<platform::LocalBackend>(platform::LocalServer::ShippedConfig(
            (dataDir.path() / "backend.db").string(), [this] { return static_cast<std::int64_t>(clock.UtcSeconds()); }));
        platform::Backend::Install(local.get());
    }
    // The destructor body runs before the members are destroyed, so the global backend pointer is
    // cleared while local still exists.
    ~WaveTilesTest() override { platform::Backend::Install(nullptr); }

    // Must run before ServerPasses, which needs the session's player id. A failing ASSERT_TRUE
    // returns from this helper alone, and the calling test goes on.
    void LogIn() {
        // Both live across scenes, as the game's start-up makes them.
        GameObject* user = GameObject::Create("User");
        user->AddComponent<CoreUser>();
        platform::Object::DontDestroyOnLoad(user);
        GameObject* backend = GameObject::Create("Backend");
        backend->AddComponent<BackendGM>();
        platform::Object::DontDestroyOnLoad(backend);
        Frames(4);
        ASSERT_TRUE(BackendGM::instance()->IsLogin());
    }
    // The server's own counter moved on by `n` (as n won battles would).
    void ServerPasses(const char* function, int n) {
        // The calls go straight to the server under the logged-in player's id, past the game's own
        // code. The counters in ShadowTowerConfig and SurvivalConFig therefore stay as they were
        // until a tile reads the record.
        for (int i = 0; i < n; ++i)
            local->server().Handle(local->SessionPlayerId(), {"ExecuteFunction", function, "{}"});
    }
    // The six frames give the record and the floor batch time to arrive before the test looks at
    // the tile.
    void OpenTile() {
        Open(std::string(kShadowTowerTileScene));
        Frames(6);
    }
    // Looks the tile up afresh on each use, because opening the scene again builds a new one. The
    // result is not checked, so the tile scene must be open.
    ShadowTowerUI& tile() { return *GameObject::Find("ShadowTowerTile")->GetComponent<ShadowTowerUI>(); }
    // An empty reference counts as not shown, so EXPECT_FALSE(Shown(...)) also passes when the
    // object is missing.
    bool Shown(const platform::Ref<GameObject>& o) { return o && o->activeSelf(); }

    platform::ManualWallClock clock{1767225600.0, 3600};
    platform::ScopedWallClock clockGuard{clock};
    std::unique_ptr<platform::LocalBackend> local;
};

TEST_F(WaveTilesTest, TheTowerTileShowsTheServersFloorAndOpensItsBattle) {
    LogIn();
    ServerPasses("CompleteFloor", 31);
    OpenTile();
    // The counter holds completed floors and the label names the next one: 31 done shows "Floor
    // 32". With batches of 30, floor 32 has index 1 in the second batch (31 - 30), which is the
    // tempFloor expected below.
    EXPECT_EQ(ShadowTowerConfig::floor, 31);
    EXPECT_EQ(tile().txtFloor->text, "Floor 32");
    EXPECT_TRUE(Shown(tile().playObj));
    EXPECT_FALSE(Shown(tile().lockObj));
    EXPECT_EQ(ShadowTowerConfig::tempFloor, 1);
    EXPECT_NE(ShadowTowerConfig::floorDatas.find("Datas"), std::string::npos);
    // A second visit with the floor unchanged asks nothing: a failing read would lock the tile.
    local->ScriptFault("GetTitleData", {platform::BackendError{"ServiceUnavailable", "down", ""}});
    OpenTile();
    EXPECT_TRUE(Shown(tile().playObj));
    tile().btnShadowTower->OnPointerClick();
    Frames(30);
    EXPECT_EQ(ActiveScene(), "ShadowTower");
    EXPECT_EQ(Game::levelToLoad, "Battle/ShadowTower");
}

TEST_F(WaveTilesTest, PastTheAuthoredFloorsBothTilesLockWithACountdownToMidnight) {
    LogIn();
    ServerPasses("CompleteFloor", 150);   // five batches of 30: the server's cap
    ServerPasses("CompleteSurvival", 150);
    OpenTile();
    EXPECT_EQ(tile().txtFloor->text, "Floor 151");
    EXPECT_TRUE(Shown(tile().lockObj));
    EXPECT_FALSE(tile().btnShadowTower->interactable);
    // 2026-01-01 00:00 UTC is 01:00 local: 23 hours to the next local midnight.
    EXPECT_TRUE(tile().timeUI->isShowClock);
    EXPECT_EQ(tile().timeUI->countDown, 23 * 3600);
    // Calling the handler directly, with the button enabled by hand, shows that the click code
    // itself refuses a locked floor and does not lean on the button's state.
    tile().btnShadowTower->interactable = true;  // even a forced tap opens nothing
    tile().BtnShadowTower_Click();
    Frames(10);
    EXPECT_EQ(ActiveScene(), std::string(kShadowTowerTileScene));

    platform::Prefs::SetString("campaign1", R"({"level":6,"difficulty":0})");
    // With the counter in memory put back to 0, the "Level 151" below has to come from a new read
    // of the record.
    SurvivalConFig::survival = 0;
    Open("PlayMenu");
    Frames(6);
    SurvivalMenuUI* survival = GameObject::Find("SurvivalMenu")->GetComponent<SurvivalMenuUI>();
    EXPECT_EQ(survival->txtFloor->text, "Level 151");
    EXPECT_TRUE(Shown(survival->lockTimeObj));
    EXPECT_FALSE(SurvivalConFig::isComplete);
    EXPECT_EQ(survival->timeUI->countDown, 23 * 3600);
}

TEST_F(WaveTilesTest, AFailedRecordNeverStartsTheFloorAndTheRetryLoadsIt) {
    LogIn();
    ServerPasses("CompleteFloor", 4);
    // The fault hits the first read of the record and is then used up, so the retry further down
    // gets a real answer.
    local->ScriptFault("LoadConfigUpgradeV2", {platform::BackendError{"ServiceUnavailable", "down", ""}, 0, false, 1});
    OpenTile();
    // The same instance is checked before and after the retry, which happens within the open scene
    // without loading it again.
    ShadowTowerGM* gm = ShadowTowerGM::instance();
    EXPECT_EQ(gm->recordState, ShadowTowerGM::RecordState::FAILED);
    EXPECT_FALSE(gm->_isLoaded);  // no batch was fetched for an unknown floor
    EXPECT_TRUE(Shown(tile().retryObj));
    EXPECT_FALSE(tile().btnShadowTower->interactable);
    tile().BtnShadowTower_Click();
    Frames(10);
    EXPECT_EQ(ActiveScene(), std::string(kShadowTowerTileScene));

    GameObject::Find("RetryLoadRecord")->GetComponent<platform::Button>()->OnPointerClick();
    Frames(6);
    EXPECT_EQ(gm->recordState, ShadowTowerGM::RecordState::LOADED);
    EXPECT_EQ(ShadowTowerConfig::floor, 4);
    EXPECT_EQ(tile().txtFloor->text, "Floor 5");
    EXPECT_TRUE(Shown(tile().playObj));
    EXPECT_FALSE(Shown(tile().retryObj));
}

TEST_F(WaveTilesTest, ARecordMissingMembersKeepsTheirDefaults) {
    // No login here: Apply works on the static counters directly. The 2 is a marker that the
    // record below, having no floor member, must leave alone.
    ShadowTowerConfig::floor = 2;
    EXPECT_TRUE(ProgressRecord::Apply(R"({"survival": 31, "Gold": 50})"));
    EXPECT_EQ(SurvivalConFig::survival, 31);
    EXPECT_EQ(ShadowTowerConfig::floor, 2);
    EXPECT_EQ(UpgradeConfig::Gold, 50);
    EXPECT_EQ(UpgradeConfig::GoldCheck, 7000);
    EXPECT_EQ(UpgradeConfig::GoldStart, 8000);
    // Valid JSON that is not an object is refused before anything is applied, so survival keeps
    // the 31 from the record before it.
    EXPECT_FALSE(ProgressRecord::Apply("[1]"));
    EXPECT_EQ(SurvivalConFig::survival, 31);
}

TEST_F(WaveTilesTest, TheSurvivalTileFetchesTheCountersBatchAndOpensTheBattle) {
    platform::Prefs::SetString("campaign1", R"({"level":6,"difficulty":0})");
    LogIn();
    ServerPasses("CompleteSurvival", 31);
    Open("PlayMenu");
    Frames(6);
    SurvivalMenuUI* survival = GameObject::Find("SurvivalMenu")->GetComponent<SurvivalMenuUI>();
    EXPECT_EQ(survival->txtFloor->text, "Level 32");
    // 31 finished levels make level 32 the next one, at index 1 of the second batch of 30.
    // isComplete turning true tells that this batch has arrived.
    EXPECT_EQ(SurvivalConFig::tempSurvival, 1);
    EXPECT_TRUE(SurvivalConFig::isComplete);
    EXPECT_FALSE(Shown(survival->lockTimeObj));
    GameObject::Find("SurvivalButton")->GetComponent<platform::Button>()->OnPointerClick();
    Frames(30);
    EXPECT_EQ(ActiveScene(), "Survival");
}

}  // namespace
