#include "frontend/MenuScenes.h"

#include "battle/AudioPlayer.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/render/Render.h"
#include "platform/resources/Registry.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;

namespace {

const Color kBackground{0.12f, 0.16f, 0.24f, 1.0f};
const Color kButton{0.85f, 0.55f, 0.15f, 1.0f};
const Color kTitle{1.0f, 0.92f, 0.7f, 1.0f};

void Camera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform()->SetPosition({0, 0, -10});
    camera->AddComponent<platform::Camera>();
}

platform::Transform* MenuCanvas() {
    GameObject::Create("EventSystem")->AddComponent<platform::PointerInput>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::RectTransform>();
    canvas->AddComponent<platform::Canvas>();
    hudui::Box("Background", canvas->transform(), {0.5f, 0.5f}, {0, 0}, {1280, 720}, kBackground)->raycastTarget = false;
    return canvas->transform();
}

// A label showing a term of the text table.
platform::Text* TermLabel(const char* name, platform::Transform* parent, platform::Vector2 position,
                          platform::Vector2 size, const char* term, int fontSize, const Color& color) {
    platform::Text* label = hudui::Label(name, parent, {0.5f, 0.5f}, position, size, term, fontSize, color);
    label->gameObject()->AddComponent<platform::Localize>()->SetTerm(term);
    return label;
}

platform::Button* TermButton(const char* name, platform::Transform* parent, platform::Vector2 position, const char* term) {
    platform::Button* button = hudui::TextButton(name, parent, {0.5f, 0.5f}, position, {360, 90}, "", kButton);
    TermLabel("Caption", button->transform(), {0, 0}, {360, 90}, term, 34, Color(1, 1, 1, 1));
    return button;
}

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

}  // namespace

// ---------------------------------------------------------------- MainMenu

void MainMenu::Start() {
    // The overlay follows this scene's camera; frames run at full speed again.
    LoadingScreen::Init();
    platform::Time::SetTimeScale(1.0f);
}

void MainMenu::PlayMenuButton() {
    PlayClick();
    FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, false);
}

void MainMenu::ChooseLanguage(int index) {
    const auto& languages = platform::Localization::languages();
    if (index < 0 || index >= static_cast<int>(languages.size())) return;
    platform::Localization::SetCurrentLanguage(languages[static_cast<std::size_t>(index)].name);
}

void BuildMainMenuScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    Camera();
    platform::Transform* canvas = MenuCanvas();
    GameObject* menuObject = GameObject::Create("MainMenu");
    MainMenu* menu = menuObject->AddComponent<MainMenu>();
    platform::Ref<MainMenu> ref(menu);

    TermLabel("Title", canvas, {0, 200}, {1000, 120}, "Battle Armies", 72, kTitle);
    TermButton("PlayMenuButton", canvas, {0, 20}, "Play")->onClick.Connect(menu, [ref] {
        if (MainMenu* m = ref.get()) m->PlayMenuButton();
    });

    // The language choice: one entry per language of the text table, in its own words.
    TermLabel("LanguageLabel", canvas, {-120, -200}, {220, 60}, "Language", 28, kTitle);
    platform::Image* box = hudui::Box("LanguageDropdown", canvas, {0.5f, 0.5f}, {130, -200}, {260, 60},
                                      Color(0.95f, 0.95f, 0.95f, 1.0f));
    platform::Text* caption = hudui::Label("Label", box->transform(), {0.5f, 0.5f}, {0, 0}, {240, 60}, "", 28,
                                           Color(0.1f, 0.1f, 0.1f, 1.0f));
    auto* dropdown = box->gameObject()->AddComponent<platform::Dropdown>();
    dropdown->captionText.Set(caption);
    dropdown->itemHeight = 50.0f;
    const std::string current = platform::Localization::CurrentLanguage();
    const auto& languages = platform::Localization::languages();
    for (std::size_t i = 0; i < languages.size(); ++i) {
        dropdown->options.push_back(languages[i].label);
        if (languages[i].name == current) dropdown->value = static_cast<int>(i);
    }
    dropdown->onValueChanged.Connect(menu, [ref](int index) {
        if (MainMenu* m = ref.get()) m->ChooseLanguage(index);
    });

    // The menu music plays on into the mode picker.
    if (auto clip = platform::Audio::FindClip("MenuMusic")) {
        GameObject* music = GameObject::Create("MenuMusic");
        auto* source = music->AddComponent<platform::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->outputAudioMixerGroup = "Music";
        music->AddComponent<MenuMusic>();
    }
}

// ---------------------------------------------------------------- PlayMenu

void PlayMenu::BackButton() {
    PlayClick();
    FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false);
}

void PlayMenu::EndlessDeadsButton() {
    PlayClick();
    FrontEnd::LoadLevel("EndlessDeadsPlay", true);
}

void PlayMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackButton();
}

void BuildPlayMenuScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    Camera();
    platform::Transform* canvas = MenuCanvas();
    PlayMenu* menu = GameObject::Create("PlayMenu")->AddComponent<PlayMenu>();
    platform::Ref<PlayMenu> ref(menu);
    TermLabel("Title", canvas, {0, 200}, {1000, 120}, "Choose a mode", 60, kTitle);
    TermButton("BackButton", canvas, {-440, -260}, "Back")->onClick.Connect(menu, [ref] {
        if (PlayMenu* m = ref.get()) m->BackButton();
    });
    TermButton("EndlessDeadsButton", canvas, {0, 20}, "Zizodud Uduvo")->onClick.Connect(menu, [ref] {
        if (PlayMenu* m = ref.get()) m->EndlessDeadsButton();
    });
}

void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<MainMenu>("MainMenu");
    registry.Register<PlayMenu>("PlayMenu");
}
