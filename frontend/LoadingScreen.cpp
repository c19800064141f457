/*
 * Runs scene changes behind an overlay and holds the fade and music objects that go with them.
 * FrontEnd::LoadLevel makes sure the persistent objects exist, then starts
 * LoadingScreen::LoadLevel as a routine on UISupport. The routine begins the asynchronous load and
 * decides when the new scene may activate, while the overlay's LateUpdate watches the same shared
 * operation and hides the overlay once it is done. isManualMode keeps that automatic hiding away
 * from an overlay shown by hand. MenuMusic listens to scene loads and ends itself outside the
 * menus.
 */
#include "frontend/LoadingScreen.h"

#include "frontend/UISupport.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

namespace {
constexpr const char* kLog = "loading";

// Null when no engine is running, so each caller tests the result before using it.
platform::SceneManager* Scenes() {
    platform::Engine* e = platform::Engine::Current();
    return e ? &e->scenes() : nullptr;
}

// The first canvas among the object's descendants, inactive ones included.
platform::Canvas* FirstCanvas(platform::Transform* t) {
    // The search goes depth first: a child's own canvas wins over one deeper inside it, and the
    // starting object itself is not examined.
    for (platform::Transform* child : t->children()) {
        if (auto* c = child->gameObject()->GetComponent<platform::Canvas>()) return c;
        if (auto* c = FirstCanvas(child)) return c;
    }
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------- LoadingScreen

void LoadingScreen::Awake() {
    Singleton<LoadingScreen>::Awake();
    // A copy that did not become the instance stops here; the registered overlay goes on to hide
    // itself until Init shows it.
    if (instance() != this) return;
    gameObject()->SetActive(false);
}

// The camera is looked up at every showing, since the main camera may have changed with the scene
// since the last one.
void LoadingScreen::Init() {
    LoadingScreen* screen = instance();
    if (!screen) return;
    if (platform::Canvas* canvas = FirstCanvas(screen->transform())) canvas->SetWorldCamera(platform::Camera::main());
    screen->gameObject()->SetActive(true);
}

void LoadingScreen::ShowSceneName(const std::string& sceneName) {
    LoadingScreen* screen = instance();
    if (!screen) return;
    platform::Text* label = screen->gameObject()->GetComponentInChildren<platform::Text>(true);
    if (!label) return;
    // An empty name asks for the normal label back, which its Localize component writes; without
    // that component the last text stays.
    if (sceneName.empty()) {
        if (auto* term = label->GetComponent<platform::Localize>()) term->OnLocalize();
    } else {
        label->text = sceneName;
    }
}

// Manual mode stops LateUpdate from hiding the overlay, so it stays until HideLoadingScreen or the
// next LoadLevel clears the flag.
void LoadingScreen::ShowLoadingScreen() {
    isManualMode = true;
    Init();
}

void LoadingScreen::HideLoadingScreen() {
    if (!isManualMode) return;
    isManualMode = false;
    if (LoadingScreen* screen = instance()) screen->gameObject()->SetActive(false);
}

// The name is taken by value because the routine outlives the call that started it.
platform::Routine LoadingScreen::LoadLevel(std::string levelName, bool shouldShowLoadingImage, float minimumLoadingTime) {
    // The templates stay read for the engine's life: there are no unreferenced assets to drop.
    co_await platform::NextFrame();
    shouldShowLoadingImage = true;  // every load shows the overlay
    (void)shouldShowLoadingImage;
    isManualMode = false;
    // One load at a time: a second request is dropped, not queued, though it has already ended
    // manual mode just above.
    if (loadingAsyncOperation && !loadingAsyncOperation->isDone()) {
        platform::Log::Info(kLog, "a load is running: '%s' is dropped", levelName.c_str());
        co_return;
    }
    platform::SceneManager* scenes = Scenes();
    if (!scenes) co_return;
    platform::Scene* active = scenes->GetActiveScene();
    previousLevel = active ? active->name() : std::string();
    hasPreviousLevel = true;
    Init();
    std::shared_ptr<platform::AsyncOperation> op = scenes->LoadSceneAsync(levelName);
    loadingAsyncOperation = op;
    // Real time also runs while the time scale is 0, so a load started from a paused game still
    // reaches its minimum time.
    timeStartedLoading = platform::Time::realtimeSinceStartup();
    if (!op) {
        // A scene not in this build (logged by the scene manager): the overlay shows its name
        // for the minimum time, then goes down and the current scene stays.
        isManualMode = true;
        // Without an operation LateUpdate would hide the overlay at once; the manual mode set
        // above prevents that.
        ShowSceneName(levelName);
        co_await platform::WaitForSecondsRealtime(minimumLoadingTime);
        ShowSceneName({});
        HideLoadingScreen();
        co_return;
    }
    op->allowSceneActivation = false;
    // With a minimum of 1 second, a pass at 0.4 only waits. A pass at 1.02 allows activation, and
    // the first later pass that finds the operation done restores the time scale and ends.
    for (;;) {
        const float elapsed = platform::Time::realtimeSinceStartup() - timeStartedLoading;
        if (op->isDone() && elapsed >= minimumLoadingTime) {
            platform::Time::SetTimeScale(1.0f);
            op->allowSceneActivation = true;
            co_return;
        }
        if (elapsed > minimumLoadingTime) op->allowSceneActivation = true;
        co_await platform::NextFrame();
    }
}

void LoadingScreen::LateUpdate() {
    if (isManualMode) return;
    // No operation counts as finished, so an overlay left active outside manual mode goes down.
    if (!loadingAsyncOperation || loadingAsyncOperation->isDone())
        gameObject()->SetActive(false);
    else
        platform::Time::SetTimeScale(1.0f);
}

void LoadingScreen::ResetForTests() {
    Singleton<LoadingScreen>::ResetForTests();
    timeStartedLoading = 0.0f;
    previousLevel.clear();
    hasPreviousLevel = false;
    // An unfinished operation left here would make LoadLevel drop the next test's first load.
    loadingAsyncOperation.reset();
    isManualMode = false;
}

// ---------------------------------------------------------------- FrontEnd

void FrontEnd::EnsurePersistentObjects() {
    if (!UISupport::instance()) {
        if (const platform::Template* t = platform::Resources::Load("Data/UISupport")) platform::Resources::Instantiate(t);
    }
    if (!LoadingScreen::instance()) {
        if (const platform::Template* t = platform::Resources::Load("Data/LoadingScreen"))
            platform::Resources::Instantiate(t);
    }
}

void FrontEnd::LoadLevel(const std::string& levelName, bool shouldShowLoadingImage, float minimumLoadingTime) {
    EnsurePersistentObjects();
    UISupport* owner = UISupport::instance();
    if (!owner) {
        // This fallback shows no overlay and ignores the minimum time, but the player still
        // reaches the scene.
        platform::Log::Error(kLog, "no UISupport to run the load of '%s' on; loading it directly", levelName.c_str());
        if (platform::SceneManager* scenes = Scenes()) scenes->LoadScene(levelName);
        return;
    }
    // UISupport runs the routine because the overlay's own object is switched off between loads.
    owner->StartCoroutine(LoadingScreen::LoadLevel(levelName, shouldShowLoadingImage, minimumLoadingTime));
}

// ---------------------------------------------------------------- FadeOutIn

void FadeOutIn::Awake() {
    // Only a root object is moved; a fade under a parent stays with that parent.
    if (platform::SceneManager* scenes = Scenes(); scenes && !transform()->parent()) scenes->MoveToPersistent(gameObject());
}

platform::CanvasGroup* FadeOutIn::Group() const {
    for (platform::Transform* child : transform()->children())
        if (auto* g = child->gameObject()->GetComponent<platform::CanvasGroup>()) return g;
    return nullptr;
}

float FadeOutIn::alpha() const {
    platform::CanvasGroup* g = Group();
    return g ? g->alpha : 0.0f;
}

// Each call covers 3% of the distance left to 1: from 0 to 0.03, then 0.0591.
void FadeOutIn::FadeIn() {
    if (platform::CanvasGroup* g = Group()) g->alpha = g->alpha + (1.0f - g->alpha) * 0.03f;
}

// Each call keeps 98% of the alpha: 1, 0.98, 0.9604. Such steps only creep towards 0, so the
// object is destroyed below 0.01, after about 228 calls from full.
void FadeOutIn::FadeOut() {
    platform::CanvasGroup* g = Group();
    if (!g) return;
    g->alpha = g->alpha + (0.0f - g->alpha) * 0.02f;
    if (g->alpha < 0.01f) platform::Object::Destroy(gameObject());
}

void FadeOutIn::Update() {
    if (isFadingOut) FadeOut();
}

void FadeOutIn::VisitState(platform::FieldVisitor& v) { v.Visit("isFadingOut", isFadingOut); }

// ---------------------------------------------------------------- MenuMusic

bool MenuMusic::PlaysOnIn(const std::string& scene) {
    static const char* const kMenus[] = {"Armory", "Shop", "MainMenu", "Credits", "Achievements", "CampaignMenu", "GameGuide", "PlayMenu"};
    for (const char* menu : kMenus)
        if (scene == menu) return true;
    return false;
}

// Clips are compared by name. On a match the newcomer destroys itself, so the track already
// playing goes on without a restart; otherwise it becomes the instance and subscribes to scene
// loads.
void MenuMusic::Start() {
    auto* source = GetComponent<platform::AudioSource>();
    if (MenuMusic* other = instance.get(); other && other != this) {
        auto* theirs = other->GetComponent<platform::AudioSource>();
        if (source && theirs && source->clip && theirs->clip && source->clip->name == theirs->clip->name) {
            platform::Object::Destroy(gameObject());
            return;
        }
    }
    instance = platform::Ref<MenuMusic>(this);
    if (platform::SceneManager* scenes = Scenes()) {
        if (!transform()->parent()) scenes->MoveToPersistent(gameObject());
        loaded_ = scenes->sceneLoaded.Connect(this, [this](platform::Scene& scene, platform::LoadSceneMode) { OnSceneLoaded(scene); });
    }
}

void MenuMusic::OnSceneLoaded(platform::Scene& scene) {
    platform::SceneManager* scenes = Scenes();
    platform::Scene* active = scenes ? scenes->GetActiveScene() : nullptr;
    // The active scene decides, and the loaded one stands in only when none is active.
    const std::string name = active ? active->name() : scene.name();
    platform::Log::Info(kLog, "Menu music should stop?: %s", name.c_str());
    if (!PlaysOnIn(name)) platform::Object::Destroy(gameObject());
}

// ---------------------------------------------------------------- Preloader

void Preloader::Start() {
    for (auto& r : stuffToSetInactive)
        if (platform::GameObject* go = r.get()) go->SetActive(false);
    // The object outlives its work by two seconds; entries whose object is gone were skipped
    // above.
    platform::Object::Destroy(gameObject(), 2.0f);
}

void RegisterLoadingComponents(platform::ComponentRegistry& registry) {
    registry.Register<LoadingScreen>("LoadingScreen");
    registry.Register<FadeOutIn>("FadeOutIn");
    registry.Register<MenuMusic>("MenuMusic");
    registry.Register<Preloader>("Preloader");
}
