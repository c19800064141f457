#pragma once
// The army editor of the scene "Battle": the player composes one army from the army-unit
// catalogue, paying each unit with PvP gold, and saves it on the backend ("SaveTeam", through
// the screen's BattleBackendGM, which also starts an empty army and raises the redraw and hint
// events). Other players fight the saved army later; the same scene serves the shadow tower
// when UpgradeConfig::IsPvPMode is false (only the start button and the way back differ).
//
// Gold: the server holds it (UpgradeConfig::Gold, replaced by its answers). The editor spends
// and refunds its own copy while the player edits; a player without a saved army may spend the
// start gold the server grants to a first army (UpgradeConfig::GoldStart) - the server tops the
// gold up when it accepts that army, the client never raises UpgradeConfig::Gold itself.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "core/UnitType.h"
#include "frontend/pvp/SlotsBase.h"
#include "modes/online/UnitDataCache.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"

namespace platform {
class Animator;
class Button;
class ComponentRegistry;
class GameObject;
class Image;
class JsonValue;
class Text;
class Transform;
}  // namespace platform

class BattleEditorUI;
class BattleBuildUnitUI;
class BattleHelpUI;

// The army as the backend keeps it: {"Datas":[{"unitType":"VORAKEL"},...]}, compact, one
// element per unit in army order.
struct SavedArmy {
    static std::string Write(const std::vector<UnitTypes::Type>& units);
    // The kinds of the "Datas" elements whose "unitType" is a kind's member name (exact case);
    // other elements are skipped.
    static std::vector<UnitTypes::Type> Read(const platform::JsonValue& army);
};

struct BTData {
    static constexpr float diffInRow = 20;  // horizontal step of a placed unit's figure per row slot
};

class BattleEditorGM : public Singleton<BattleEditorGM> {
public:
    platform::Ref<BattleBuildUnitUI> buildUI;
    platform::Ref<BattleHelpUI> helpUI;
    platform::Ref<BattleEditorUI> ui;
    std::vector<UnitTypes::Type> units;      // the army shown and edited, in display order
    std::vector<UnitTypes::Type> saveUnits;  // snapshot taken when editing starts
    std::map<UnitTypes::Type, UnitData> dicUnits;  // copy of the catalogue made at start
    int gold = 0;          // the gold the editor spends and shows
    bool hasArmy = false;  // the server holds a saved army for the player

    static inline platform::Event<> addUnitEvent;
    static inline platform::Event<bool> editTeamEvent;
    static inline bool isEditTeam = false;
    // Display sort key: the army stays sorted by descending key after every add or remove.
    static const std::map<UnitTypes::Type, int>& enumOrder();

    // The "Teams" object of the upgrade-config record; an empty object starts an empty army.
    void LoadData(const platform::JsonValue& jsonObj);
    // The same for the SavedArmy text (an empty text starts an empty army).
    void LoadData(std::string_view text);
    void AddUnit(bool isAdd, UnitTypes::Type unitType);
    void EditTeam();
    void CancelEditTeam();
    void SaveTeam();
    void SaveDone(bool isComplete, int newGold);
    // The army state: placed units rebuilt, loading overlay hidden, population drawn.
    void StateBattle();
    // The gold the server's copy allows when nothing is being edited: the server gold, or the
    // start gold for a player without a saved army.
    int ServerGold() const;
    // The edited gold follows the server's copy while nothing is being edited.
    void RefreshGold();
    // The server's gold changed outside the editor (a mission paid): the screen shows it.
    void ServerGoldChanged();

    bool IsEnoughtGem(int price) const { return gold >= price; }
    bool IsSaveTeam() const;
    bool IsHasTeam() const { return !units.empty(); }
    // No catalogue unit is affordable.
    bool CheckGem() const;
    void ShowHelp(bool isShow);
    int PriceOf(UnitTypes::Type type) const;

    std::string TypeName() const override { return "BattleEditorGM"; }
    void VisitState(platform::FieldVisitor& v) override;

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    void SortUnits();
    platform::ScopedConnection levelChanged_;
};

// One placed unit of the army.
class BuildUnitItem : public platform::Component {
public:
    platform::Ref<platform::Transform> transItem;  // the figure, shifted by its row slot
    DicPreviewUnit previews;
    platform::Ref<platform::Text> txtName;
    platform::Ref<platform::Button> btnDrop;
    int sttInRow = 0;
    UnitTypes::Type unitType = UnitTypes::MINION;

    void SetData(int row, UnitTypes::Type type);
    void EditTeam(bool isEdit);
    void LevelChanged(UnitTypes::Type type);
    std::string TypeName() const override { return "BuildUnitItem"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection edit_, level_;
};

// One buy button of the buy row.
class SelectUnitItem : public platform::Component {
public:
    int price = 0;
    UnitTypes::Type unitType = UnitTypes::MINION;
    platform::Ref<platform::Image> icon;
    platform::Ref<platform::Text> txtPrice, txtLevel;
    platform::Ref<platform::Button> btnSelect;
    platform::Ref<platform::GameObject> lockObj, helpObj;

    void SetData(const UnitData& entry);
    // Lock, hint and level label.
    void LoadData();
    std::string TypeName() const override { return "SelectUnitItem"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection added_, changed_, level_;
};

class BattleBuildUnitUI : public platform::Component {
public:
    platform::Ref<platform::Transform> transBtn;
    std::vector<platform::Ref<SelectUnitItem>> items;
    // One buy button per active catalogue entry except ZEUS, in catalogue order.
    void Init(const std::vector<const UnitData*>& entries);
    std::string TypeName() const override { return "BattleBuildUnitUI"; }
};

class BattleHelpUI : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> helpObj;
    void ShowHelp(bool isShow);
    std::string TypeName() const override { return "BattleHelpUI"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection help_;
};

class BattleEditorUI : public platform::Component {
public:
    platform::Ref<platform::Button> btnBack, btnSave, btnEdit, btnCancel, btnBattle, btnShadowTower, btnWorldBoss;
    platform::Ref<platform::GameObject> btnUpgrade, chooseUnitObj, leaderObj, loadingObj;
    platform::Ref<platform::Text> txtGem, txtPopulation;
    platform::Ref<platform::Animator> alertPopulation;
    platform::Ref<platform::Transform> transParent;
    std::vector<platform::Ref<BuildUnitItem>> buildUnits;
    int curGold = 0;  // the gold copy taken when editing starts

    void ShowGold();
    void CheckTeam();
    void ShowArmyState();
    void ShowEditState();
    void BuildUnits(const std::vector<UnitTypes::Type>& units);
    void ShowPopulation(int count);
    void ShowLoading(bool isShow);
    void PlayAlert();

    void BtnEdit_Click();
    void BtnCancel_Click();
    void BtnSave_Click();
    void BtnBack_Click();
    void BtnBattle_Click();
    void BtnWorldBoss_Click();

    std::string TypeName() const override { return "BattleEditorUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    BuildUnitItem* CreateItem(int index);
    platform::Connection added_, changed_, user_;
};

void RegisterBattleEditorComponents(platform::ComponentRegistry& registry);
