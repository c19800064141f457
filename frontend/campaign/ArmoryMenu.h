#pragma once
// The armory (scene "Armory"): upgrade points are spent here on the upgrades of the catalogue.
// One button per upgrade (shown from its minimum campaign level on), the selected upgrade's
// title and description, the unspent points, a progress bar per upgrade, the previews of the
// soldiers and the statue by level, and in the endless nights the barricade purchase. Its
// "ready" and "map" buttons leave by the mode of the current save slot.
//
// UpgradeBox: the look of one upgrade button once its upgrade is at its maximum.
#include <functional>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

class UpgradeBox : public platform::Component {
public:
    std::vector<platform::ObjectLink<platform::GameObject>> disableOnceUpgraded;
    std::vector<platform::ObjectLink<platform::GameObject>> enableOnceUpgraded;
    // Shown objects fire "FullyUpgraded" on the animator in their children unless skipped.
    void SetUpgraded(bool skipAnimation);

    std::string TypeName() const override { return "UpgradeBox"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class ArmoryMenu : public platform::Component {
public:
    ArmoryMenu() { UseSteps(platform::kStepUpdate); }

    struct UpgradeButton {
        platform::Ref<platform::Button> button;
        std::string upgrade;
        int minLevel = 0;  // shown only above this campaign level
    };

    platform::ObjectLink<platform::Text> description;
    platform::ObjectLink<platform::Text> title;
    platform::ObjectLink<platform::Text> upgradePoints;
    std::string selectedItem;
    platform::ObjectLink<platform::GameObject> endlessDeadsBarricadeUpgrade;
    // Preview per kind, by name ("Miner", "Archer", ...).
    std::vector<std::pair<std::string, platform::Ref<platform::GameObject>>> previews;
    platform::ObjectLink<platform::GameObject> statue;
    platform::ObjectLink<platform::AudioSource> audioSource;
    std::vector<UpgradeButton> upgradeButtons;
    platform::ObjectLink<platform::GameObject> youHavePointsLeftToSpend;
    static inline bool justCameFromMap = false;

    void SelectUpgrade(const std::string& upgrade);
    void Upgrade();
    void ReadyButton();
    void MapButton();
    void ShopButton();
    void SkinButton();
    void Back();
    static bool JustCameFromMap() { return justCameFromMap; }
    static bool IsFullyUpgraded(std::string_view key);
    // Fills every bar for the key just selected or upgraded (possibly empty).
    void SetProgressBars(const std::string& key);
    void UpdateInteractivity();
    void ShowForLevel();
    void DressPreviews();
    static void UnlockUpgradeAchievements();

    static void ResetForTests() {
        justCameFromMap = false;
    }

    std::string TypeName() const override { return "ArmoryMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
};

void BuildArmoryScene(platform::Scene& scene);
void RegisterArmoryComponents(platform::ComponentRegistry& registry);
