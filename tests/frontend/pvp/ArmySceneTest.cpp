// The army screen "Battle" against the local backend: the record load, the army editor within
// its gold and population limits, saving with "SaveTeam", the upgrade popup with "UpgradeUnit",
// and the reload overlay.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/GameSetup.h"
#include "frontend/pvp/BattleEditor.h"
#include "frontend/pvp/UpgradeUnit.h"
#include "modes/online/UnitDataCache.h"
#include "modes/online/UpgradeData.h"
#include "platform/animator/Animator.h"
#include "platform/backend/LocalBackend.h"
#include "platform/json/Json.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/BackendGM.h"
#include "services/CfBattleData.h"
#include "services/UpgradeConfig.h"
#include "tests/frontend/FrontEndFixture.h"

namespace {

using Type = UnitTypes::Type;
using platform::GameObject;

class ArmySceneTest : public testing_support::FrontEndTest {
protected:
    ArmySceneTest() {
        local = std::make_unique<platform::LocalBackend>(
            platform::LocalServer::ShippedConfig(":memory:", [] { return std::int64_t{1767225600}; }));
        platform::Backend::Install(local.get());
    }
    ~ArmySceneTest() override { platform::Backend::Install(nullptr); }

    // The services (their start logs in), then the army screen until its record has loaded.
    void OpenLoggedIn() {
        StartGameServices();
        Frames(6);
        ASSERT_TRUE(BackendGM::instance() && BackendGM::instance()->IsLogin());
        Open("Battle");
        Frames(6);
        ASSERT_NE(Editor(), nullptr);
        ASSERT_TRUE(UpgradeUnitGM::instance()->isLoadDone);
    }
    BattleEditorGM* Editor() { return BattleEditorGM::instance(); }
    BattleEditorUI* Screen() { return Editor()->ui.get(); }
    // Clicks the button object of that name (the one --input taps).
    void Tap(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        ASSERT_TRUE(go->activeInHierarchy()) << name;
        go->GetComponent<platform::Button>()->onClick.Emit();
        Frames(1);
    }
    bool Shown(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
    std::string TextOf(const platform::Ref<platform::Text>& t) { return t ? t->text : "<none>"; }
    // Server calls straight to the server, as another device of the player would make them.
    void ServerCall(const std::string& function, const std::string& args) {
        local->server().Handle(local->SessionPlayerId(), {"ExecuteFunction", function, args});
    }

    std::unique_ptr<platform::LocalBackend> local;
};

TEST_F(ArmySceneTest, ANewPlayerBuildsWithinTheLimitsAndOnlyAnAcceptedSaveCounts) {
    UpgradeConfig::IsPvPMode = true;
    OpenLoggedIn();
    // No saved army: the server's gold stays 0 on the client; the editor may spend the start gold
    // the server grants a first army.
    EXPECT_EQ(UpgradeConfig::Gold, 0);
    EXPECT_EQ(Editor()->gold, 8000);
    EXPECT_EQ(TextOf(Screen()->txtGem), "8000");
    EXPECT_TRUE(CfBattleData::IsShowHelp());
    EXPECT_TRUE(Shown("HelpBuy"));
    EXPECT_FALSE(Shown("loadingObj"));

    Tap("BtnEdit_Click");
    EXPECT_TRUE(Shown("chooseUnitObj"));
    EXPECT_FALSE(Shown("AddUnit_ZEUS") || GameObject::Find("AddUnit_ZEUS"));  // never offered for sale
    for (int i = 0; i < 30; ++i) Tap("AddUnit_MINION");
    EXPECT_EQ(Editor()->units.size(), 30u);
    EXPECT_EQ(Editor()->gold, 2000);
    // The 31st: the population alert, army and gold unchanged.
    Tap("AddUnit_MINION");
    EXPECT_EQ(Editor()->units.size(), 30u);
    EXPECT_EQ(Editor()->gold, 2000);
    EXPECT_TRUE(Screen()->alertPopulation->IsInState("Alert"));
    EXPECT_EQ(TextOf(Screen()->txtPopulation), "30/30");
    // 6000 is below the save threshold: no Save button.
    EXPECT_FALSE(Shown("BtnSave_Click"));

    // A save the server refuses ({"isUpgrade":0}) does not count as saved.
    Editor()->SaveTeam();
    Frames(3);
    EXPECT_FALSE(CfBattleData::IsSaveTeams());
    EXPECT_EQ(UpgradeConfig::Gold, 0);
    EXPECT_EQ(Editor()->units.size(), 30u);
    EXPECT_FALSE(Shown("loadingObj"));

    Tap("BtnEdit_Click");
    for (int i = 0; i < 5; ++i) Tap("DropUnit_MINION");
    EXPECT_EQ(Editor()->gold, 3000);
    Tap("AddUnit_GIANT");
    Tap("AddUnit_GIANT");
    EXPECT_EQ(Editor()->gold, 0);
    // Without gold a buy changes nothing.
    Tap("AddUnit_ARCHER");
    EXPECT_EQ(Editor()->units.size(), 27u);
    // Sorted by the display order: giants before minions.
    EXPECT_EQ(Editor()->units.front(), Type::GIANT);
    EXPECT_EQ(Editor()->units[1], Type::GIANT);
    EXPECT_EQ(Editor()->units.back(), Type::MINION);
    ASSERT_TRUE(Shown("BtnSave_Click"));
    Tap("BtnSave_Click");
    Frames(3);
    EXPECT_TRUE(CfBattleData::IsSaveTeams());
    EXPECT_EQ(UpgradeConfig::Gold, 0);  // the server's answer: 8000 - 8000
    EXPECT_FALSE(BattleEditorGM::isEditTeam);
    EXPECT_FALSE(CfBattleData::IsShowHelp());
    EXPECT_TRUE(Shown("BtnBattle_Click"));
    EXPECT_TRUE(Shown("BtnShow_Click"));
    platform::ServerAnswer data = local->server().Handle(local->SessionPlayerId(), {"GetUserData", "", "{}"});
    std::optional<platform::JsonValue> doc = platform::Json::Parse(data.result);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->Get("Data").Get("Teams").AsString(), SavedArmy::Write(Editor()->units));
}

TEST_F(ArmySceneTest, CancelRestoresTheArmyAndTheGoldOfTheEditsStart) {
    StartGameServices();
    Frames(6);
    ServerCall("SaveTeam", R"({"Teams":"{\"Datas\":[{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"}]}"})");
    Open("Battle");
    Frames(6);
    ASSERT_EQ(Editor()->gold, 500);
    const std::vector<Type> saved(5, Type::GIANT);
    Tap("BtnEdit_Click");
    Tap("DropUnit_GIANT");
    Tap("DropUnit_GIANT");
    Tap("DropUnit_GIANT");
    EXPECT_EQ(Editor()->gold, 5000);
    Tap("AddUnit_VEZUZIDA");
    Tap("AddUnit_ARCHER");
    // VORAKEL goes first: [VORAKEL, ARCHER, VEZUZIDA].
    Tap("AddUnit_VORAKEL");
    EXPECT_EQ(Editor()->units, (std::vector<Type>{Type::VORAKEL, Type::ARCHER, Type::VEZUZIDA, Type::GIANT, Type::GIANT}));
    EXPECT_EQ(Editor()->gold, 5000 - 500 - 400 - 900);
    Tap("DropUnit_ARCHER");
    EXPECT_EQ(Editor()->gold, 5000 - 500 - 900);
    Tap("BtnCancel_Click");
    EXPECT_EQ(Editor()->units, saved);
    EXPECT_EQ(Editor()->gold, 500);
    EXPECT_EQ(TextOf(Screen()->txtGem), "500");
    EXPECT_FALSE(Shown("chooseUnitObj"));
}

// In PvP the battle profile stands at the foot of the army view and hides with it while the
// army is edited, where the buy row takes its place.
TEST_F(ArmySceneTest, TheBattleProfileHidesWhileTheArmyIsEdited) {
    UpgradeConfig::IsPvPMode = true;
    OpenLoggedIn();
    EXPECT_TRUE(Shown("BattleProfile"));
    Tap("BtnEdit_Click");
    EXPECT_TRUE(Shown("chooseUnitObj"));
    EXPECT_FALSE(Shown("BattleProfile"));
}

TEST_F(ArmySceneTest, TheUpgradePopupBuysOneLevelAtTheServersPrice) {
    StartGameServices();
    Frames(6);
    ServerCall("SaveTeam", R"({"Teams":"{\"Datas\":[{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"},{\"unitType\":\"GIANT\"}]}"})");
    Open("Battle");
    Frames(6);
    const int gold = UpgradeConfig::Gold;
    EXPECT_EQ(gold, 8000 - 7500);  // the first army is paid from the start gold
    EXPECT_EQ(Editor()->units.size(), 5u);
    EXPECT_EQ(Editor()->gold, gold);

    Tap("BtnShow_Click");
    UpgradeUnitUI* ui = UpgradeUnitGM::instance()->ui.get();
    // Opens on the swordsman at level 1; the price is the growth formula's.
    EXPECT_TRUE(Shown("popup"));
    EXPECT_FALSE(Shown("GoldPanel"));
    EXPECT_EQ(TextOf(ui->txtPreviewLevel), "Level 1");
    EXPECT_EQ(TextOf(ui->txtNextLevel), "2");
    EXPECT_EQ(TextOf(ui->txtGoldUpgrade), std::to_string(UpgradeData::GetGoldUp(Type::ZEDUVUDURI, 1)));
    EXPECT_EQ(TextOf(ui->txtGold[0]), std::to_string(gold));
    EXPECT_TRUE(GameObject::Find("ChooseUnit_ZEDUVUDURI")->transform()->Find("selected")->gameObject()->activeSelf());

    Tap("ChooseUnit_ARCHER");
    const int price = UpgradeData::GetGoldUp(Type::ARCHER, 1);
    platform::Button* upgrade = GameObject::Find("BtnUpgrade_Click")->GetComponent<platform::Button>();
    upgrade->onClick.Emit();
    upgrade->onClick.Emit();  // a second tap while busy is ignored
    EXPECT_TRUE(ui->_isUpgrade);
    EXPECT_TRUE(Shown("loadingUpObj"));
    Frames(4);
    EXPECT_FALSE(ui->_isUpgrade);
    EXPECT_EQ(UpgradeConfig::Gold, gold - price);
    EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::ARCHER), 2);
    EXPECT_EQ(TextOf(ui->txtCurLevel), "2");
    EXPECT_EQ(TextOf(ui->txtGold[0]), std::to_string(gold - price));
    // The army screen's gold follows, and the buy row shows the new level.
    EXPECT_EQ(Editor()->gold, gold - price);
    Tap("BtnClose_Click");
    EXPECT_FALSE(Shown("popup"));
    EXPECT_TRUE(Shown("GoldPanel"));
    Tap("BtnEdit_Click");
    for (const auto& item : Editor()->buildUI->items)
        if (item->unitType == Type::ARCHER) {
            EXPECT_EQ(TextOf(item->txtLevel), "Lv 2");
        }
}

TEST_F(ArmySceneTest, UpgradeAnswersChangeLevelAndGoldOnlyWhenAccepted) {
    OpenLoggedIn();
    UpgradeUnitGM* gm = UpgradeUnitGM::instance();
    UpgradeUnitUI* ui = gm->ui.get();
    ui->BtnShow_Click();
    UpgradeData::SetPlayerLevel(Type::ZEDUVUDURI, 4);
    gm->ChooseUnit(Type::ZEDUVUDURI);
    UpgradeConfig::Gold = 10;
    ui->LoadUnit(*ui->_curUnit);
    // Short of gold: the markers show, yet the button still asks the server.
    EXPECT_EQ(TextOf(ui->txtPreviewLevel), "Level 4");
    EXPECT_TRUE(Shown("lockObj"));

    struct Case {
        const char* answer;
        int gold, level;
        bool sound;
    };
    const Case cases[] = {
        {R"({"isUpgrade":0})", 10, 4, false},
        {"", 10, 4, false},
        {"not json", 10, 4, false},
        {R"({"isUpgrade":1,"Gold":120,"level":5})", 120, 5, true},
        {R"({"isUpgrade":1})", 120, 1, true},
    };
    for (const Case& c : cases) {
        ui->ShowLoadingUpgrade(true);
        gm->OnUpgrade(Type::ZEDUVUDURI, c.answer);
        EXPECT_FALSE(ui->_isUpgrade) << c.answer;
        EXPECT_EQ(UpgradeConfig::Gold, c.gold) << c.answer;
        EXPECT_EQ(UpgradeData::GetPlayerLevel(Type::ZEDUVUDURI), c.level) << c.answer;
        if (c.sound) {
            EXPECT_EQ(TextOf(ui->txtCurLevel), std::to_string(c.level)) << c.answer;
            EXPECT_EQ(TextOf(ui->txtNextLevel), std::to_string(c.level + 1)) << c.answer;
            EXPECT_EQ(TextOf(ui->txtGold[0]), std::to_string(c.gold)) << c.answer;
        }
    }
}

TEST_F(ArmySceneTest, TheSavedArmyIsCompactAndUnknownKindsAreSkipped) {
    EXPECT_EQ(SavedArmy::Write({Type::VORAKEL, Type::VEZUZIDA}), R"({"Datas":[{"unitType":"VORAKEL"},{"unitType":"VEZUZIDA"}]})");
    std::optional<platform::JsonValue> army = platform::Json::Parse(
        R"({"Datas":[{"unitType":"GIANT"},{"unitType":"giant"},{"unitType":"5"},{"unitType":7},{},{"unitType":"ARCHER"}]})");
    ASSERT_TRUE(army.has_value());
    EXPECT_EQ(SavedArmy::Read(*army), (std::vector<Type>{Type::GIANT, Type::ARCHER}));
}

TEST_F(ArmySceneTest, StatsAreShownToTwoDecimalsAndHealthToTheNearestEven) {
    struct Case {
        float value;
        const char* text;
    };
    for (const Case& c : {Case{12.3456f, "12.35"}, Case{8.0f, "8"}, Case{1.5f, "1.5"}, Case{0.004f, "0"}, Case{103.0f, "103"}})
        EXPECT_EQ(UpgradeUnitUI::FormatStat(c.value), c.text) << c.value;
}

TEST_F(ArmySceneTest, AFailedReloadLoginLeadsBackToTheReloadButton) {
    local->ScriptFault("Login", {platform::BackendError{"ServiceUnavailable", "down", "r"}, 0, false, -1});
    StartGameServices();
    Frames(4);
    Open("Battle");
    Frames(3);
    EXPECT_TRUE(Shown("reload"));
    EXPECT_FALSE(UpgradeUnitGM::instance()->isLoadDone);

    GameObject::Find("BtnReload_Click")->GetComponent<platform::Button>()->onClick.Emit();
    EXPECT_TRUE(Shown("loading"));
    Frames(4);
    // The login failed: the reload button is back, not a spinner for ever.
    EXPECT_TRUE(Shown("reload"));
    EXPECT_FALSE(Shown("loading"));

    local->ClearFaults();
    Tap("BtnReload_Click");
    Frames(8);
    EXPECT_TRUE(UpgradeUnitGM::instance()->isLoadDone);
    EXPECT_FALSE(Shown("reload"));
    EXPECT_FALSE(Shown("loadingObj"));
    EXPECT_EQ(Editor()->gold, 8000);
}

TEST_F(ArmySceneTest, BackLeadsToTheMenuOfTheMode) {
    for (bool pvp : {true, false}) {
        OpenLoggedIn();
        UpgradeConfig::IsPvPMode = pvp;
        Tap("BtnBack_Click");
        Frames(60);
        EXPECT_EQ(ActiveScene(), pvp ? "MainMenu" : "PlayMenu");
        // The catalogue is kept across scenes, so every army-battle scene finds it.
        ASSERT_NE(UnitDataCache::instance(), nullptr);
        EXPECT_TRUE(UnitDataCache::instance()->IsHasUnit(Type::GIANT));
    }
}

}  // namespace
