/*
 * Builds the endless modes' menu and end-of-run scenes in code and runs their buttons. Each scene
 * builder makes the camera and canvas, adds a menu component and hands it Refs to the widgets it
 * has to fill; the component's Start then reads the stored run and writes the texts. The two mode
 * menus share one class and one builder template, and the EndlessMode the component points at
 * decides whose data is read. Starting or continuing a run switches to the mode's data first and
 * then goes through Route, which picks the battle or the armory.
 */
#include "frontend/endless/EndlessScenes.h"

#include "ads/AnalyticsController.h"
#include "battle/AudioPlayer.h"
#include "battle/EndlessDeadsData.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/endless/EndlessDeads.h"
#include "modes/classic/CampaignData.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/GamesService.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;
using platform::Log;
using platform::Ref;

namespace {

constexpr const char* kLog = "endless";
const Color kNight{0.08f, 0.07f, 0.14f, 1.0f};
const Color kButton{0.45f, 0.2f, 0.5f, 1.0f};
const Color kText{0.92f, 0.88f, 1.0f, 1.0f};

std::string Translate(const std::string& term) { return platform::Localization::Translate(term); }

void Camera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
}

// Returns the transform the scene's widgets are parented to. The backdrop gives up its raycasts,
// so a tap on an empty spot is not taken by it.
platform::Transform* Canvas() {
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    hudui::Box("Background", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, kNight)->raycastTarget = false;
    return canvas->transform();
}

// Anchored at the parent's middle, so `at` is an offset from the centre: {0, 260} is 260 units
// above it.
platform::Text* Text(const char* name, platform::Transform* parent, platform::Vector2 at, platform::Vector2 size,
                     const std::string& text, int fontSize) {
    return hudui::NoHit(hudui::Label(name, parent, {0.5f, 0.5f}, at, size, text, fontSize, kText));
}

// A button whose caption is a term of the text table; the action goes through a Ref of its
// component, so a tap after the scene left does nothing.
template <typename C>
platform::Button* Button(const char* name, platform::Transform* parent, platform::Vector2 at, const char* term, C* owner,
                         void (C::*action)()) {
    // The button's own caption stays empty because the visible one is a separate label, whose
    // object carries the Localize component.
    platform::Button* b = hudui::TextButton(name, parent, {0.5f, 0.5f}, at, {360, 80}, "", kButton);
    platform::Text* caption = hudui::NoHit(hudui::Label("Caption", b->transform(), {0.5f, 0.5f}, {0, 0}, {360, 80}, term, 30, kText));
    caption->gameObject()->AddComponent<platform::Localize>()->SetTerm(term);
    Ref<C> ref(owner);
    b->onClick.Connect(owner, [ref, action] {
        if (C* c = ref.get()) (c->*action)();
    });
    return b;
}

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

// Also false while no engine is current, in which case Route goes to the battle.
bool SceneExists(const std::string& name) {
    platform::Engine* engine = platform::Engine::Current();
    return engine && engine->scenes().IsRegistered(name);
}

void AskLeaderboard() {
    Log::Error(kLog, "ShowLeaderboard");
    const bool signedIn = platform::GamesService::Current().IsSignedIn();
    Log::Info(kLog, "the games service user is %s", signedIn ? "signed in" : "signed out");
}

}  // namespace

// ---------------------------------------------------------------- the menu

EndlessDeadsMenu::EndlessDeadsMenu() : EndlessDeadsMenu(EndlessMode::Deads()) {}
// Keeps the address of the descriptor, not a copy, so the descriptor must outlive the menu.
// OtherEndlessModeButton compares this same address.
EndlessDeadsMenu::EndlessDeadsMenu(const EndlessMode& mode) : mode_(&mode) { UseSteps(platform::kStepUpdate); }
EndlessSpartasMenu::EndlessSpartasMenu() : EndlessDeadsMenu(EndlessMode::Spartas()) {}

// Fills the widgets from the stored run of this menu's mode. A Ref that is not set is skipped, so
// a scene may leave out a widget.
void EndlessDeadsMenu::Start() {
    LoadingScreen::Init();
    // The time scale is global, so a value left by an earlier scene would otherwise carry on here.
    platform::Time::SetTimeScale(1.0f);
    const EndlessDeadsData data(*mode_);
    // The builder leaves the confirmation active and it covers the whole 1280 by 720 canvas, so it
    // has to be hidden before the menu can be used.
    if (GameObject* sure = areYouSure.get()) sure->SetActive(false);
    // The stored night counts from zero, and zero also means that no run is in progress. Zero
    // hides Continue and shows "(Night 1)"; a stored 4 shows "(Night 5)".
    const int night = data._currentDay();
    if (GameObject* c = continueButton.get()) c->SetActive(night != 0);
    if (platform::Text* t = currentDayText.get()) t->text = "(" + Translate("Night") + " " + std::to_string(night + 1) + ")";
    if (platform::Text* t = totalZombiesKilled.get()) t->text = std::to_string(data._totalZombiesKilled());
    if (platform::Text* t = bestDaysSurvived.get()) t->text = std::to_string(data._bestDaysSurvived());
    AnalyticsController::LogScene("EndlessDeadsPlay");
}

void EndlessDeadsMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) MainMenuButton();
}

void EndlessDeadsMenu::NewGameButton() {
    PlayClick();
    // A run in progress is only put at stake here: the method shows the question and returns, and
    // the "Yes" button calls StartNewGame. Without a panel to show, the new run starts unasked.
    if (EndlessDeadsData(*mode_)._currentDay() != 0) {
        if (GameObject* sure = areYouSure.get()) {
            sure->SetActive(true);
            return;
        }
    }
    StartNewGame();
}

// The mode is switched before the new run is started, and Route comes last because it reads the
// static CampaignData::upgradePoints, which must belong to this mode's slot by then.
void EndlessDeadsMenu::StartNewGame() {
    const EndlessDeadsData data(*mode_);
    data.SwitchToEndlessDeadsMode();
    data.StartNewEndlessDeadsCampaign();
    Route();
}

void EndlessDeadsMenu::ContinueButton() {
    PlayClick();
    const EndlessDeadsData data(*mode_);
    data.SwitchToEndlessDeadsMode();
    // The button is hidden at night zero, but a call that gets here anyway starts a run instead of
    // continuing one that does not exist.
    if (data._currentDay() == 0) data.StartNewEndlessDeadsCampaign();
    Route();
}

// With 0 points the battle loads; with 3 points the armory opens if its scene is registered,
// otherwise the battle loads and the 3 points stay unspent.
void EndlessDeadsMenu::Route() {
    // A build without the armory screen plays the next night at once; the points wait.
    if (CampaignData::upgradePoints <= 0 || !SceneExists(SCENE_NAME::Armory)) {
        // LoadLevel is given only the scene's name, so the level template travels in this static
        // and must be set before the call.
        Game::levelToLoad = std::string(mode_->levelTemplate);
        FrontEnd::LoadLevel(SCENE_NAME::Game, true);
    } else {
        FrontEnd::LoadLevel(SCENE_NAME::Armory, true);
    }
}

void EndlessDeadsMenu::MainMenuButton() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false); }

void EndlessDeadsMenu::ShowLeaderboard() { AskLeaderboard(); }

void EndlessDeadsMenu::OtherEndlessModeButton() {
    PlayClick();
    // Compares addresses, not contents. Whatever is not the Deads descriptor leads back to the
    // Deads menu, so this toggles between exactly two modes.
    const EndlessMode& other = mode_ == &EndlessMode::Deads() ? EndlessMode::Spartas() : EndlessMode::Deads();
    FrontEnd::LoadLevel(std::string(other.menuScene), false);
}

void EndlessDeadsMenu::VisitState(platform::FieldVisitor& v) {
    // The visitor works on a local copy, so a value written into it does not change mode_.
    std::string name(mode_->name);
    v.Field("mode", name);
}

namespace {

// M picks the component class and, through its constructor, the mode; the rest of the layout is
// shared by both menus.
template <typename M>
void BuildMenuScene(const char* objectName, const char* title) {
    FrontEnd::EnsurePersistentObjects();
    Camera();
    platform::Transform* canvas = Canvas();
    // Held as the base type on purpose: Button deduces C from both the owner and the member
    // pointer, and an EndlessSpartasMenu pointer next to &EndlessDeadsMenu::... would give two
    // different answers and not compile.
    EndlessDeadsMenu* menu = GameObject::Create(objectName)->template AddComponent<M>();
    Text("Title", canvas, {0, 260}, {1000, 90}, title, 60);
    menu->currentDayText = Ref<platform::Text>(Text("CurrentDay", canvas, {0, 190}, {600, 50}, "", 32));
    Text("TotalKillsLabel", canvas, {-160, 120}, {420, 40}, "Undead slain:", 28);
    menu->totalZombiesKilled = Ref<platform::Text>(Text("TotalZombiesKilled", canvas, {160, 120}, {200, 40}, "0", 28));
    Text("BestLabel", canvas, {-160, 75}, {420, 40}, "Best nights:", 28);
    menu->bestDaysSurvived = Ref<platform::Text>(Text("BestDaysSurvived", canvas, {160, 75}, {200, 40}, "0", 28));
    Button("NewGameButton", canvas, {0, -10}, "New game", menu, &EndlessDeadsMenu::NewGameButton);
    menu->continueButton =
        Ref<GameObject>(Button("ContinueButton", canvas, {0, -105}, "Continue", menu, &EndlessDeadsMenu::ContinueButton)->gameObject());
    Button("ShowLeaderboard", canvas, {420, -280}, "Leaderboard", menu, &EndlessDeadsMenu::ShowLeaderboard);
    Button("MainMenuButton", canvas, {-420, -280}, "Back", menu, &EndlessDeadsMenu::MainMenuButton);
    // Named after the menu it loads, as the play menu's "EndlessDeadsButton" is.
    const bool deads = menu->mode().index == 0;
    Button(deads ? "EndlessSpartasButton" : "EndlessDeadsButton", canvas, {0, -280},
           deads ? "Endless Spartas" : "Zizodud Uduvo", menu, &EndlessDeadsMenu::OtherEndlessModeButton);
    // The confirmation of a new game over a run in progress.
    GameObject* sure = hudui::Box("AreYouSure", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720}, Color(0, 0, 0, 0.7f))->gameObject();
    // Only the panel gives up its hits. The dimming box around it keeps them, so a tap beside the
    // two buttons lands on the box.
    platform::Transform* p = hudui::NoHit(hudui::Box("Panel", sure->transform(), {0.5f, 0.5f}, {0, 0}, {640, 300}, kNight))->transform();
    Text("Question", p, {0, 70}, {600, 100}, "Start a new run? The current one ends.", 28);
    // Goes straight to StartNewGame; NewGameButton would find the night still above zero and ask
    // again.
    Button("StartNewGame", p, {-170, -70}, "Yes", menu, &EndlessDeadsMenu::StartNewGame);
    // Made without the Button helper, which needs a component and one of its methods; this one
    // only hides an object and leaves the run as it is.
    platform::Button* no = hudui::TextButton("CloseAreYouSure", p, {0.5f, 0.5f}, {170, -70}, {300, 80}, "No", kButton);
    Ref<GameObject> sureRef(sure);
    no->onClick.Connect(sure, [sureRef] {
        if (GameObject* s = sureRef.get()) s->SetActive(false);
    });
    menu->areYouSure = sureRef;
}

}  // namespace

void BuildEndlessDeadsPlayScene(platform::Scene&) { BuildMenuScene<EndlessDeadsMenu>("EndlessDeadsMenu", "Zizodud Uduvo"); }
void BuildEndlessSpartasPlayScene(platform::Scene&) { BuildMenuScene<EndlessSpartasMenu>("EndlessSpartasMenu", "Endless Spartas"); }

// ---------------------------------------------------------------- the end of a run

void EndOfDeadsMenu::Start() {
    LoadingScreen::Init();
    // One end screen serves both modes, so the mode whose run closed last decides which data is
    // read.
    const int days = EndlessDeadsData(EndlessDeadsData::LastClosedMode()).daysSurvivedInLastRun();
    if (platform::Text* t = endOfDeadText.get())
        t->text = Translate("You have survived for") + " " + std::to_string(days) + " " + Translate("nights") + "!";
    // Both delays count from this call, so the music starts two seconds after the trumpet, whether
    // or not the trumpet has finished.
    Invoke([this] { StartTrumpet(); }, 1.0f);
    Invoke([this] { StartMusic(); }, 3.0f);
    AnalyticsController::LogScene("EndOfDeads");
}

void EndOfDeadsMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) MainMenuButton();
}

void EndOfDeadsMenu::MainMenuButton() { FrontEnd::LoadLevel(SCENE_NAME::MainMenu, true); }
void EndOfDeadsMenu::ShowLeaderboard() { AskLeaderboard(); }

// Stays silent when the object is gone or has no AudioSource; StartMusic follows the same rule.
void EndOfDeadsMenu::StartTrumpet() {
    GameObject* go = trumpet.get();
    if (auto* source = go ? go->GetComponent<platform::AudioSource>() : nullptr) source->Play();
}

void EndOfDeadsMenu::StartMusic() {
    GameObject* go = music.get();
    if (auto* source = go ? go->GetComponent<platform::AudioSource>() : nullptr) source->Play();
}

namespace {

// `loop` also chooses the mixer group: a looping clip plays as "Music", a single one as "UI".
// Playing is left to EndOfDeadsMenu, which starts both sounds after their delays.
GameObject* Sound(const char* name, const char* clip, bool loop) {
    GameObject* go = GameObject::Create(name);
    auto* source = go->AddComponent<platform::AudioSource>();
    source->clip = platform::Audio::FindClip(clip);
    source->loop = loop;
    source->outputAudioMixerGroup = loop ? "Music" : "UI";
    return go;
}

}  // namespace

void BuildEndOfDeadsScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    Camera();
    platform::Transform* canvas = Canvas();
    auto* menu = GameObject::Create("EndOfDeadsMenu")->AddComponent<EndOfDeadsMenu>();
    menu->endOfDeadText = Ref<platform::Text>(Text("EndOfDeadText", canvas, {0, 120}, {1100, 120}, "", 48));
    Button("MainMenuButton", canvas, {-200, -200}, "Main menu", menu, &EndOfDeadsMenu::MainMenuButton);
    Button("ShowLeaderboard", canvas, {200, -200}, "Leaderboard", menu, &EndOfDeadsMenu::ShowLeaderboard);
    menu->trumpet = Ref<GameObject>(Sound("Trumpet", "EndSequence1", false));
    menu->music = Ref<GameObject>(Sound("Music", "MenuMusic", true));
}

// Each key equals the class's TypeName. The level's own components are registered through the last
// call, so a caller needs only this function for the endless modes.
void RegisterEndlessComponents(platform::ComponentRegistry& registry) {
    registry.Register<EndlessDeadsMenu>("EndlessDeadsMenu");
    registry.Register<EndlessSpartasMenu>("EndlessSpartasMenu");
    registry.Register<EndOfDeadsMenu>("EndOfDeadsMenu");
    RegisterEndlessLevelComponents(registry);
}
