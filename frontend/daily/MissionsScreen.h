#pragma once
// The missions screen (scene "Missions"): the list of permanent goals with their progress, the
// claim of each reached goal's gems, the gem counter, and the claim check (`CheckHack`) that
// takes back the gems of a claimed mission whose counter no longer reaches its goal.
//
// MissionsGM (economy) holds the list and the rules; MissionsUI starts the screen, the
// MissionsScrollView shows the list on a recycling list view, and each row is a MissionItem.
// MissionsInventoryCount is the badge of the main menu's missions button; GameServices runs the
// claim check at the start of the scene that holds it.
#include <string>
#include <vector>

#include "core/SerializableDictionary.h"
#include "platform/event/Event.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/Mission.h"

namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

// The common base of list cells (the missions rows, the campaign map's level cells): a row's
// component that redraws itself for the data it was given.
class CellView : public platform::Component {
public:
    virtual void RefreshCellView() {}
};

class MissionItem : public CellView {
public:
    Mission mission;
    platform::ObjectLink<platform::Image> sprIcon;
    platform::ObjectLink<platform::Text> lbTitle;
    platform::ObjectLink<platform::Text> lbReward;
    platform::ObjectLink<platform::Image> sprFill;
    platform::ObjectLink<platform::Button> btnClaim;
    platform::ObjectLink<platform::Text> lbProgress;
    platform::ObjectLink<platform::Transform> objDone;
    platform::ObjectLink<platform::Transform> objLock;

    // Draws the row for `mission` (after its claim check).
    void Init();
    void OnBtnClaimClick();
    // The row's claim check: a claimed mission below its goal gives its gems back.
    void CheckHack();
    void RefreshCellView() override { Init(); }

    std::string TypeName() const override { return "MissionItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    bool bound_ = false;
};

class MissionsScrollView : public platform::Component {
public:
    float heightCell = 100.0f;
    platform::ObjectLink<platform::RecyclingListView> scroller;
    // The missions shown, a copy of the manager's list.
    static inline std::vector<Mission> data;

    void Show(const std::vector<Mission>& list, bool isKeepPosition);
    void Hide() {}

    std::string TypeName() const override { return "MissionsScrollView"; }
    void VisitFields(platform::FieldVisitor& v) override;
    static void ResetForTests() { data.clear(); }

protected:
    void Start() override;

private:
    void EnsureBound();
};

class MissionsIconDictionary : public EngineSerializedDictionary<MISSION_TYPE, std::string> {};

class MissionsUI : public platform::Component {
public:
    MissionsUI() { UseSteps(platform::kStepUpdate); }

    MissionsIconDictionary missionsIcon;
    std::string spDefault = "Gem";
    platform::ObjectLink<platform::Text> txtGems;
    platform::ObjectLink<MissionsScrollView> scrollView;
    float gems = 0;
    float gemVelocity = 0;

    const std::string& GetIcon(MISSION_TYPE type) const;
    // Back to the main menu behind the overlay.
    void MainMenuButton();

    std::string TypeName() const override { return "MissionsUI"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// The count of claimable missions on the main menu's missions button; hidden when none.
class MissionsInventoryCount : public platform::Component {
public:
    platform::ObjectLink<platform::Text> inventory;

    std::string TypeName() const override { return "MissionsInventoryCount"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

// Runs the claim check at the start of its scene, then uploads the totals when the remote
// services are ready.
class GameServices : public platform::Component {
public:
    std::string TypeName() const override { return "GameServices"; }

protected:
    void Start() override;
};

void BuildMissionsScene(platform::Scene& scene);
void RegisterMissionsScreenComponents(platform::ComponentRegistry& registry);
