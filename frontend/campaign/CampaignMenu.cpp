/*
 * Runs the save-slot screen: the cards read slot summaries from CampaignData, and a press either
 * loads a campaign and opens the map or leads to the difficulty choice. The selected slot is
 * shared state in CampaignData, so it has to be set before anything is loaded, reset or saved.
 * CampaignMenu switches between the two panels and starts new campaigns, while each SaveSlot fills
 * and handles its own card. The scene is built with its objects inactive, so that their Awake and
 * OnEnable find the links already set.
 */
#include "frontend/campaign/CampaignMenu.h"

#include <algorithm>

#include "ads/AnalyticsController.h"
#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/campaign/SelectLevelV2.h"
#include "modes/classic/CampaignData.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"
#include "platform/resources/Registry.h"

using platform::GameObject;
using platform::Ref;

namespace {
constexpr const char* kLog = "campaign";
constexpr int kSlots = 3;
constexpr int kPreviews = 8;

std::string Tr(std::string_view term) { return platform::Localization::Translate(term); }

void SetText(const platform::ObjectLink<platform::Text>& label, const std::string& text) {
    if (platform::Text* t = label.get()) t->text = text;
}
}  // namespace

int CampaignLevelToPlay() {
    // The clamp keeps the choice within the twelve levels offered after the end: a stored 0 plays
    // level 1 and a stored 15 plays level 12. An unfinished campaign plays its current level
    // unclamped.
    if (CampaignData::isCampaignFinished) return std::clamp(CampaignData::finishedCampaignLevelSelected, 1, 12);
    return CampaignData::level;
}

// ---------------------------------------------------------------- CampaignMenu

void CampaignMenu::Awake() {
    instance_ = Ref<CampaignMenu>(this);
    menukit::SetShown(startNewGameScreen.TargetObject(), false);
    menukit::SetShown(pickSaveSlotsScreen.TargetObject(), true);
    // With no campaign saved at all the player goes straight to the difficulty choice. No card has
    // been pressed in that case, so slot 0 is selected here for StartNewCampaignWithDifficulty to
    // use.
    if (!CampaignData::DoesACampaignSaveExist()) {
        StartNewCampaignButton();
        CampaignData::SetSaveSlot(0);
    }
    AnalyticsController::LogScene(CampaignScenes::CampaignMenu);
    // The level-test panel belongs to development builds only.
    menukit::SetShown(testObj.TargetObject(), false);
}

void CampaignMenu::StartNewCampaignButton() {
    menukit::SetShown(startNewGameScreen.TargetObject(), true);
    menukit::SetShown(pickSaveSlotsScreen.TargetObject(), false);
}

void CampaignMenu::BackButton() {
    menukit::SetShown(startNewGameScreen.TargetObject(), false);
    menukit::SetShown(pickSaveSlotsScreen.TargetObject(), true);
}

void CampaignMenu::BackToMainMenuButton() { FrontEnd::LoadLevel(SCENE_NAME::PlayMenu, true); }

// Relies on the slot already being selected, by SaveSlot::OnButtonPress or by Awake. The level
// name is put together after Reset or Load, because both decide which level the slot stands at.
void CampaignMenu::StartNewCampaignWithDifficulty(int difficulty) {
    if (MenuMusic* music = MenuMusic::instance.get()) platform::Object::DestroyImmediate(music->gameObject());
    CampaignData::difficulty = difficulty;
    // A slot that already has a record is loaded instead of reset, so choosing a difficulty does
    // not wipe an existing campaign.
    if (!platform::Prefs::HasKey(CampaignData::GetSaveSlotFromIndex())) {
        // A fresh slot: level 1, no points, upgrades or play time, its first record written. Its
        // total play time starts at 0 too: the last campaign's (or a tournament's) stays behind.
        CampaignData::totalTime = 0;
        CampaignData::Reset();
    } else {
        CampaignData::Load();
    }
    CampaignData::isTrackingTotalPlayTime = true;
    CampaignData::Save();
    platform::Log::Info(kLog, "new campaign in slot %d on difficulty %d", CampaignData::saveSlotIndex, difficulty);
    Game::levelToLoad = "Level" + std::to_string(CampaignData::level);
    FrontEnd::LoadLevel(CampaignScenes::Map, true);
}

void CampaignMenu::BtnTestPlay_OnClick() {
    platform::Text* input = inputLevel.get();
    int level = 0;
    // std::stoi throws for text without a leading number and for a number too large for an int,
    // and both end here with a warning and no scene change. Trailing text is ignored, so "12abc"
    // gives 12, and a missing input field gives 0.
    try {
        level = input ? std::stoi(input->text) : 0;
    } catch (...) {
        platform::Log::Warning(kLog, "the test level is not a number");
        return;
    }
    CampaignData::level = level;
    Game::levelToLoad = "Level" + std::to_string(level);
    FrontEnd::LoadLevel(SCENE_NAME::Game, true);
}

// Escape leaves for the play menu from either panel; it does not step back from the difficulty
// choice to the slots as BackButton does.
void CampaignMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackToMainMenuButton();
}

void CampaignMenu::VisitFields(platform::FieldVisitor& v) {
    v.Visit("backToMainMenuButton", backToMainMenuButton);
    v.Visit("backButton", backButton);
    v.Visit("pickSaveSlotsScreen", pickSaveSlotsScreen);
    v.Visit("startNewGameScreen", startNewGameScreen);
    v.Visit("testObj", testObj);
    v.Visit("inputLevel", inputLevel);
    v.Visit("btnTestPlay", btnTestPlay);
}

// ---------------------------------------------------------------- SaveSlot

void SaveSlot::Awake() {
    // The "Levels" button gets its click here and not in BuildCard, which passes no handler for
    // it. The link must therefore be set before the card wakes. The lambda holds a Ref and checks
    // it, so a click that comes after the component is gone does nothing.
    if (platform::Button* b = levelButton.get()) b->onClick.Connect(this, [ref = Ref<SaveSlot>(this)] {
            if (SaveSlot* s = ref.get()) s->BtnLevel_Click();
        });
}

// Reading the slot again on every enable keeps the card in step with saves made since it was last
// shown.
void SaveSlot::OnEnable() { Fill(); }

// Runs on enable and again after a deletion, so it first returns the card to a neutral look: no
// question, no preview and the plain title. It then applies one of three cases: finished, empty
// (negative progress) or in progress. isActiveSaveSlot records which way OnButtonPress will go.
void SaveSlot::Fill() {
    // The card's place among its siblings is its slot number. Adding or reordering objects under
    // "SaveSlots" would make the cards point at other slots.
    saveIndex = transform()->GetSiblingIndex();
    const int progress = CampaignData::GetSaveSlotProgress(saveIndex);
    const bool finished = CampaignData::GetSaveSlotIsFinished(saveIndex);
    const int seconds = static_cast<int>(CampaignData::GetSaveSlotTime(saveIndex));
    const std::string difficultyName = CampaignData::DifficultyToString(CampaignData::GetSaveSlotDifficulty(saveIndex));
    const std::string time = Game::FormatTime(seconds);

    menukit::SetShown(confirmDeletion.TargetObject(), false);
    GameObject* previews = levelPreviews.TargetObject();
    if (previews)
        for (platform::Transform* child : previews->transform()->children()) child->gameObject()->SetActive(false);
    menukit::SetShown(campaignedFinishedText.TargetObject(), false);
    menukit::SetShown(titleText.TargetObject(), true);

    // Tested before the progress, so a finished campaign gets its own title whatever progress
    // number its slot reports.
    if (finished) {
        SetText(currentProgressText, difficultyName + " (" + time + ")");
        SetText(campaignedFinishedText, Tr("Campaign Finished"));
        menukit::SetShown(campaignedFinishedText.TargetObject(), true);
        menukit::SetShown(titleText.TargetObject(), false);
        isActiveSaveSlot = true;
        menukit::SetShown(deleteButton.TargetObject(), true);
    } else if (progress < 0) {
        isActiveSaveSlot = false;
        menukit::SetShown(deleteButton.TargetObject(), false);
        SetText(titleText, Tr("New Campaign"));
        SetText(currentProgressText, "");
    } else {
        isActiveSaveSlot = true;
        SetText(currentProgressText, Tr("Level") + " " + std::to_string(progress) + "/" +
                                         std::to_string(CampaignData::maxLevel) + " (" + difficultyName + ")");
        menukit::SetShown(deleteButton.TargetObject(), true);
        SetText(titleText, Tr("Continue Campaign") + " (" + time + ")");
    }
    if ((finished || progress >= 0) && previews) {
        const auto& children = previews->transform()->children();
        const int count = static_cast<int>(children.size());
        if (count > 0) {
            // Previews are numbered from level 1, so progress 3 shows child 2. Progress 0 or a
            // level beyond the pictures, such as 9 with eight of them, falls outside the list and
            // gets a random picture instead.
            int index = progress - 1;
            if (index < 0 || index >= count) index = platform::Random::Cosmetic().Range(0, count);
            children[static_cast<std::size_t>(index)]->gameObject()->SetActive(true);
        }
    }
    // The level select needs at least one level reached, so an empty slot (negative progress) and
    // progress 0 both hide the button.
    menukit::SetShown(levelButton.TargetObject(), progress > 0);
}

void SaveSlot::OnButtonPress() {
    menukit::PlayClick();
    // The slot is selected before the branch because both ways depend on it: Load works on the
    // selected slot, and the difficulty choice later starts its campaign there.
    CampaignData::SetSaveSlot(saveIndex);
    if (isActiveSaveSlot) {
        CampaignData::Load();
        Play();
    } else if (CampaignMenu* menu = CampaignMenu::instance()) {
        menu->StartNewCampaignButton();
    }
}

// Expects the slot's campaign to be loaded already, since CampaignLevelToPlay reads the live
// CampaignData and not the card's summary.
void SaveSlot::Play() {
    Game::levelToLoad = "Level" + std::to_string(CampaignLevelToPlay());
    FrontEnd::LoadLevel(CampaignScenes::Map, true);
}

// Nothing is deleted yet. The delete button gives way to the question, and CancelDeletion or
// ConfirmDeletion settles it.
void SaveSlot::DeleteSaveSlot() {
    menukit::SetShown(confirmDeletion.TargetObject(), true);
    menukit::SetShown(deleteButton.TargetObject(), false);
}

void SaveSlot::CancelDeletion() {
    menukit::SetShown(confirmDeletion.TargetObject(), false);
    menukit::SetShown(deleteButton.TargetObject(), true);
}

void SaveSlot::ConfirmDeletion() {
    platform::Log::Info(kLog, "slot %d deleted", saveIndex);
    CampaignData::DeleteSaveSlot(saveIndex);
    // Filling again from the slot's data closes the question and updates isActiveSaveSlot, so the
    // next press on an emptied card leads to the difficulty choice and not to Load.
    Fill();
}

void SaveSlot::BtnLevel_Click() {
    const int progress = CampaignData::GetSaveSlotProgress(saveIndex);
    // A second tap (or a tap on another card) while the level select is open reuses it.
    SelectLevelV2* popup = SelectLevelV2::instance();
    // A popup that is already closing would vanish with the new data, so it counts as absent and a
    // fresh one is created.
    if (popup && popup->IsClosing()) popup = nullptr;
    if (!popup) popup = UISupport::CreatePopup<SelectLevelV2>("popup");
    if (!popup) return;  // the popup layer has logged why
    // The data is set on a reused popup as well, which is how a tap on another card moves the open
    // level select to that card's slot.
    popup->SetData(saveIndex, progress, CampaignData::maxLevel);
}

void SaveSlot::VisitFields(platform::FieldVisitor& v) {
    v.Visit("levelButton", levelButton);
    v.Visit("deleteButton", deleteButton);
    v.Visit("confirmDeletion", confirmDeletion);
    v.Visit("currentProgressText", currentProgressText);
    v.Visit("campaignedFinishedText", campaignedFinishedText);
    v.Visit("titleText", titleText);
    v.Visit("saveIndex", saveIndex);
    v.Visit("isActiveSaveSlot", isActiveSaveSlot);
    v.Visit("levelPreviews", levelPreviews);
}

void SaveSlot::VisitState(platform::FieldVisitor& v) {
    v.Visit("saveIndex", saveIndex);
    v.Visit("isActiveSaveSlot", isActiveSaveSlot);
}

// ---------------------------------------------------------------- the scene

namespace {

// The preview pictures of the first levels: one tinted card each.
const platform::Color kPreviewColours[kPreviews] = {
    {0.35f, 0.6f, 0.3f, 1}, {0.5f, 0.55f, 0.25f, 1}, {0.6f, 0.45f, 0.25f, 1}, {0.3f, 0.5f, 0.6f, 1},
    {0.55f, 0.3f, 0.3f, 1}, {0.4f, 0.35f, 0.6f, 1},  {0.65f, 0.6f, 0.5f, 1},  {0.25f, 0.4f, 0.35f, 1},
};

// Builds one card and leaves it inactive; BuildCampaignMenuScene activates it at the end. The
// cards sit 400 units apart around the centre, so indexes 0, 1 and 2 land at x -400, 0 and 400.
// The click handlers capture a Ref to the slot and check it before use.
void BuildCard(platform::Transform* parent, int index, CampaignMenu* menu) {
    const float x = -400.0f + 400.0f * static_cast<float>(index);
    const std::string name = "SaveSlot" + std::to_string(index);
    GameObject* card = menukit::Box(name.c_str(), parent, {x, 20}, {360, 440}, menukit::kPanel)->gameObject();
    // Built hidden so the card fills itself once its links are set.
    card->SetActive(false);
    auto* slot = card->AddComponent<SaveSlot>();
    Ref<SaveSlot> ref(slot);
    platform::Transform* t = card->transform();

    // All previews are stacked at the same place, and Fill shows one of them at a time. Their
    // order matters, because Fill picks by child index.
    GameObject* previews = menukit::Group("LevelPreviews", t, {0, 90}, {320, 180});
    for (int i = 0; i < kPreviews; ++i) {
        const std::string pname = "Preview" + std::to_string(i + 1);
        menukit::Box(pname.c_str(), previews->transform(), {0, 0}, {320, 180}, kPreviewColours[i])->raycastTarget =
            false;
        // children().back() is the box added just above, so nothing may be added to the group
        // between the two calls.
        menukit::Label("Caption", previews->transform()->children().back(), {0, 0}, {300, 60},
                          "Level " + std::to_string(i + 1), 30);
    }
    slot->levelPreviews.Set(previews);
    // The two title labels share one position. Fill shows the finished text or the normal title,
    // never both.
    slot->titleText.Set(menukit::Label("TitleText", t, {0, -30}, {340, 50}, "", 26, menukit::kTitle));
    slot->campaignedFinishedText.Set(
        menukit::Label("CampaignFinishedText", t, {0, -30}, {340, 50}, "", 26, menukit::kGold));
    slot->currentProgressText.Set(menukit::Label("CurrentProgressText", t, {0, -75}, {340, 40}, "", 22));

    menukit::Button("SaveSlotButton", t, {0, -130}, {300, 56}, "Play", menukit::kButton, slot, [ref] {
        if (SaveSlot* s = ref.get()) s->OnButtonPress();
    });
    // No handler is passed, because SaveSlot::Awake connects BtnLevel_Click. Passing one here too
    // would make each click act twice.
    slot->levelButton.Set(menukit::Button("LevelButton", t, {-75, -195}, {150, 50}, "Levels", menukit::kQuiet,
                                             slot, nullptr));
    slot->deleteButton.Set(menukit::Button("DeleteButton", t, {75, -195}, {150, 50}, "Delete", menukit::kDanger,
                                              slot, [ref] {
                                                  if (SaveSlot* s = ref.get()) s->DeleteSaveSlot();
                                              }));
    // At y -150 with a height of 130 the box spans -215 to -85, which covers the play button and
    // most of the lower button row while the question is open.
    GameObject* confirm = menukit::Box("ConfirmDeletion", t, {0, -150}, {340, 130}, menukit::kBackground)->gameObject();
    menukit::TermLabel("Question", confirm->transform(), {0, 35}, {320, 40}, "Delete this campaign?", 22, menukit::kWhite);
    menukit::Button("ConfirmDeletionButton", confirm->transform(), {-80, -25}, {140, 50}, "Yes", menukit::kDanger,
                       slot, [ref] {
                           if (SaveSlot* s = ref.get()) s->ConfirmDeletion();
                       });
    menukit::Button("CancelDeletionButton", confirm->transform(), {80, -25}, {140, 50}, "No", menukit::kQuiet,
                       slot, [ref] {
                           if (SaveSlot* s = ref.get()) s->CancelDeletion();
                       });
    slot->confirmDeletion.Set(confirm);
    (void)menu;
}

}  // namespace

void BuildCampaignMenuScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    GameObject* menuObject = GameObject::Create("CampaignMenu");
    // The controller wakes once its panels are linked.
    menuObject->SetActive(false);
    auto* menu = menuObject->AddComponent<CampaignMenu>();
    Ref<CampaignMenu> ref(menu);
    menukit::TermLabel("Title", canvas, {0, 310}, {1000, 70}, "Campaign", 52, menukit::kTitle);

    GameObject* slots = menukit::Group("PickSaveSlotsScreen", canvas, {0, 0}, {1280, 560});
    GameObject* cards = menukit::Group("SaveSlots", slots->transform(), {0, 0}, {1280, 560});
    // The cards are created in index order, which gives each the sibling index that Fill takes as
    // its slot number.
    for (int i = 0; i < kSlots; ++i) BuildCard(cards->transform(), i, menu);
    menu->pickSaveSlotsScreen.Set(slots);

    GameObject* difficulty = menukit::Group("StartNewGameScreen", canvas, {0, 0}, {1280, 560});
    menukit::TermLabel("ChooseDifficulty", difficulty->transform(), {0, 170}, {800, 60}, "Choose a difficulty", 36,
                          menukit::kTitle);
    const char* terms[] = {"Normal", "Hard", "Insane"};
    const char* names[] = {"StartNewCampaignNormalButton", "StartNewCampaignHardButton", "StartNewCampaignInsaneButton"};
    // The loop index is handed on as the difficulty, so the order of the terms and names must
    // match 0 Normal, 1 Hard, 2 Insane. The buttons stand at y 70, -30 and -130.
    for (int d = 0; d < 3; ++d)
        menukit::Button(names[d], difficulty->transform(), {0, 70.0f - 100.0f * static_cast<float>(d)}, {380, 80},
                           terms[d], menukit::kButton, menu, [ref, d] {
                               menukit::PlayClick();
                               if (CampaignMenu* m = ref.get()) m->StartNewCampaignWithDifficulty(d);
                           });
    menu->backButton.Set(menukit::Button("BackButton", difficulty->transform(), {0, -240}, {240, 60}, "Back",
                                            menukit::kQuiet, menu, [ref] {
                                                if (CampaignMenu* m = ref.get()) m->BackButton();
                                            }));
    menu->startNewGameScreen.Set(difficulty);

    menu->backToMainMenuButton.Set(menukit::Button("BackToMainMenuButton", canvas, {-520, 310}, {200, 60}, "Back",
                                                      menukit::kQuiet, menu, [ref] {
                                                          menukit::PlayClick();
                                                          if (CampaignMenu* m = ref.get()) m->BackToMainMenuButton();
                                                      }));
    GameObject* test = menukit::Group("TestObj", canvas, {520, -320}, {220, 60});
    menu->testObj.Set(test);
    // The menu wakes before the cards, so CampaignMenu::instance() is in place by the time a card
    // can be pressed. Its Awake also decides which panel is visible first.
    menuObject->SetActive(true);
    for (platform::Transform* card : cards->transform()->children()) card->gameObject()->SetActive(true);
}

void RegisterCampaignMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<CampaignMenu>("CampaignMenu");
    registry.Register<SaveSlot>("SaveSlot");
}
