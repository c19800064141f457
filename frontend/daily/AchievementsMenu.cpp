/*
 * Builds the achievements scene and fills its scrolling list. BuildAchievementsScene lays out the
 * canvas, the Back button, a masked scroll view and a single template card, then links that card
 * into the menu component. Start later copies the template for each entry of the table, fills the
 * copies, sizes the content to fit and hides the template. The child names given by the builder
 * ("Title", "Description", "Image", "Check") are the ones Start looks up, so both sides must
 * change together.
 */
#include "frontend/daily/AchievementsMenu.h"

#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "battle/SceneNames.h"
#include "battle/AudioPlayer.h"
#include "economy/AchievementsData.h"
#include "battle/Hud.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/MenuKit.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Mask.h"
#include "platform/ui/ScrollRect.h"

using platform::GameObject;

void AchievementCard::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("image", image);
    v.Visit("check", check);
}

void AchievementsMenu::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("achievementPrefab", achievementPrefab);
    v.Visit("achievementListTransform", achievementListTransform);
    v.Visit("cardHeight", cardHeight);
}

namespace {

// Gives null both when the card has no child of that name and when the child lacks the component,
// so callers test only the result.
template <typename T>
T* Part(platform::Transform* card, const char* name) {
    platform::Transform* t = card->Find(name);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// Needs the template link set by the scene builder; without it the list stays empty and the scene
// is not logged.
void AchievementsMenu::Start() {
    // Loaded before the loop, which reads both the unlocked state and the texts from this data.
    AchievementsData::Load();
    AchievementCard* prefab = achievementPrefab.get();
    if (!prefab) return;
    platform::Transform* list = prefab->transform()->parent();
    // The index is cast straight to the enum, so its values must run from 0 to kCount - 1 without
    // gaps; their order is the order on screen.
    for (int i = 0; i < AchievementsData::kCount; ++i) {
        const auto type = static_cast<AchievementsData::AchievementType>(i);
        const std::string name = AchievementsData::Name(type);
        GameObject* copy = platform::Resources::Clone(prefab->gameObject(), list);
        copy->name = name;
        copy->transform()->SetLocalScale({1, 1, 1});
        // Cards stack downwards from the top: with a cardHeight of 84, card 0 sits at y = 0 and
        // card 2 at y = -168.
        if (auto* rt = copy->GetComponent<platform::RectTransform>()) rt->anchoredPosition = {0, -cardHeight * i};
        platform::Transform* card = copy->transform();
        if (platform::Transform* mark = card->Find("Check")) mark->gameObject()->SetActive(AchievementsData::IsUnlocked(name));
        // The entry can be null; the card then keeps the template's texts unless a translation
        // exists.
        const AchievementsData::Achievement* entry = AchievementsData::Get(name);
        auto* title = Part<platform::Text>(card, "Title");
        auto* description = Part<platform::Text>(card, "Description");
        if (entry && title) title->text = entry->name;
        if (entry && description) description->text = entry->description;
        // The text table's translations replace the English texts where it has them.
        const std::string titleTerm = name + "_TITLE";
        const std::string descriptionTerm = name + "_DESCRIPTION";
        // Asking HasTerm first keeps the table's English text when a term is absent.
        if (title && platform::Localization::HasTerm(titleTerm)) title->text = platform::Localization::Translate(titleTerm);
        if (description && platform::Localization::HasTerm(descriptionTerm))
            description->text = platform::Localization::Translate(descriptionTerm);
        // The picture, when one exists ("Achievements/" + name); else the card keeps its own.
        if (auto* image = Part<platform::Image>(card, "Image"); image && platform::Resources::Exists("Achievements/" + name))
            image->sprite = "Achievements/" + name;
        // Makes the copy visible even if the template it came from was inactive.
        copy->SetActive(true);
    }
    // The content must be as tall as all the cards together for scrolling to reach the last one:
    // ten cards of 84 would need 840. The width is kept.
    if (auto* rt = list->gameObject()->GetComponent<platform::RectTransform>())
        rt->sizeDelta = {rt->sizeDelta.x, cardHeight * AchievementsData::kCount};
    // Hidden only after the copying; left visible, it would lie at the same place as card 0.
    prefab->gameObject()->SetActive(false);
    AnalyticsController::LogScene(StringConfig::Scene_Achievements);
}

void AchievementsMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) MainMenuButton();
}

void AchievementsMenu::MainMenuButton() {
    SoundManager2::PlayKey(SoundKey::CLICK);
    FrontEnd::LoadLevel(SCENE_NAME::MainMenu, false);
}

void BuildAchievementsScene(platform::Scene&) {
    platform::Transform* canvas = menukit::ScreenCanvas("AchievementsCanvas", "Achievements");
    auto* menu = GameObject::Create("AchievementsMenu")->AddComponent<AchievementsMenu>();
    // The callback holds a Ref rather than the raw pointer and does nothing once the menu is gone.
    menukit::Button("MainMenuButton", canvas, {-520, 310}, {180, 64}, "Back", menukit::kButton, menu,
                    [ref = platform::Ref<AchievementsMenu>(menu)] {
                        if (AchievementsMenu* m = ref.get()) m->MainMenuButton();
                    });

    GameObject* view = hudui::Rect("List", canvas, {0.5f, 0.5f}, {0, -40}, {1100, 600});
    view->AddComponent<platform::Mask>()->showMaskGraphic = false;
    // Height 0 is a placeholder: Start sets the real one from the number of achievements.
    GameObject* content = hudui::Rect("Content", view->transform(), {0.5f, 1.0f}, {0, 0}, {1100, 0});
    auto* scroll = view->AddComponent<platform::ScrollRect>();
    scroll->content.Set(content->GetComponent<platform::RectTransform>());
    scroll->horizontal = false;

    // The template is 76 high while the default cardHeight is 84, which leaves a gap of 8 between
    // cards.
    GameObject* card = hudui::Rect("Card", content->transform(), {0.5f, 1.0f}, {0, 0}, {1080, 76});
    card->AddComponent<platform::Image>()->color = menukit::kRow;
    auto* prefab = card->AddComponent<AchievementCard>();
    prefab->image.Set(menukit::Backdrop("Image", card->transform(), {-490, 0}, {64, 64}, platform::Color(0.8f, 0.7f, 0.4f, 1)));
    prefab->title.Set(menukit::Caption("Title", card->transform(), {-100, 16}, {680, 36}, "", 26));
    prefab->description.Set(menukit::Caption("Description", card->transform(), {-100, -18}, {680, 30}, "", 20));
    // The link holds the transform, not the text, since the mark is only switched on or off as a
    // whole.
    prefab->check.Set(menukit::Caption("Check", card->transform(), {460, 0}, {120, 60}, "Unlocked", 22)->transform());
    menu->achievementPrefab.Set(prefab);
    menu->achievementListTransform.Set(content->transform());
}

// The registered names match what each class returns from TypeName, so keep the two in step.
void RegisterAchievementsMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<AchievementCard>("AchievementCard");
    registry.Register<AchievementsMenu>("AchievementsMenu");
}
