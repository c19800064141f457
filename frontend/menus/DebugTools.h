#pragma once
// The developer's tools. They exist in the build but are reached only under the developer
// setting (DeveloperSettings): the "Debug" scene is registered only then, and the tools that
// grant gems, edit saves or write files refuse to act without it.
//
// DebugController: the level launcher (one button per level name; a tap loads "Game" on that
// level) with the campaign and gem tools. SpawnEnemyV2: a popup for a running battle that builds
// a number of soldiers of a chosen kind for either army. TestExData: the unit statistics export
// to the streaming-assets file "golconfig2.csv".
//
// Departures, each a fault: the CSV is written culture-invariant ("." decimal point) whatever
// the device's locale; a spawner amount that is not a whole number (or is negative, or too big)
// is refused with a message instead of crashing; TestExData deletes and rewrites its file only
// under the developer setting.
#include <optional>
#include <string>
#include <vector>

#include "core/UnitType.h"
#include "frontend/PopupUIV2.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

class Unit;

class DebugController : public platform::Component {
public:
    platform::Ref<platform::GameObject> levelContent;
    platform::Ref<platform::GameObject> buttonPrefab;
    std::vector<std::string> levelNames;

    void LoadLevel(const std::string& name);
    void TestGamerPersonality();
    void ResetCampaign();
    void NextLevel();
    void AddGems();
    void BackToMainMenu();

    std::string TypeName() const override { return "DebugController"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

class SpawnEnemyV2 : public PopupUIV2<SpawnEnemyV2> {
public:
    // The most soldiers one tap builds.
    static constexpr int kMaxAmount = 250;

    platform::ObjectLink<platform::Dropdown> dropFriends;
    platform::ObjectLink<platform::Dropdown> dropEnemys;
    platform::ObjectLink<platform::InputField> amountFriends;
    platform::ObjectLink<platform::InputField> amountEnemys;
    platform::ObjectLink<platform::Button> btnSpawnFriend;
    platform::ObjectLink<platform::Button> btnSpawnEnemy;

    // A whole number 0..kMaxAmount, or nothing (the text is refused).
    static std::optional<int> ParseAmount(const std::string& text);

    void Init() override;
    void BtnSpawnFriend_Click();
    void BtnSpawnEnemy_Click();
    void ClosePopUp() override {}

    std::string TypeName() const override { return "SpawnEnemyV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    // Builds `amount` of the kind for the army; false (with a notice) when refused.
    bool Spawn(bool friendly, platform::Dropdown* drop, platform::InputField* amount);
};

class TestExData : public platform::Component {
public:
    static constexpr const char* kFileName = "golconfig2.csv";

    std::vector<UnitTypes::Type> units;

    // The export's text: the header, then one line per unit numbered from 0; numbers with "."
    // as decimal point.
    static std::string BuildCsv(const std::vector<const Unit*>& units);
    // Writes the export of `units` (their templates) to the streaming-assets folder; only under
    // the developer setting. True when written.
    bool Export();

    std::string TypeName() const override { return "TestExData"; }

protected:
    void Start() override { Export(); }
};

// The developer's keys in a battle (added to every "Game" scene under the developer setting):
// Space opens the spawner popup, E exports the unit statistics.
class TestPopupSpawnEnemy : public platform::Component {
public:
    TestPopupSpawnEnemy() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "TestPopupSpawnEnemy"; }

protected:
    void Update() override;
};

// Under the developer setting, every battle scene gets the developer's keys.
void ConnectDeveloperTools(platform::SceneManager& scenes);

void BuildDebugScene(platform::Scene& scene);
void RegisterDebugComponents(platform::ComponentRegistry& registry);
