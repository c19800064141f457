#pragma once
// The sandbox: a free battle in which the player buys soldiers for both armies with meat and
// watches them fight. SandBoxLv is its level (no waves, the plain statue test, the storm);
// SandBoxV2 the control panel with a spawn button per kind and side, the meat counter, the
// attack and defend commands for both armies at once, and a one-time guided tutorial.
//
// Meat spent here is held in memory (MeatUtils) and written at fixed points: when the panel is
// built, when the meat shop opens, when the battle ends, when the game goes to the background
// and when the scene ends.
#include <map>
#include <string>
#include <vector>

#include "battle/Level.h"
#include "battle/LevelLightning.h"
#include "core/Singleton.h"
#include "core/UnitType.h"
#include "platform/handles/Ref.h"

namespace platform {
class Animator;
class Button;
class ComponentRegistry;
class GameObject;
class Scene;
class Text;
class Transform;
}  // namespace platform

// The stored tutorial flag: 1 (the default) while the tutorial is still to be shown.
struct SandBoxUtils {
    static constexpr const char* KEY_SANDBOX_TUTORIAL = "KEY_SANDBOX_TUTORIAL";
    static bool OnTutorial();
    static void SetTutorialDone();
};

// One entry of the sandbox catalogue.
struct UnitSanBoxData {
    std::string icon;  // sprite name
    int price = 0;     // meat per soldier
};

class SandBoxLv : public Level {
public:
    std::vector<std::string> endlessLevelMusic;  // clip names
    LevelLightning lightning;

    GAME_TYPE GetGameType() override { return GAME_TYPE::SAND_BOX; }
    void LoadBackground() override;
    void DestroyBackground() override;
    // Once a side has won the camera stays where it is.
    void EndOfGameCheeringAndStatueFall() override {}

    void Begin();
    void InitData();

    std::string TypeName() const override { return "SandBoxLv"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// One spawn button of the panel.
class SpawnEnemyItem : public platform::Component {
public:
    platform::Ref<platform::Text> _txtSummon;
    platform::Ref<platform::Button> _btnSpawn;
    bool _isFriend = true;
    UnitTypes::Type _unitType = UnitTypes::MINER;

    void SetData(UnitTypes::Type type, const UnitSanBoxData& data, bool isFriend);
    std::string TypeName() const override { return "SpawnEnemyItem"; }
};

class SandBoxV2 : public Singleton<SandBoxV2> {
public:
    SandBoxV2() { UseSteps(platform::kStepUpdate); }

    // The catalogue and the buttons' order (scene data).
    std::vector<UnitTypes::Type> _sortUnits;
    std::map<UnitTypes::Type, UnitSanBoxData> _units;

    platform::Ref<platform::Transform> transFriends, transEnemys;
    platform::Ref<platform::Text> _lbMeats;
    platform::Ref<platform::Button> _btnDefense, _btnAttack, _btnHide1, _btnHide2, _btnShow;
    platform::Ref<platform::GameObject> _checkDefense, _checkAttack;
    platform::Ref<platform::Animator> animPopup;
    std::vector<platform::Ref<platform::GameObject>> _tutorials;
    platform::Ref<platform::Transform> _cacheTutFriends, _cacheTutEnemy;
    int _stepTutorial = 0;

    void InitializeUnits();
    // When the intro scroll closes: the panel shows and, 1 s of real time later, the tutorial
    // takes its first step.
    void StartGame();
    void Spawn(UnitTypes::Type type, bool isFriend);
    void Defend();
    void Attack();
    void BuyMeatDone();
    void IdleUI();
    void ShowUI();
    void HideUI();
    void DisableUI();
    void CheckTutorial();

    std::string TypeName() const override { return "SandBoxV2"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateMeatLabel();
    void PanCameraTo(bool isFriend);
    void OpenMeatShop();
    bool ended_ = false;
};

// The "SandBox" scene: the battle with the sandbox panel over it.
void BuildSandBoxScene(platform::Scene& scene);
void RegisterSandBoxComponents(platform::ComponentRegistry& registry);
