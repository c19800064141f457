/*
 * Builds the guide, credits and intro scenes in code and gives their controllers, plus a set of
 * small label, animation and panel components, their behaviour. A builder creates the canvas,
 * attaches the components, fills in their references and connects the buttons; the Start steps
 * then work from that wiring, so it has to be complete before they run. Scene changes go through
 * Load, which leads from guide to credits and back, and from the intro into the battle scene.
 * References between objects are Ref handles tested before use, so an unset one is skipped.
 * Behaviour that lasts over time either steps in Update or waits inside a routine.
 */
#include "frontend/menus/GuideScenes.h"

#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/menus/LanguageAndRating.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include <algorithm>

#include "platform/animator/Animator.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/PhoneBridge.h"
#include "platform/ui/UI.h"
#include "platform/resources/Resources.h"
#include "platform/time/Time.h"
#include "modes/online/SurvivalGM.h"
#include "modes/online/UpgradeData.h"

using platform::GameObject;

namespace {
// An unset reference is ignored, so callers can pass optional objects without testing them first.
void Show(const platform::Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.get()) go->SetActive(shown);
}
void Load(const std::string& scene, bool overlay = false) { FrontEnd::LoadLevel(scene, overlay); }
bool Escape() { return platform::Input::GetKeyDown(platform::KeyCode::Escape); }
}  // namespace

// ---------------------------------------------------------------- GameGuide

void GameGuide::Start() {
    // The tag is the sole link between this controller and its panels: a panel without it is never
    // hidden when another is picked.
    for (GameObject* panel : GameObject::FindGameObjectsWithTag("Panel")) panels_.emplace_back(panel);
    for (auto& panel : panels_) Show(panel, false);
    // Comes after the hiding loop because the default panel carries the same tag and would
    // otherwise be hidden with the rest.
    Show(defaultPanel, true);
    AnalyticsController::LogScene(StringConfig::Scene_GameGuide);
}

void GameGuide::Update() {
    if (Escape()) BackButton();
}

// Hides the collected panels first and then shows the chosen one, so picking the panel already on
// show leaves it showing. A null panel leaves them all hidden.
void GameGuide::PickPanel(GameObject* panel) {
    for (auto& p : panels_) Show(p, false);
    if (panel) panel->SetActive(true);
}

void GameGuide::BackButton() { Load(SCENE_NAME::MainMenu); }
void GameGuide::OpenCredits() { Load("Credits", true); }

// ---------------------------------------------------------------- Credits

void Credits::Start() { AnalyticsController::LogScene(StringConfig::Scene_Credits); }

void Credits::Update() {
    if (Escape()) BackButton();
}

void Credits::BackButton() { Load("GameGuide"); }
void Credits::PrivacyPolicyButton() { platform::Application::OpenURL(MenuLinks::PrivacyPolicy()); }

// ---------------------------------------------------------------- Intro

void Intro::Start() {
    Show(skip, true);
    AnalyticsController::LogScene(StringConfig::Scene_Intro);
}

void Intro::Skip() {
    // Both the skip button and the end of the comic arrive here. The flag makes the second arrival
    // do nothing, so the battle scene is requested once.
    if (skipped_) return;
    skipped_ = true;
    Show(skip, false);
    Show(introAnimationGameObject, false);
    Show(mainCamera, true);
    Load(SCENE_NAME::Game, true);
}

void IntroComic::Start() { StartCoroutine(Play()); }

// Runs through the children in their sibling order. Earlier panels are not hidden again, so each
// new one is added over those already shown. With four panels at 1.5 seconds each, shownPanel goes
// from 0 to 3 and onEnd is raised after 6 seconds of game time; with no children it is raised at
// once.
platform::Routine IntroComic::Play() {
    // The list is taken once and its plain pointers are used again after each wait, so the panels
    // must stay alive, and children added later are not played.
    std::vector<GameObject*> panels;
    for (platform::Transform* child : transform()->children()) panels.push_back(child->gameObject());
    for (GameObject* panel : panels) panel->SetActive(false);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        panels[i]->SetActive(true);
        shownPanel = static_cast<int>(i);
        co_await platform::WaitForSeconds(panelSeconds);
    }
    onEnd.Emit();
}

// Visits the index of the panel on show, but not the time already spent on it.
void IntroComic::VisitState(platform::FieldVisitor& v) { v.Visit("shownPanel", shownPanel); }

void SkipIntroAtEnd::Skip() {
    if (Intro* i = intro.get()) i->Skip();
}

// ---------------------------------------------------------------- small components

void AnimationActions::InvokeAnimationAction(const std::string& name) {
    // The entries are walked by reference and handlers run inside the loop, so a handler must not
    // add to or remove from `events`.
    for (AnimationAction& action : events)
        if (action.name == name) action.InvokeAnimationAction();
}

void TextVersion::Start() {
    if (platform::Text* t = txtVersion.get()) t->text = "ver " + platform::Application::version();
}

void ChangeBackground::ChangeBG() {
    platform::Image* image = imgBg.get();
    // The empty test keeps the index below valid; without any names the image keeps the sprite it
    // has.
    if (!image || spBg.empty()) return;
    // The count is passed as the upper bound, so the index relies on Range leaving that bound out:
    // three names must give 0, 1 or 2.
    image->sprite = spBg[static_cast<std::size_t>(platform::Random::Cosmetic().Range(0, static_cast<int>(spBg.size())))];
}

// The swap is unconditional: no language is looked at here, and it is repeated each time the
// object is enabled.
void ShowOrHideEnglish::OnEnable() {
    if (GameObject* e = english.get()) e->SetActive(false);
    Show(alternate, true);
}

void SwitchPanels::Awake() {
    if (auto* toggle = GetComponent<platform::Toggle>()) {
        // The handler holds a Ref and not `this`, so it can test that the component is still there
        // before calling it.
        platform::Ref<SwitchPanels> self(this);
        toggle->onValueChanged.Connect(this, [self](bool on) {
            if (SwitchPanels* s = self.get()) s->OnToggleClick(on);
        });
    }
}

// Menu and Panel get opposite states, so one of them shows at a time: toggle on shows Menu, toggle
// off shows Panel.
void SwitchPanels::OnToggleClick(bool isActive) {
    Show(Menu, isActive);
    Show(Panel, !isActive);
}

// Repeated on every update, so if something else activates the object it is hidden again at the
// next one.
void PopupAd::Update() { Show(quillhavenAd, false); }

void PopupAd::QuillhavenAdButton() {
    const std::string link = MenuLinks::CrossPromotionAndroid();
    if (!link.empty()) platform::Application::OpenURL(link);
}

void AudioSourcePlaybackOffset::Start() {
    if (auto* source = GetComponent<platform::AudioSource>()) source->SetTime(offset);
}

void AudioSourcePlaybackOffset::VisitFields(platform::FieldVisitor& v) { v.Visit("offset", offset); }

// ---------------------------------------------------------------- ScrollerText

float ScrollerText::X(const platform::Ref<platform::Text>& t) {
    const platform::Text* text = t.get();
    auto* rect = text ? text->GetComponent<platform::RectTransform>() : nullptr;
    return rect ? rect->anchoredPosition.x : 0.0f;
}

void ScrollerText::SetX(const platform::Ref<platform::Text>& t, float x) {
    platform::Text* text = t.get();
    if (auto* rect = text ? text->GetComponent<platform::RectTransform>() : nullptr) rect->anchoredPosition.x = x;
}

float ScrollerText::TextX() const { return X(text); }
float ScrollerText::CloneX() const { return X(_textClone); }

void ScrollerText::Refresh(std::function<void(bool)> onAfterRefresh) { StartCoroutine(Init(std::move(onAfterRefresh))); }

// Measures the label, then decides between standing still and scrolling. With a width of 200, a
// text of 200 still fits and stands still, while a text of 300 scrolls with its copy placed at 0 +
// 300 + 20 = 320. If there is no label, the routine ends without calling onAfterRefresh.
platform::Routine ScrollerText::Init(std::function<void(bool)> onAfterRefresh) {
    co_await platform::NextFrame();
    platform::Text* label = text.get();
    if (!label) co_return;
    _exactlyWithOfText = label->preferredWidth();
    // The component's own width is read only while none is held. A value set beforehand wins, and
    // a later change of size is not picked up.
    if (_maxWidth <= 0)
        if (auto* rect = GetComponent<platform::RectTransform>()) _maxWidth = rect->sizeDelta.x;
    SetX(text, 0);
    if (_exactlyWithOfText - _maxWidth <= 0) {
        _isMoveText = false;
        if (platform::Text* clone = _textClone.get()) clone->gameObject()->SetActive(false);
    } else {
        _isMoveText = true;
        // The copy is made once and reused by later refreshes, which only switch it on, give it
        // the new text and place it again.
        if (!_textClone) {
            platform::GameObject* copy = platform::Resources::Clone(label->gameObject(), label->transform()->parent());
            if (copy) _textClone = platform::Ref<platform::Text>(copy->GetComponent<platform::Text>());
        }
        if (platform::Text* clone = _textClone.get()) {
            clone->gameObject()->SetActive(true);
            clone->text = label->text;
            SetX(_textClone, X(text) + _exactlyWithOfText + distanceText);
        }
        // An earlier run may have left the copy as the leading text. Both positions have just been
        // reset with the original in front, so the target must return to it.
        _targetTfText = text;
    }
    if (platform::Mask* mask = rectMask2D.get()) mask->SetEnabled(_isMoveText);
    if (onAfterRefresh) onAfterRefresh(_isMoveText);
}

// Moves both texts left by the same step, which keeps the distance between them constant.
// `_targetTfText` is the one in front, the next to leave on the left.
void ScrollerText::Update() {
    if (!_isMoveText || !_textClone) return;
    // The leader has scrolled out by its full width, so it goes behind the other, which becomes
    // the leader. With width 300 and gap 20, a leader at -301 has its follower at 19 and is moved
    // to 19 + 300 + 20 = 339, restoring the spacing of 320. No step is taken on that update.
    if (X(_targetTfText) < -_exactlyWithOfText) {
        platform::Ref<platform::Text> other = _targetTfText.get() == text.get() ? _textClone : text;
        SetX(_targetTfText, X(other) + _exactlyWithOfText + distanceText);
        _targetTfText = other;
        return;
    }
    const float step = speedMove * platform::Time::deltaTime();
    SetX(text, X(text) - step);
    SetX(_textClone, X(_textClone) - step);
}

void ScrollerText::VisitState(platform::FieldVisitor& v) {
    v.Visit("_isMoveText", _isMoveText);
    v.Visit("_maxWidth", _maxWidth);
    v.Visit("_exactlyWithOfText", _exactlyWithOfText);
}

// ---------------------------------------------------------------- txtLevelByUnit

void txtLevelByUnit::Start() {
    // The mode is read once here and overwrites whatever the field held; LoadLevel relies on this
    // copy from then on.
    isSurvivalMode = SurvivalGM::isSurvivalMode;
    LoadLevel();
    // Only survival levels are followed by event. Outside that mode the label keeps the level read
    // at Start unless LoadLevel is called again.
    if (isSurvivalMode) {
        platform::Ref<txtLevelByUnit> self(this);
        loaded_ = SurvivalGM::onLoadLevel.Connect(this, [self] {
            if (txtLevelByUnit* t = self.get()) t->LoadLevel();
        });
    }
}

void txtLevelByUnit::LoadLevel() {
    int level = 0;
    if (isSurvivalMode) {
        // Without a survival instance the level stays 0 and the label reads "Lv 0".
        if (SurvivalGM* survival = SurvivalGM::instance()) level = survival->GetLevelUnit(true, type);
    } else {
        level = UpgradeData::GetPlayerLevel(type);
    }
    if (platform::Text* t = txtLevel.get()) t->text = "Lv " + std::to_string(level);
}

// ---------------------------------------------------------------- animation helpers

void AnimateAfterLoad::OnEnable() {
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetEnabled(false);
}

// Sets the animator enabled on every update, not just the first, so the component cannot share an
// object with code that wants the animator to stay off.
void AnimateAfterLoad::Update() {
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetEnabled(true);
}

void AnimationTimeOffset::OnEnable() {
    if (auto* animator = GetComponent<platform::Animator>()) animator->SetEnabled(false);
    Schedule();
}

// One round of the loop: Schedule starts PlayAfter, which waits and calls SetAnimation, which
// calls Schedule again. A constant of 2, a random part of 4 and a draw of 0.5 give a wait of 2 +
// 0.5 * 4 = 4 seconds. The draw is made anew each round.
void AnimationTimeOffset::Schedule() {
    StartCoroutine(PlayAfter(constantPeriodToWaitFor + platform::Random::Cosmetic().value() * randomPeriodToWaitFor));
}

platform::Routine AnimationTimeOffset::PlayAfter(float seconds) {
    co_await platform::WaitForSeconds(seconds);
    SetAnimation();
}

// Each call also schedules the next round, even when there is no animator. Calling it from outside
// therefore starts a further chain beside the running one.
void AnimationTimeOffset::SetAnimation() {
    if (auto* animator = GetComponent<platform::Animator>()) {
        animator->SetEnabled(true);
        animator->Play(animation, 0.0f);
    }
    Schedule();
}

void AnimationTimeOffset::VisitFields(platform::FieldVisitor& v) {
    v.Visit("animation", animation);
    v.Visit("randomPeriodToWaitFor", randomPeriodToWaitFor);
    v.Visit("constantPeriodToWaitFor", constantPeriodToWaitFor);
}

void IntroCameraSwitcher::Update() {
    auto* canvas = GetComponent<platform::Canvas>();
    auto* animator = GetComponent<platform::Animator>();
    if (!canvas) return;
    // Without an animator no state can match, so the canvas stays with the main camera.
    const bool exception = animator && std::find(exceptionScenes.begin(), exceptionScenes.end(), animator->currentState()) !=
                                           exceptionScenes.end();
    // Chosen again on every update, so the canvas returns to the main camera once the animator
    // leaves the listed states. The intro's own camera needs both a listed state and a set
    // reference.
    canvas->SetWorldCamera(exception && mainCamera ? mainCamera.get() : platform::Camera::main());
}

void ClipboardExtension::CopyToClipboard(const std::string& str) { platform::PhoneBridge::Current().SetClipboard(str); }

// ---------------------------------------------------------------- the scenes

namespace {

using menukit::Bind;
using menukit::TermButton;

// One guide panel: an InfoPages whose pages are the given terms, with its arrows and number.
GameObject* GuidePanel(platform::Transform* canvas, const char* name, std::initializer_list<const char*> pageTerms) {
    GameObject* panel = menukit::Panel(name, canvas, {110, -20}, {900, 520});
    // GameGuide::Start collects its panels by this tag; without it the panel would stay visible
    // behind the others.
    panel->tag = "Panel";
    auto* pages = panel->AddComponent<InfoPages>();
    for (const char* term : pageTerms) {
        GameObject* page = hudui::Rect("Page", panel->transform(), {0.5f, 0.5f}, {0, 30}, {860, 400});
        menukit::TermLabel("Text", page->transform(), {0, 0}, {840, 380}, term, 26, menukit::kWhite);
    }
    platform::Text* number = menukit::Label("pageNumber", panel->transform(), {0, -230}, {300, 40}, "", 24);
    pages->pageNumber = platform::Ref<platform::Text>(number);
    platform::Button* left = TermButton("PreviousPage", panel->transform(), {-360, -230}, {120, 50}, "<");
    platform::Button* right = TermButton("NextPage", panel->transform(), {360, -230}, {120, 50}, ">");
    Bind(left, pages, &InfoPages::PreviousPage);
    Bind(right, pages, &InfoPages::NextPage);
    pages->leftArrow = platform::Ref<GameObject>(left->gameObject());
    pages->rightArrow = platform::Ref<GameObject>(right->gameObject());
    return panel;
}

}  // namespace

void BuildGameGuideScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    GameObject* root = GameObject::Create("GameGuide");
    // The component is added before the panels exist, so its Start has to run after this builder
    // is done, when the tagged panels and defaultPanel are in place.
    GameGuide* guide = root->AddComponent<GameGuide>();
    menukit::TermLabel("Title", canvas, {0, 300}, {800, 80}, "Guide", 54);
    GameObject* units = GuidePanel(canvas, "UnitsPanel", {"guide_units_1", "guide_units_2", "guide_units_3"});
    GameObject* battle = GuidePanel(canvas, "BattlePanel", {"guide_battle_1", "guide_battle_2"});
    GameObject* items = GuidePanel(canvas, "ItemsPanel", {"guide_items_1", "guide_items_2"});
    guide->defaultPanel = platform::Ref<GameObject>(units);
    platform::Ref<GameGuide> ref(guide);
    auto pick = [&](const char* name, const char* term, float y, GameObject* panel) {
        platform::Button* b = TermButton(name, canvas, {-500, y}, {220, 70}, term);
        platform::Ref<GameObject> target(panel);
        // The click handler outlives this function, so it captures the two handles by value; the
        // outer lambda's references to local variables are good only while the scene is being
        // built.
        b->onClick.Connect(guide, [ref, target] {
            if (GameGuide* g = ref.get()) g->PickPanel(target.get());
        });
    };
    // The column steps down by 90 units per button: 150, 60, -30, then -120 for the credits. At a
    // height of 70 this leaves gaps of 20.
    pick("PickPanelUnits", "Units", 150, units);
    pick("PickPanelBattle", "Battle", 60, battle);
    pick("PickPanelItems", "Items", -30, items);
    Bind(TermButton("OpenCredits", canvas, {-500, -120}, {220, 70}, "Credits"), guide, &GameGuide::OpenCredits);
    Bind(TermButton("BackButton", canvas, {-500, -280}, {220, 70}, "Back"), guide, &GameGuide::BackButton);
}

void BuildCreditsScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    Credits* credits = GameObject::Create("Credits")->AddComponent<Credits>();
    menukit::TermLabel("Title", canvas, {0, 260}, {800, 80}, "Credits", 54);
    menukit::TermLabel("Text", canvas, {0, 40}, {1000, 300}, "credits_text", 28, menukit::kWhite);
    // Created blank; the TextVersion on the same object fills it in at Start.
    platform::Text* version = menukit::Label("txtVersion", canvas, {480, -320}, {260, 40}, "", 22);
    auto* tv = version->gameObject()->AddComponent<TextVersion>();
    tv->txtVersion = platform::Ref<platform::Text>(version);
    Bind(TermButton("PrivacyPolicyButton", canvas, {0, -200}, {340, 80}, "Privacy policy"), credits, &Credits::PrivacyPolicyButton);
    Bind(TermButton("BackButton", canvas, {-440, -280}, {260, 80}, "Back"), credits, &Credits::BackButton);
}

void BuildIntroScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas({0, 0, 0, 1});
    GameObject* root = GameObject::Create("Intro");
    Intro* intro = root->AddComponent<Intro>();
    GameObject* comic = hudui::Rect("IntroAnimation", canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    const char* terms[] = {"intro_1", "intro_2", "intro_3", "intro_4"};
    const platform::Color colours[] = {{0.3f, 0.2f, 0.15f, 1}, {0.2f, 0.25f, 0.35f, 1}, {0.35f, 0.15f, 0.15f, 1}, {0.15f, 0.3f, 0.2f, 1}};
    // The bound must match the length of both arrays above: a further panel needs a term, a colour
    // and a higher bound.
    for (int i = 0; i < 4; ++i) {
        GameObject* panel = menukit::Panel("ComicPanel", comic->transform(), {0, 0}, {1100, 560}, colours[i]);
        menukit::TermLabel("Text", panel->transform(), {0, 0}, {1000, 400}, terms[i], 34, menukit::kWhite);
    }
    // IntroComic treats each child of its object as a panel to play, so `comic` should hold
    // nothing but panels by the time its Start runs.
    auto* player = comic->AddComponent<IntroComic>();
    auto* atEnd = comic->AddComponent<SkipIntroAtEnd>();
    atEnd->intro = platform::Ref<Intro>(intro);
    platform::Ref<SkipIntroAtEnd> endRef(atEnd);
    // Links the end of the comic to the same Intro::Skip that the button calls, so both ways out
    // share one path.
    player->onEnd.Connect(atEnd, [endRef] {
        if (SkipIntroAtEnd* e = endRef.get()) e->Skip();
    });
    // Placed on the canvas and not under `comic`: as a child there it would be hidden and played
    // as a fifth panel.
    platform::Button* skip = TermButton("Skip", canvas, {520, -300}, {200, 70}, "Skip");
    Bind(skip, intro, &Intro::Skip);
    intro->skip = platform::Ref<GameObject>(skip->gameObject());
    intro->introAnimationGameObject = platform::Ref<GameObject>(comic);
    // Stays hidden until Intro::Start shows it.
    skip->gameObject()->SetActive(false);
}

// Each name equals what the type's own TypeName returns, so renaming a component means changing
// both. Plain helpers such as ClipboardExtension and AnimationAction are not components and have
// no entry.
void RegisterGuideComponents(platform::ComponentRegistry& registry) {
    registry.Register<GameGuide>("GameGuide");
    registry.Register<Credits>("Credits");
    registry.Register<Intro>("Intro");
    registry.Register<IntroComic>("IntroComic");
    registry.Register<SkipIntroAtEnd>("SkipIntroAtEnd");
    registry.Register<AnimationActions>("AnimationActions");
    registry.Register<TextVersion>("TextVersion");
    registry.Register<ChangeBackground>("ChangeBackground");
    registry.Register<ShowOrHideEnglish>("ShowOrHideEnglish");
    registry.Register<SwitchPanels>("SwitchPanels");
    registry.Register<PopupAd>("PopupAd");
    registry.Register<DifficultyDisplay>("DifficultyDisplay");
    registry.Register<AndroidLeaderboardButton>("AndroidLeaderboardButton");
    registry.Register<AudioSourcePlaybackOffset>("AudioSourcePlaybackOffset");
    registry.Register<ScrollerText>("ScrollerText");
    registry.Register<AnimateAfterLoad>("AnimateAfterLoad");
    registry.Register<AnimationTimeOffset>("AnimationTimeOffset");
    registry.Register<IntroCameraSwitcher>("IntroCameraSwitcher");
    registry.Register<txtLevelByUnit>("txtLevelByUnit");
}
