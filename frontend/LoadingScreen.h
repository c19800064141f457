#pragma once
// Scene changes behind the loading overlay, and three small persistent helpers.
//
// LoadingScreen: the overlay's component (template "Data/LoadingScreen", kept across scenes).
// LoadLevel is the routine of one load: it shows the overlay, loads the scene in the background
// and lets it replace the current one once at least the minimum time of real time has passed,
// even at time scale 0. A load asked for while another runs is dropped. A scene that is not in
// the build is logged and named on the overlay for the minimum time; the current one stays. FrontEnd::LoadLevel
// runs the routine on UISupport, whose object is kept across scenes, so the load never ends
// with the screen that asked for it (a routine on that screen used to end with it and leave
// every later load dropped, the overlay up and the time scale at 1).
//
// FadeOutIn: a fade overlay (template "FadeOutIn", tag "Fade") that survives a scene change and
// fades away in the next scene. MenuMusic: the menu music, playing on through the menu scenes.
// Preloader: hides objects at scene start and removes itself 2 s later.
#include "platform/resources/Registry.h"
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/handles/Ref.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"

class LoadingScreen : public Singleton<LoadingScreen> {
public:
    LoadingScreen() { UseSteps(platform::kStepLateUpdate); }

    static inline float timeStartedLoading = 0.0f;
    static inline std::string previousLevel;
    static inline bool hasPreviousLevel = false;  // previousLevel is null until the first load
    static inline std::shared_ptr<platform::AsyncOperation> loadingAsyncOperation;
    static inline bool isManualMode = false;

    static platform::Routine LoadLevel(std::string levelName, bool shouldShowLoadingImage, float minimumLoadingTime);
    static void Init();
    static void ShowLoadingScreen();
    static void HideLoadingScreen();
    // The overlay's label shows a scene's name (empty: its own text again).
    static void ShowSceneName(const std::string& sceneName);

    static void ResetForTests();

    std::string TypeName() const override { return "LoadingScreen"; }

protected:
    void Awake() override;
    void LateUpdate() override;
};

// The front end's persistent objects and its way of changing scenes.
class FrontEnd {
public:
    FrontEnd() = delete;
    // Every load passes this minimum but the world boss's entry into "PvP".
    static constexpr float kMinimumLoadingTime = 0.25f;

    // Makes the popup layer (UISupport, with the resource cache and the interface sound player)
    // and the loading overlay from their templates unless they exist.
    static void EnsurePersistentObjects();
    // LoadingScreen::LoadLevel run on UISupport.
    static void LoadLevel(const std::string& levelName, bool shouldShowLoadingImage = true,
                          float minimumLoadingTime = kMinimumLoadingTime);
};

class FadeOutIn : public platform::Component {
public:
    FadeOutIn() { UseSteps(platform::kStepUpdate); }

    bool isFadingOut = false;

    // One step towards opaque.
    void FadeIn();
    void StartFadeOut() { isFadingOut = true; }
    void FadeOut();
    float alpha() const;

    std::string TypeName() const override { return "FadeOutIn"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
    void Update() override;

private:
    platform::CanvasGroup* Group() const;
};

class MenuMusic : public platform::Component {
public:
    static inline platform::Ref<MenuMusic> instance;

    static bool PlaysOnIn(const std::string& scene);

    std::string TypeName() const override { return "MenuMusic"; }

protected:
    void Start() override;

private:
    void OnSceneLoaded(platform::Scene& scene);
    platform::Connection loaded_;
};

class Preloader : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> stuffToSetInactive;

    std::string TypeName() const override { return "Preloader"; }

protected:
    void Start() override;
};

void RegisterLoadingComponents(platform::ComponentRegistry& registry);
