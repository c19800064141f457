#pragma once
// The main menu ("MainMenu", the hub every screen returns to) and the mode picker ("PlayMenu").
//
// MainMenu runs the start-of-run set-up at its first frame in a fixed order (sprite cache,
// language picker, overlay camera, screen, economy store, sound, frame rate, start rewards,
// analytics, backend login); its buttons lead to the campaign, the armory, the shop, the guide,
// achievements, missions, credits and the mode picker. PlayMenu shows or locks the campaign,
// PvP, shadow tower, survival, endless nights and tournament from remote values and campaign
// progress. Three small components sit in the main menu: RateMenu (the once-only rating prompt
// and the app-open counter), DeadsThemeForMainMenu and TapToPlayAnyLevelOnlyShowOnce.
//
// Each button's object is named after the operation it calls. Scenes that are not built yet
// are loaded by their names all the same: the loader logs that the scene does not exist and
// the menu stays.
//
// Departure, a fault: the survival entry follows survival's own switch and unlock level
// (enableSurvival, passLevelUnlockSurvival); it used to follow the shadow tower's.
#include <string>

#include "frontend/menus/LanguageAndRating.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "services/RemoteTuningVariables.h"

class MainMenu : public platform::Component {
public:
    static constexpr const char* kLongTermChestKey = "HasAttemptedToGiveLongTermUserFreeChest";

    platform::Ref<platform::Toggle> musicToggle;
    platform::Ref<LanguageSelectMenu> languageSelectMenu;

    void PlayButton();
    void LoadArmory();
    void EncylopediaButton();
    void AchievementsButton();
    void MissionsButton();
    void PlayMenuButton();
    void StoreButton();
    void SkinButton();
    void OpenChestMenu();
    void CreditsButton();
    void LeaderboardsButton();
    void ShowPopupLanguage();
    void HidePopupLanguage();
    void MusicToggle();
    void SetQuality() {}
    // Under the developer setting only: the debug scene with the level launcher.
    void DebugButton();

    std::string TypeName() const override { return "MainMenu"; }

protected:
    void Start() override;
};

class PlayMenu : public platform::Component {
public:
    PlayMenu() { UseSteps(platform::kStepUpdate); }

    bool isUnlockShadowTower = false;
    bool isUnlockSurvival = false;
    platform::Ref<platform::GameObject> modeSkObj;
    platform::Ref<platform::GameObject> lockSkObj;
    platform::Ref<platform::Text> txtUnlockSK;
    platform::Ref<platform::GameObject> modeSurvivalObj;
    platform::Ref<platform::GameObject> lockSurvivalObj;
    platform::Ref<platform::Text> txtUnlockSurvival;
    platform::Ref<platform::GameObject> _tutPlay;
    platform::Ref<platform::GameObject> areYouSureForTournamentMenu;
    platform::Ref<platform::GameObject> pvpObj;

    void BackButton();
    void PlayButton();
    void PvPButton();
    void ShadowButton();
    void SurvivalButton();
    void EndlessDeadsButton();
    void PlayTournamentButton();

    std::string TypeName() const override { return "PlayMenu"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};

class RateMenu : public platform::Component {
public:
    RateMenu() { UseSteps(platform::kStepUpdate); }

    static constexpr const char* kOpenedKey = "NumberTimesOpenedApp";
    static constexpr const char* kAskedKey = "hasAskedToRate";
    // Once per process.
    static inline bool IS_FIRST_TIME_ON_GAME_MENU_THIS_SESSION = true;

    // The prompt's object (this component stays on an object that is always there).
    platform::Ref<platform::GameObject> prompt;

    void Init();
    void Rate();
    void Hide();

    static void ResetForTests() { IS_FIRST_TIME_ON_GAME_MENU_THIS_SESSION = true; }

    std::string TypeName() const override { return "RateMenu"; }

protected:
    void Start() override;
    void Update() override;
};

class DeadsThemeForMainMenu : public RemotelyTuned {
public:
    platform::Ref<platform::GameObject> theme;
    std::string TypeName() const override { return "DeadsThemeForMainMenu"; }
    void RemoteVariablesUpdated() override;

protected:
    void Start() override;
};

class TapToPlayAnyLevelOnlyShowOnce : public platform::Component {
public:
    static constexpr const char* kSeenKey = "HasSeenTheTapToPlayAnyLevelNotifications";
    void Close();
    std::string TypeName() const override { return "TapToPlayAnyLevelOnlyShowOnce"; }

protected:
    void Start() override;
};

void BuildMainMenuScene(platform::Scene& scene);
void BuildPlayMenuScene(platform::Scene& scene);
void RegisterMenuComponents(platform::ComponentRegistry& registry);
