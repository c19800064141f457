#pragma once
// The army scene's record loader and the unit upgrade popup. When the scene opens and the
// player is logged in, UpgradeUnitGM loads the upgrade-config record ("LoadConfigUpgradeV2"):
// the PvP gold, the growth table, the unit levels and the saved army, which it hands to the
// army editor. The popup shows one unit at a time - its figure dressed in the equipment of its
// level, level, damage, range and health now and after the next level, the price of the next
// level - and buys one level with PvP gold through "UpgradeUnit"; the server decides.
//
// LoadDataGM/LoadDataUI are the loading and reload overlay of the record load: without a login
// the reload button shows from the start; it logs in again and, once logged in, the record
// loads. A login that fails brings the reload button back.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/UnitType.h"
#include "frontend/pvp/SlotsBase.h"
#include "modes/online/UnitDataCache.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"

namespace platform {
class Button;
class ComponentRegistry;
class GameObject;
class Text;
class Transform;
}  // namespace platform

class UpgradeUnitUI;
class LoadDataUI;

class UpgradeUnitGM : public Singleton<UpgradeUnitGM> {
public:
    UpgradeUnitGM() { UseSteps(platform::kStepUpdate); }

    std::vector<UnitData> units;  // the catalogue, copied from UnitDataCache at start
    platform::Ref<UpgradeUnitUI> ui;
    bool _isCheckLogin = false;  // the record load of this visit has been started
    bool isLoadDone = false;     // the record load of this visit has ended (either way)

    void LoadConfig();
    // Applies an answer of "LoadConfigUpgradeV2" (an empty text is a failed load).
    void OnLoadConfig(const std::string& result);
    void EndLoadConfig(bool isLoaded);
    void ChooseUnit(UnitTypes::Type type);
    void Upgrade(UnitTypes::Type type);
    // Applies an answer of "UpgradeUnit" for the kind.
    void OnUpgrade(UnitTypes::Type type, const std::string& result);
    // The reload button: log in again; the record loads once the login succeeds.
    void Reload();
    const UnitData* Entry(UnitTypes::Type type) const;

    std::string TypeName() const override { return "UpgradeUnitGM"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// One unit tab of the popup.
class BtnChooseUnitUp : public platform::Component {
public:
    platform::Ref<platform::Button> btnUnit;
    std::vector<platform::Ref<platform::Text>> txtName;
    platform::Ref<platform::GameObject> selected;
    UnitTypes::Type _unitType = UnitTypes::MINION;

    void SetData(const UnitData& entry);
    std::string TypeName() const override { return "BtnChooseUnitUp"; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection choose_;
};

class UpgradeUnitUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> goldHideObj, popup, loadingUpObj, lockObj, shopObj;
    std::vector<platform::Ref<platform::Text>> txtGold;
    platform::Ref<platform::Text> txtGoldUpgrade, txtName, txtPreviewLevel, txtCurLevel, txtCurHealth, txtCurDamage,
        txtCurRange, txtNextLevel, txtNextHealth, txtNextDamage, txtNextRange;
    DicPreviewUnit dicPreview;
    platform::Ref<platform::Transform> transBtn;
    platform::Ref<platform::Button> btnShow, btnUpgrade, btnClose;
    std::vector<platform::Ref<BtnChooseUnitUp>> tabs;
    const UnitData* _curUnit = nullptr;  // owned by UpgradeUnitGM::units
    int _level = 1;
    bool _isUpgrade = false;  // a request is running

    static inline platform::Event<UnitTypes::Type> chooseUnit;

    void LoadBtnChooseUnits(const std::vector<UnitData>& units);
    void LoadUnit(const UnitData& unitData);
    void LoadLevel();
    void LoadDamage();
    void LoadRange();
    void LoadHealth();
    void LoadName();
    void LoadGold(int gold);
    void ShowLoadingUpgrade(bool isShow);
    void ReloadData(int gold, int level);
    void ShowPupup();
    void HidePopup();
    void BtnShow_Click();
    void BtnClose_Click();
    void BtnUpgrade_Click();

    // A stat rounded to 2 decimals, halves to even, written as the float's shortest text.
    static std::string FormatStat(float value);

    std::string TypeName() const override { return "UpgradeUnitUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override { _isUpgrade = false; }
};

class LoadDataUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> loading, reload;
    platform::Ref<platform::Button> btnReload;

    void ShowLoading(bool isShow);
    void ShowReload(bool isShow);
    std::string TypeName() const override { return "LoadDataUI"; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Connection loginFailed_;
};

class LoadDataGM : public Singleton<LoadDataGM> {
public:
    platform::Ref<LoadDataUI> ui;
    bool isLoadData = false;
    void ShowLoading(bool isShow);
    void ShowReload(bool isShow);
    std::string TypeName() const override { return "LoadDataGM"; }
};

// A second reload panel; its button runs the record load again. Nothing shows it by itself.
class BattleBackendUI : public platform::Component {
public:
    platform::Ref<platform::GameObject> loadingObj, popupReload;
    platform::Ref<platform::Button> btnReload;
    void ShowLoading(bool isShow);
    void ShowReload(bool isShow);
    std::string TypeName() const override { return "BattleBackendUI"; }

protected:
    void Start() override;
};

// One tab of the popup under `parent`, its button named after its operation ("ChooseUnit_ARCHER").
BtnChooseUnitUp* CreateChooseUnitTab(platform::Transform* parent, UnitTypes::Type type, int index);

void RegisterUpgradeUnitComponents(platform::ComponentRegistry& registry);
