#pragma once
// The shadow tower's tile in the army-editor scene (tower mode): it shows the floor to play and
// either a play button or a lock with the countdown to the next local midnight. ShadowTowerGM
// loads the record that sets the floor, then reads the floor's batch from the title data
// ("Floor_n", n = floor div 30) once per visit, cached by entry index.
//
// The floor is never played from a record that did not load: after a failed load the tile
// offers a retry and keeps its play button off until the record is in.
//
// BattleMenuUI is a menu tile that opens the army editor in tower mode (login first).
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/FloorBatch.h"

class CheckTimeUI;

namespace platform {
class ComponentRegistry;
class Scene;
class Transform;
}  // namespace platform

// The tile's own scene, which holds it until the army-editor scene "Battle" carries it.
inline constexpr std::string_view kShadowTowerTileScene = "ShadowTowerTile";

class ShadowTowerUI : public platform::Component {
public:
    platform::Ref<platform::Text> txtFloor;
    platform::Ref<platform::Button> btnShadowTower;
    platform::Ref<CheckTimeUI> timeUI;
    platform::Ref<platform::GameObject> playObj, lockObj, loadingObj;
    platform::Ref<platform::GameObject> retryObj;  // shown after a failed record load

    void LoadUI(bool isComplete);
    void SetData();
    void ShowRetry(bool shown);
    void BtnShadowTower_Click();

    std::string TypeName() const override { return "ShadowTowerUI"; }

protected:
    void Awake() override;
};

class ShadowTowerGM : public Singleton<ShadowTowerGM> {
public:
    static constexpr const char* cfShadowTower = "Floor_{0}";
    enum class RecordState : int { LOADING = 0, LOADED = 1, FAILED = 2 };

    ShadowTowerGM() { UseSteps(platform::kStepUpdate); }

    platform::Ref<ShadowTowerUI> ui;
    bool _isLoaded = false;    // this visit's fetch has started
    std::vector<LevelDataST> datas;
    bool _isComplete = false;  // this visit's verdict: true = locked (also while fetching)
    RecordState recordState = RecordState::LOADING;

    void ClientGetTitleData();
    static std::string GetKeyFloor(int floor);
    void ParseData(std::string_view text);
    // Loads the record again after a failure.
    void RetryLoadRecord();

    std::string TypeName() const override { return "ShadowTowerGM"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    void LoadRecord();
    bool _waitingForLogin = false;
};

class BattleMenuUI : public platform::Component {
public:
    platform::Ref<platform::Button> btnStartGame;
    platform::Ref<platform::GameObject> effObj, lockObj, unLockObj;
    platform::Ref<platform::Text> txtLockLevel;
    bool isHide = true;

    void StartNewGame();

    std::string TypeName() const override { return "BattleMenuUI"; }

protected:
    void Start() override;
};

// The tower tile (ShadowTowerGM + ShadowTowerUI) under a canvas of the army-editor scene.
void AddShadowTowerTile(platform::Transform& canvas);
// The menu tile that opens the army editor in tower mode.
void AddBattleMenuTile(platform::Transform& canvas, platform::Vector2 position);
// The tile's own scene: the tile on a plain canvas with a way back to the play menu.
void BuildShadowTowerTileScene(platform::Scene& scene);
void RegisterShadowTowerComponents(platform::ComponentRegistry& registry);
