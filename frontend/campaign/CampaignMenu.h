#pragma once
// The way into the campaign (scene "CampaignMenu"): three save-slot cards and the difficulty
// choice. A used card continues its campaign on the campaign map, opens the level select of its
// slot and can delete its slot after a confirmation; an empty card leads to the difficulty
// choice, which starts a new campaign in that slot.
//
// The campaign goes on through its map: a continued or new campaign opens "Map", whose play
// button starts the battle.
#include <string>
#include <vector>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

// The scene names of the campaign's screens.
struct CampaignScenes {
    static inline const std::string CampaignMenu = "CampaignMenu";
    static inline const std::string Map = "Map";
    static inline const std::string EndOfGame = "EndOfGame";
};

class CampaignMenu : public platform::Component {
public:
    CampaignMenu() { UseSteps(platform::kStepUpdate); }

    static CampaignMenu* instance() { return instance_.get(); }

    platform::ObjectLink<platform::Button> backToMainMenuButton;
    platform::ObjectLink<platform::Button> backButton;
    platform::ObjectLink<platform::GameObject> pickSaveSlotsScreen;
    platform::ObjectLink<platform::GameObject> startNewGameScreen;
    // The level-test panel of development builds; hidden in the game.
    platform::ObjectLink<platform::GameObject> testObj;
    platform::ObjectLink<platform::Text> inputLevel;
    platform::ObjectLink<platform::Button> btnTestPlay;

    void StartNewCampaignButton();
    void BackButton();
    void BackToMainMenuButton();
    // 0 Normal, 1 Hard, 2 Insane.
    void StartNewCampaignWithDifficulty(int difficulty);
    void BtnTestPlay_OnClick();

    static void ResetForTests() { instance_.Reset(); }

    std::string TypeName() const override { return "CampaignMenu"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    static inline platform::Ref<CampaignMenu> instance_;
};

class SaveSlot : public platform::Component {
public:
    platform::ObjectLink<platform::Button> levelButton;
    platform::ObjectLink<platform::Button> deleteButton;
    platform::ObjectLink<platform::GameObject> confirmDeletion;
    platform::ObjectLink<platform::Text> currentProgressText;
    platform::ObjectLink<platform::Text> campaignedFinishedText;
    platform::ObjectLink<platform::Text> titleText;
    int saveIndex = 0;
    bool isActiveSaveSlot = false;
    // One preview picture per level, in order.
    platform::ObjectLink<platform::GameObject> levelPreviews;

    void OnButtonPress();
    void Play();
    void DeleteSaveSlot();
    void CancelDeletion();
    void ConfirmDeletion();
    // Opens the level select of this slot, or brings the one already open to this slot.
    void BtnLevel_Click();
    // Reads the slot's summaries and fills the card.
    void Fill();

    std::string TypeName() const override { return "SaveSlot"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void OnEnable() override;
};

// The level to play of a loaded campaign: the selected one (1..12) once it is finished.
int CampaignLevelToPlay();

void BuildCampaignMenuScene(platform::Scene& scene);
void RegisterCampaignMenuComponents(platform::ComponentRegistry& registry);
