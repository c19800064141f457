#pragma once
// The survival tile on the play menu's survival entry: it shows "Level n" and opens the battle
// scene "Survival" when the server's batch ("Survival_n", n = level div 30) holds the level, or
// a lock with the countdown to the next local midnight when it does not (the end of the
// authored levels). SurvivalMenu learns the counter (the record, while it is still 0) and then
// fetches the batch once per visit, cached by entry index.
//
// Mends: a record missing members keeps the defaults of those members (ProgressRecord); a record
// that fails to load offers a retry; a login that completes after the menu opened still starts
// the record load.
#include <string>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/FloorBatch.h"

class CheckTimeUI;

namespace platform {
class ComponentRegistry;
class Transform;
}  // namespace platform

class SurvivalMenuUI : public platform::Component {
public:
    platform::Ref<platform::Text> txtFloor;
    platform::Ref<platform::Button> btnSurvival;
    platform::Ref<CheckTimeUI> timeUI;
    platform::Ref<platform::GameObject> lockTimeObj, loadingObj;
    bool isUnlockSurvival = false;
    platform::Ref<platform::GameObject> modeSurvivalObj, lockSurvivalObj;
    platform::Ref<platform::Text> txtUnlockSurvival;
    platform::Ref<platform::GameObject> retryObj;

    void LoadUI(bool isComplete);
    void SetData();
    void ShowLoading(bool isShow);
    void ShowRetry(bool isShow);
    // Opens the survival battle when the current level is playable; otherwise nothing.
    static void BtnSurvival_Click();

    std::string TypeName() const override { return "SurvivalMenuUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
};

class SurvivalMenu : public platform::Component {
public:
    static constexpr const char* cfSurvival = "Survival_{0}";

    SurvivalMenu() { UseSteps(platform::kStepUpdate); }

    platform::Ref<SurvivalMenuUI> ui;
    std::vector<LevelDataST> datas;
    bool _isComplete = false;    // this visit's verdict: true = playable
    bool _isLoaded = false;      // this visit's fetch has started
    bool _isLoadConfig = false;  // the counter is known for this visit
    bool _waitingForLogin = false;

    void LoadConfig();
    void LoadConfigDone(bool isCompleted);
    void RetryLoadConfig();
    void ClientGetTitleData();
    static std::string GetKeyFloor(int survival);
    void ParseData(std::string_view text);

    std::string TypeName() const override { return "SurvivalMenu"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

// The tile on the play menu's survival entry. The entry's button stays the play menu's (its
// locked-mode message and the login popup need it live); PlayMenu.SurvivalButton goes through
// SurvivalMenuUI::BtnSurvival_Click, which refuses the tap while the level is not playable.
void AddSurvivalTile(platform::Transform& entry);
void RegisterSurvivalMenuComponents(platform::ComponentRegistry& registry);
