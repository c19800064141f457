/*
 * Builds the main menu and the mode picker scenes and runs their screens. Each scene builder makes
 * its objects in code, stores references to them in the components and binds buttons to component
 * methods; the components' Start methods then decide from saved, shop and remote state what is
 * shown. A button handler mostly ends in a scene load through FrontEnd. What the next scene must
 * know is left in static flags, such as IsPvPMode or shouldOpenSkinShop, which are set before the
 * load is asked for. The persistent objects have to exist before a button can load anything, so
 * both builders make them first.
 */
#include "frontend/shop/Shop.h"
#include "frontend/tournament/TournamentScreens.h"
#include "frontend/MenuScenes.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "ads/StringConfig.h"
#include "battle/AssetCache.h"
#include "battle/AudioPlayer.h"
#include "battle/Hud.h"
#include "battle/SceneNames.h"
#include "core/CfData.h"
#include "core/SoundManager.h"
#include "core/SoundSettingsData.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "frontend/BattlefieldView.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/UISupport.h"
#include "frontend/boards/LeaderBoard.h"
#include "frontend/boards/ProfilePopups.h"
#include "frontend/daily/DailyPopups.h"
#include "frontend/menus/HomeUI.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include "frontend/waves/SurvivalMenu.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/audio/Audio.h"
#include "platform/i18n/Localization.h"
#include "platform/input/Input.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/GamesService.h"
#include "platform/time/Time.h"
#include "platform/ui/UI.h"
#include "services/BackendGM.h"
#include "services/RemoteData.h"
#include "services/UpgradeConfig.h"

using platform::GameObject;
using platform::Log;
using platform::Prefs;

namespace {
constexpr const char* kLog = "menus";

void PlayClick() { SoundManager2::PlayKey(SoundKey::CLICK); }

// The overlay is off unless asked for, the reverse of FrontEnd::LoadLevel's own default. The
// minimum loading time is left at kMinimumLoadingTime, so it holds without the overlay too.
void Load(const std::string& scene, bool overlay = false) { FrontEnd::LoadLevel(scene, overlay); }

// Takes the music away at once, before the caller asks for its load. MenuMusic plays on through
// scene changes, so a handler that leaves for a scene without it has to remove it here. Does
// nothing when there is no instance.
void DestroyMenuMusic() {
    if (MenuMusic* music = MenuMusic::instance.get()) platform::Object::DestroyImmediate(music->gameObject());
}

// An empty reference is skipped, so callers need not check whether the scene filled the field.
void Show(const platform::Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.get()) go->SetActive(shown);
}

// A missing backend counts as not logged in, so the modes that need a login open the login instead
// of loading.
bool LoggedIn() {
    BackendGM* backend = BackendGM::instance();
    return backend && backend->_isLogin;
}

// Goes through the persistent popup layer; without a UISupport object the press has no visible
// result.
void OpenLogin() {
    if (UISupport* support = UISupport::instance()) support->LoginV2();
}
}  // namespace

// ---------------------------------------------------------------- MainMenu

void MainMenu::Start() {
    AssetCache::InitWeaponsAndArmorSprites();
    if (LanguageSelectMenu* picker = languageSelectMenu.get()) picker->Load();
    LoadingScreen::Init();
    platform::Screen::SetSleepTimeoutNever(true);
    // The shop data is loaded before the chest and the start items further down are given out.
    ShopData::Load();
    SoundManager::Init();
    platform::Time::SetTargetFrameRate(60);
    // The time scale is global and outlasts a scene, so the menu puts it back to normal whatever
    // the last scene left.
    platform::Time::SetTimeScale(1.0f);
    // The saved settings have to be read first: both the mixer snapshot and the toggle below are
    // set from them.
    SoundSettingsData::Load();
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
    // Set without notifying, because the toggle's listener calls MusicToggle, which would write
    // the setting straight back and apply the snapshot again.
    if (platform::Toggle* toggle = musicToggle.get()) toggle->SetIsOnWithoutNotify(SoundSettingsData::IsMusicEnabled());
    // A one-time chest for players who had the game before this version (decided once).
    if (!Prefs::HasKey(kLongTermChestKey)) {
        // The key is written before the count is looked at, so the decision is final either way.
        // With 2 counted openings the player gets nothing now, and a later visit with 10 skips the
        // whole block because the key exists.
        Prefs::SetInt(kLongTermChestKey, 1);
        // This count is the one RateMenu::Init raises once per run, not once per visit to the
        // menu.
        if (Prefs::GetInt(RateMenu::kOpenedKey, 0) >= 3) {
            ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, 1, false);
            Log::Info(kLog, "Give longer term users a free chest");
        }
    }
    AnalyticsController::LogScene(StringConfig::Scene_MainMenu);
    CfData::CurrentScene = SCENE_NAME::MainMenu;
    // The menu starts again each time the player comes back to it; the flag keeps a player who is
    // already logged in from logging in again.
    if (BackendGM* backend = BackendGM::instance(); backend && !backend->_isLogin) backend->Login();
    if (ShopData::GrantStartItemsOnFirstOpen()) Log::Info(kLog, "the start items were granted");
}

void MainMenu::PlayButton() {
    // Nothing here branches on the connection check: the load is asked for in any case. Other
    // handlers make the same call after their load.
    InternetChecker::CheckConnection();
    AnalyticsController::LogButtonClick(StringConfig::Btn_PlayButton);
    Load("CampaignMenu");
}

void MainMenu::LoadArmory() {
    InternetChecker::CheckConnection();
    AnalyticsController::LogButtonClick(StringConfig::Btn_ARMORY);
    Load(SCENE_NAME::Armory);
}

void MainMenu::EncylopediaButton() { Load("GameGuide"); }
void MainMenu::AchievementsButton() { Load("Achievements"); }

void MainMenu::MissionsButton() {
    InternetChecker::CheckConnection();
    Load("Missions");
}

void MainMenu::PlayMenuButton() {
    PlayClick();
    Load(SCENE_NAME::PlayMenu);
    InternetChecker::CheckConnection();
}

void MainMenu::StoreButton() {
    DestroyMenuMusic();
    Load("Shop");
}

void MainMenu::SkinButton() {
    DestroyMenuMusic();
    // The flag is set before the load so that it is already in place when the shop scene starts.
    // OpenChestMenu does the same with its own flag.
    Shop::shouldOpenSkinShop = true;
    Load("Shop");
    InternetChecker::CheckConnection();
}

void MainMenu::OpenChestMenu() {
    DestroyMenuMusic();
    Shop::shouldOpenChestsShop = true;
    Load("Shop");
    InternetChecker::CheckConnection();
}

void MainMenu::CreditsButton() { Load("Credits"); }

void MainMenu::LeaderboardsButton() {
    if (platform::GamesService::Current().IsActive()) Log::Info(kLog, "the games service shows its leaderboards");
}

// The banner is hidden for as long as the picker is open. HidePopupLanguage is the counterpart
// that brings it back, so the picker should be closed through that method and not by switching its
// panel off directly.
void MainMenu::ShowPopupLanguage() {
    if (AdsManager* ads = AdsManager::instance()) ads->HideBanner();
    if (LanguageSelectMenu* picker = languageSelectMenu.get()) picker->gameObject()->SetActive(true);
}

void MainMenu::HidePopupLanguage() {
    if (AdsManager* ads = AdsManager::instance()) ads->ShowBanner();
    if (LanguageSelectMenu* picker = languageSelectMenu.get()) picker->gameObject()->SetActive(false);
}

// Runs from the toggle's change listener and takes the new state from the toggle itself. The
// setting is stored first, then the snapshot is applied so that the change is heard at once.
void MainMenu::MusicToggle() {
    if (platform::Toggle* toggle = musicToggle.get()) SoundSettingsData::SetMusicEnabled(toggle->isOn);
    SoundSettingsData::ApplyAudioMixerSnapshot(0.5f);
}

// The button is only built with developer settings enabled; the test here also covers a call that
// does not come from that button.
void MainMenu::DebugButton() {
    if (DeveloperSettings::enabled) Load(std::string(StringConfig::Scene_Debug));
}

// ---------------------------------------------------------------- PlayMenu

void PlayMenu::Start() {
    // BuildPlayMenuScene leaves this panel active, so this call is what hides it until
    // PlayTournamentButton asks for it.
    Show(areYouSureForTournamentMenu, false);
    AnalyticsController::LogScene(StringConfig::Scene_PlayMenu);
    Show(pvpObj, SupportFunc::IsShowPvpMode());
    // Two separate questions for each mode: the remote switch decides whether the entry is there
    // at all, the unlock test below only whether the lock covers it.
    Show(modeSkObj, RemoteData::enableShadowTower);
    // Despite its name, this result is used as the unlock state, not for visibility. It is kept in
    // the field because ShadowButton tests it again on a press.
    isUnlockShadowTower = SupportFunc::IsShowShadowTowerMode();
    Show(lockSkObj, !isUnlockShadowTower);
    // The best campaign level is read once and serves both unlock labels. With a best level of 7
    // and a required level of 10 the label reads "Level 7/10". The labels are children of the
    // locks, so they disappear with them.
    const int best = SupportFunc::GetMaxLevelCampain();
    if (platform::Text* t = txtUnlockSK.get())
        t->text = "Level " + std::to_string(best) + "/" + std::to_string(RemoteData::passLevelUnlockShadowTower);
    // Survival: its own switch and unlock level.
    Show(modeSurvivalObj, RemoteData::enableSurvival);
    // Kept for SurvivalButton, as with the shadow tower above.
    isUnlockSurvival = SupportFunc::IsShowSurvivalMode();
    Show(lockSurvivalObj, !isUnlockSurvival);
    if (platform::Text* t = txtUnlockSurvival.get())
        t->text = "Level " + std::to_string(best) + "/" + std::to_string(RemoteData::passLevelUnlockSurvival);
    // The onboarding test is only made when the scene has the marker object.
    if (_tutPlay) Show(_tutPlay, OnBoardingUtils::IsHasTut());
}

void PlayMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) BackButton();
}

void PlayMenu::BackButton() {
    PlayClick();
    Load(SCENE_NAME::MainMenu);
}

void PlayMenu::PlayButton() {
    Load("CampaignMenu");
    InternetChecker::CheckConnection();
}

// The battle and the shadow tower load the same scene, and IsPvPMode is what tells them apart.
// Both handlers therefore set it explicitly before loading; leaving it out in one of them would
// carry over the choice of the last press.
void PlayMenu::PvPButton() {
    AnalyticsController::LogButtonClick("Menu_Battle");
    if (LoggedIn()) {
        UpgradeConfig::IsPvPMode = true;
        Load(SCENE_NAME::Battle);
    } else {
        OpenLogin();
    }
    InternetChecker::CheckConnection();
}

// The login is tested before the lock, so a player who is not logged in gets the login even while
// the tower is locked. The lock picture does not stop the press from arriving here.
void PlayMenu::ShadowButton() {
    AnalyticsController::LogButtonClick("Menu_Shadow");
    if (LoggedIn()) {
        if (isUnlockShadowTower) {
            UpgradeConfig::IsPvPMode = false;
            Load(SCENE_NAME::Battle);
        } else {
            Log::Info(kLog, "the shadow tower is locked");
        }
    } else {
        OpenLogin();
    }
    InternetChecker::CheckConnection();
}

// Same order of tests as ShadowButton, but an unlocked press is handed to SurvivalMenuUI instead
// of loading a scene here.
void PlayMenu::SurvivalButton() {
    AnalyticsController::LogButtonClick("Menu_Survival");
    if (LoggedIn()) {
        if (isUnlockSurvival)
            SurvivalMenuUI::BtnSurvival_Click();
        else
            Log::Info(kLog, "survival is locked");
    } else {
        OpenLogin();
    }
    InternetChecker::CheckConnection();
}

void PlayMenu::EndlessDeadsButton() {
    DestroyMenuMusic();
    // The one load in these handlers that asks for the loading overlay.
    Load("EndlessDeadsPlay", true);
    InternetChecker::CheckConnection();
}

// Goes straight to the tournament only if the tutorial was seen. A missing preference reads as 0
// and so shows the question panel, whose own button leads on.
void PlayMenu::PlayTournamentButton() {
    DestroyMenuMusic();
    if (Prefs::GetInt("hasSeenTheTutorial", 0) == 1)
        Load(SCENE_NAME::Tournament);
    else
        Show(areYouSureForTournamentMenu, true);
    InternetChecker::CheckConnection();
}

// Exposes the two unlock results worked out in Start, under their field names.
void PlayMenu::VisitState(platform::FieldVisitor& v) {
    v.Visit("isUnlockShadowTower", isUnlockShadowTower);
    v.Visit("isUnlockSurvival", isUnlockSurvival);
}

// ---------------------------------------------------------------- RateMenu

void RateMenu::Init() {
    // The flag is static and so outlives the component: coming back to the main menu builds a new
    // RateMenu, but the opening is neither counted nor judged a second time in the same run.
    if (!IS_FIRST_TIME_ON_GAME_MENU_THIS_SESSION) return;
    const int n = Prefs::GetInt(kOpenedKey, 0);
    Log::Info(kLog, "Number of times opened app: %d", n);
    int best = 0;
    // The best of the three save slots counts, so progress spread over several slots is not added
    // up: 3, 4 and 2 give 4, which is not enough below.
    for (int slot = 0; slot <= 2; ++slot) best = std::max(best, CampaignData::GetSaveSlotProgress(slot));
    const int asked = Prefs::GetInt(kAskedKey, 0);
    Log::Info(kLog, "Has already asked to rate: %d", asked);
    // n is the count before this run is added. The first run reads 0, so n >= 4 is met from the
    // fifth run on, and only if one slot has reached at least 5.
    if (best >= 5 && n >= 4 && asked == 0) {
        Show(prompt, true);
        // Marked as asked as soon as the prompt shows, not when it is answered. Choosing "Later"
        // or pressing Escape therefore also means it will not come back.
        Prefs::SetInt(kAskedKey, 1);
        Log::Info(kLog, "the rating prompt shows");
    }
    // Raised whether or not the prompt was shown. The save that follows writes out both this count
    // and the asked mark.
    Prefs::SetInt(kOpenedKey, n + 1);
    Prefs::Save();
    IS_FIRST_TIME_ON_GAME_MENU_THIS_SESSION = false;
}

// The runs are counted as the main menu first shows in each run.
void RateMenu::Start() { Init(); }

void RateMenu::Update() {
    if (platform::Input::GetKeyDown(platform::KeyCode::Escape)) Hide();
}

void RateMenu::Rate() {
    platform::Application::OpenURL(MenuLinks::StorePage());
    Hide();
}

void RateMenu::Hide() { Show(prompt, false); }

// ---------------------------------------------------------------- DeadsThemeForMainMenu

void DeadsThemeForMainMenu::Start() {
    // After the base class has started, the theme is set once directly from the values present
    // now, so its first state does not depend on a later update.
    RemotelyTuned::Start();
    RemoteVariablesUpdated();
}

void DeadsThemeForMainMenu::RemoteVariablesUpdated() {
    // No tuning object means no theme, the same state the scene builder starts with.
    RemoteTuningVariables* tuning = RemoteTuningVariables::instance.get();
    Show(theme, tuning && tuning->deadsThemeOnMainMenu);
}

// ---------------------------------------------------------------- TapToPlayAnyLevelOnlyShowOnce

void TapToPlayAnyLevelOnlyShowOnce::Start() {
    // Only Close writes the key, so the hint returns on each visit to the menu until the player
    // has closed it once.
    if (Prefs::GetInt(kSeenKey, 0) == 1) gameObject()->SetActive(false);
}

void TapToPlayAnyLevelOnlyShowOnce::Close() {
    // Saved at once, so the hint stays away even if the game ends right after.
    Prefs::SetInt(kSeenKey, 1);
    Prefs::Save();
    gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- the scenes

namespace {

using menukit::Bind;
using menukit::TermButton;

// Returns the picker for the caller to store in MainMenu, which loads, opens and closes it. The
// menu must already exist because the "Back" button is bound to it.
LanguageSelectMenu* BuildLanguagePicker(platform::Transform* canvas, MainMenu* menu) {
    GameObject* panel = menukit::Panel("LanguageSelectMenu", canvas, {0, 0}, {560, 560});
    panel->SetActive(false);  // hidden until its button opens it
    auto* picker = panel->AddComponent<LanguageSelectMenu>();
    menukit::TermLabel("Title", panel->transform(), {0, 230}, {500, 60}, "Language", 36);
    GameObject* list = hudui::Rect("Cards", panel->transform(), {0.5f, 0.5f}, {0, 0}, {500, 400});
    // The card template: a button with the language's label and a selection mark.
    platform::Button* card = hudui::TextButton("LanguageCard", list->transform(), {0.5f, 0.5f}, {0, 150}, {420, 64}, "",
                                               {0.25f, 0.4f, 0.6f, 1});
    menukit::Label("Label", card->transform(), {0, 0}, {420, 64}, "", 28);
    GameObject* mark = menukit::Panel("selectedImage", card->transform(), {-180, 0}, {28, 28}, menukit::kTitle);
    // The component goes onto the button's own object, so a copy of that object brings the button,
    // label, mark and LanguageCard together.
    auto* cardComponent = card->gameObject()->AddComponent<LanguageCard>();
    cardComponent->selectedImage.Bind(mark);
    picker->languageCardPrefab = platform::Ref<GameObject>(card->gameObject());
    // The languages of the text table, in its order; each card is placed below the last.
    for (const platform::LanguageInfo& language : platform::Localization::languages())
        picker->flags.push_back({language.name, language.label});
    // Bound to the menu rather than to the picker, because closing also has to bring the banner
    // back.
    Bind(TermButton("HidePopupLanguage", panel->transform(), {0, -230}, {240, 64}, "Back"), menu, &MainMenu::HidePopupLanguage);
    return picker;
}

}  // namespace

// Builds the whole main menu. The references set here are what the components' Start methods and
// handlers work with, so a new field they use has to be filled here as well.
void BuildMainMenuScene(platform::Scene&) {
    // Loads run on UISupport, so it must exist before any button is pressed. Objects that are
    // already there are kept, which makes this harmless on each return to the menu.
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    // The menu stands on a battlefield that a drag scrolls.
    AddBattlefieldView(canvas);
    GameObject* menuObject = GameObject::Create("MainMenu");
    MainMenu* menu = menuObject->AddComponent<MainMenu>();

    menukit::TermLabel("Title", canvas, {0, 210}, {1000, 110}, "Battle Armies", 72);
    // The undead theme behind the title, shown while the legacy remote setting asks for it.
    GameObject* theme = menukit::Panel("DeadsTheme", canvas, {0, 210}, {1100, 120}, {0.25f, 0.35f, 0.15f, 0.6f});
    // The component sits on the menu object and not on the theme it switches, so hiding the theme
    // does not deactivate the object that has to show it again.
    auto* deads = menuObject->AddComponent<DeadsThemeForMainMenu>();
    deads->theme = platform::Ref<GameObject>(theme);
    theme->SetActive(false);

    // One row per button: the object's name, the text term, the handler and the position. The
    // table forms a grid with columns at x -330, 0 and 330 and rows 100 apart, from y 80 down to
    // -220.
    struct Entry {
        const char* name;
        const char* term;
        void (MainMenu::*op)();
        platform::Vector2 at;
    };
    const Entry entries[] = {
        {"PlayButton", "Campaign", &MainMenu::PlayButton, {-330, 80}},
        {"PlayMenuButton", "Play", &MainMenu::PlayMenuButton, {0, 80}},
        {"LoadArmory", "Armory", &MainMenu::LoadArmory, {330, 80}},
        {"StoreButton", "Shop", &MainMenu::StoreButton, {-330, -20}},
        {"SkinButton", "Skins", &MainMenu::SkinButton, {0, -20}},
        {"OpenChestMenu", "Chests", &MainMenu::OpenChestMenu, {330, -20}},
        {"MissionsButton", "Missions", &MainMenu::MissionsButton, {-330, -120}},
        {"AchievementsButton", "Achievements", &MainMenu::AchievementsButton, {0, -120}},
        {"EncylopediaButton", "Guide", &MainMenu::EncylopediaButton, {330, -120}},
        {"CreditsButton", "Credits", &MainMenu::CreditsButton, {-330, -220}},
        {"LeaderboardsButton", "Leaderboards", &MainMenu::LeaderboardsButton, {0, -220}},
        {"ShowPopupLanguage", "Language", &MainMenu::ShowPopupLanguage, {330, -220}},
    };
    for (const Entry& e : entries) Bind(TermButton(e.name, canvas, e.at, {300, 80}, e.term), menu, e.op);
    // Finds the button by the name given in the table, so this has to follow the loop, and
    // renaming that entry means changing it here too.
    DailyFeatures::AddMissionsBadge(canvas->Find("MissionsButton"));
    menuObject->AddComponent<LanguageButton>();
    if (DeveloperSettings::enabled)
        Bind(TermButton("DebugButton", canvas, {560, -230}, {140, 60}, "Debug", {0.5f, 0.2f, 0.5f, 1}), menu, &MainMenu::DebugButton);

    // The music switch.
    platform::Image* box = hudui::Box("MusicToggle", canvas, {0.5f, 0.5f}, {560, -300}, {140, 60}, {0.25f, 0.4f, 0.6f, 1});
    menukit::TermLabel("Caption", box->transform(), {0, 0}, {140, 60}, "Music", 24, menukit::kWhite);
    GameObject* check = menukit::Panel("Checkmark", box->transform(), {-55, 0}, {20, 20}, menukit::kTitle);
    auto* toggle = box->gameObject()->AddComponent<platform::Toggle>();
    // The check mark is the toggle's graphic, the part that shows whether it is on.
    toggle->graphic.Bind(check);
    menu->musicToggle = platform::Ref<platform::Toggle>(toggle);
    // The listener holds a Ref and looks it up on each call instead of keeping the bare pointer,
    // so a change that arrives after the menu is gone does nothing.
    toggle->onValueChanged.Connect(menu, [ref = platform::Ref<MainMenu>(menu)](bool) {
        if (MainMenu* m = ref.get()) m->MusicToggle();
    });

    BuildHomeBar(canvas);

    // The profile strip and the classic leaderboard.
    EnterNameUI* nameEntry = AddProfileWidgets(*canvas);
    // The leaderboard gets the name entry made just above, so the profile widgets have to be added
    // first.
    AddLeaderBoard(*canvas, {470, 215})->enterNameUI = platform::Ref<EnterNameUI>(nameEntry);

    // The one-time hint over the campaign button.
    GameObject* hint = menukit::Panel("TapToPlayAnyLevel", canvas, {-330, 145}, {300, 44}, {0.1f, 0.1f, 0.1f, 0.85f});
    menukit::TermLabel("Text", hint->transform(), {-25, 0}, {240, 44}, "Tap to play any level", 20, menukit::kWhite);
    auto* tap = hint->AddComponent<TapToPlayAnyLevelOnlyShowOnce>();
    Bind(TermButton("Close", hint->transform(), {125, 0}, {40, 36}, "X"), tap, &TapToPlayAnyLevelOnlyShowOnce::Close);

    // The rating prompt (RateMenu) and the newer rating flow (RateController).
    GameObject* rateObject = GameObject::Create("RateMenu");
    // Both rating components live on an object of their own, apart from the panels they show and
    // hide.
    auto* rate = rateObject->AddComponent<RateMenu>();
    GameObject* prompt = menukit::Panel("RatePrompt", canvas, {0, 0}, {640, 300});
    menukit::TermLabel("Text", prompt->transform(), {0, 60}, {600, 100}, "Enjoying the game? Rate it!", 30, menukit::kWhite);
    Bind(TermButton("Rate", prompt->transform(), {-130, -80}, {220, 70}, "Rate"), rate, &RateMenu::Rate);
    Bind(TermButton("Hide", prompt->transform(), {130, -80}, {220, 70}, "Later"), rate, &RateMenu::Hide);
    rate->prompt = platform::Ref<GameObject>(prompt);
    // Hidden from the start; RateMenu::Init shows it only when its conditions are met.
    prompt->SetActive(false);

    auto* rating = rateObject->AddComponent<RateController>();
    platform::Button* home = TermButton("BtOpenPopupRate", canvas, {-560, -300}, {140, 60}, "Rate us", {0.25f, 0.5f, 0.3f, 1});
    Bind(home, rating, &RateController::BtOpenPopupRate);
    rating->btnRateInHome = platform::Ref<GameObject>(home->gameObject());
    GameObject* popup = menukit::Panel("popupRate", canvas, {0, 0}, {700, 420});
    rating->popupRate = platform::Ref<GameObject>(popup);
    menukit::TermLabel("Title", popup->transform(), {0, 160}, {640, 60}, "How do you like the game?", 30, menukit::kWhite);
    // Two rows of stars share the same place and size: the dark one holds the buttons, the light
    // one the lit pictures that cover them.
    GameObject* dark = hudui::Rect("dark", popup->transform(), {0.5f, 0.5f}, {0, 60}, {600, 80});
    GameObject* light = hudui::Rect("light", popup->transform(), {0.5f, 0.5f}, {0, 60}, {600, 80});
    rating->dark = platform::Ref<GameObject>(dark);
    rating->light = platform::Ref<GameObject>(light);
    for (int i = 0; i < 5; ++i) {
        const std::string name = "BtnStar" + std::to_string(i);
        // Five stars, 100 apart and even about the middle: i = 0 gives x -200, i = 2 gives 0 and i
        // = 4 gives 200.
        const platform::Vector2 at{-200.0f + 100.0f * i, 0};
        platform::Button* star = hudui::TextButton(name.c_str(), dark->transform(), {0.5f, 0.5f}, at, {80, 80}, "", {0.3f, 0.3f, 0.3f, 1});
        // Both lists are filled in loop order, so entry i of each belongs to the star that reports
        // BtnStar(i).
        rating->starDark.emplace_back(star->gameObject());
        GameObject* lit = menukit::Panel("Star", light->transform(), at, {60, 60}, menukit::kTitle);
        // The lit picture lies over the dark star's button. It must not take presses, or a star
        // could no longer be chosen once lit.
        lit->GetComponent<platform::Image>()->raycastTarget = false;
        lit->SetActive(false);
        rating->starLight.emplace_back(lit);
        // The index is captured by value, so each button keeps its own number after the loop has
        // moved on.
        star->onClick.Connect(rating, [ref = platform::Ref<RateController>(rating), i] {
            if (RateController* r = ref.get()) r->BtnStar(i);
        });
    }
    platform::Button* rateButton = TermButton("BtRate", popup->transform(), {-130, -150}, {220, 70}, "Rate");
    // Starts disabled, so the popup cannot be confirmed as built; the reference stored below lets
    // the controller change that.
    rateButton->interactable = false;
    Bind(rateButton, rating, &RateController::BtRate);
    rating->btRate = platform::Ref<platform::Button>(rateButton);
    Bind(TermButton("BtClose", popup->transform(), {130, -150}, {220, 70}, "Close"), rating, &RateController::BtClose);
    GameObject* comment = menukit::Panel("comment", popup->transform(), {0, 20}, {600, 120}, {0.95f, 0.95f, 0.95f, 1});
    platform::Text* commentText = menukit::Label("Text", comment->transform(), {0, 0}, {580, 110}, "", 24, {0.1f, 0.1f, 0.1f, 1});
    auto* input = comment->AddComponent<platform::InputField>();
    // The input field shows what is typed through this label, which is why the label is made first
    // and left empty.
    input->textComponent.Bind(commentText->gameObject());
    rating->comment = platform::Ref<GameObject>(comment);
    rating->inputComment = platform::Ref<platform::InputField>(input);
    // Takes the same place as BtRate, so the two are not meant to show together. This one is
    // hidden below.
    platform::Button* submit = TermButton("BtSubmit", popup->transform(), {-130, -150}, {220, 70}, "Send");
    Bind(submit, rating, &RateController::BtSubmit);
    // Two references to one button: the object, for showing and hiding it, and the Button
    // component, for its own state.
    rating->btSubmit = platform::Ref<GameObject>(submit->gameObject());
    rating->btnSubmit = platform::Ref<platform::Button>(submit);
    GameObject* thanks = menukit::Panel("thanks", popup->transform(), {0, 20}, {600, 120});
    menukit::TermLabel("Text", thanks->transform(), {0, 0}, {580, 110}, "Thank you!", 34, menukit::kWhite);
    rating->thanks = platform::Ref<GameObject>(thanks);
    // These parts are hidden one by one besides the popup as a whole. Activating the popup then
    // brings up only the first step: title, stars, "Rate" and "Close".
    comment->SetActive(false);
    submit->gameObject()->SetActive(false);
    thanks->SetActive(false);
    popup->SetActive(false);

    // The language picker, hidden until its button opens it.
    LanguageSelectMenu* picker = BuildLanguagePicker(canvas, menu);
    // MainMenu::Start loads the picker through this reference, and the language handlers open and
    // close it the same way.
    menu->languageSelectMenu = platform::Ref<LanguageSelectMenu>(picker);

    // The menu music plays on into the mode picker.
    if (auto clip = platform::Audio::FindClip("MenuMusic")) {
        // Made only when the clip was found. Without it there is no MenuMusic object, and
        // DestroyMenuMusic simply finds nothing to remove.
        GameObject* music = GameObject::Create("MenuMusic");
        auto* source = music->AddComponent<platform::AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->outputAudioMixerGroup = "Music";
        // Added last, when the source already has its clip, loop flag and mixer group.
        music->AddComponent<MenuMusic>();
    }
}

// Builds the mode picker. Which entries, locks and panels are really shown is left to
// PlayMenu::Start, which works on the references stored here.
void BuildPlayMenuScene(platform::Scene&) {
    FrontEnd::EnsurePersistentObjects();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas();
    PlayMenu* menu = GameObject::Create("PlayMenu")->AddComponent<PlayMenu>();
    menukit::TermLabel("Title", canvas, {0, 260}, {1000, 100}, "Choose a mode", 60);

    Bind(TermButton("PlayButton", canvas, {-330, 130}, {300, 90}, "Campaign"), menu, &PlayMenu::PlayButton);
    // The button stands in a holder of its own, and the holder is what PlayMenu shows or hides.
    GameObject* pvp = hudui::Rect("PvP", canvas, {0.5f, 0.5f}, {0, 130}, {300, 90});
    Bind(TermButton("PvPButton", pvp->transform(), {0, 0}, {300, 90}, "Battle"), menu, &PlayMenu::PvPButton);
    menu->pvpObj = platform::Ref<GameObject>(pvp);
    Bind(TermButton("EndlessDeadsButton", canvas, {330, 130}, {300, 90}, "Endless nights"), menu, &PlayMenu::EndlessDeadsButton);

    // Builds one mode that can be locked: a holder, its button, and a lock with the level label on
    // top. The last three parameters are outputs, filled with references to the holder, the lock
    // and the label, so each call passes the matching PlayMenu fields.
    auto lockedEntry = [&](const char* holder, const char* button, const char* term, platform::Vector2 at,
                           void (PlayMenu::*op)(), platform::Ref<GameObject>& modeObj, platform::Ref<GameObject>& lockObj,
                           platform::Ref<platform::Text>& unlockText) {
        GameObject* mode = hudui::Rect(holder, canvas, {0.5f, 0.5f}, at, {300, 90});
        Bind(TermButton(button, mode->transform(), {0, 0}, {300, 90}, term), menu, op);
        GameObject* lock = menukit::Panel("Lock", mode->transform(), {0, 0}, {300, 90}, {0.2f, 0.2f, 0.22f, 0.8f});
        // The lock covers the whole button but lets presses through, so a locked mode still
        // reaches its handler, which then asks for the login or logs that it is locked.
        lock->GetComponent<platform::Image>()->raycastTarget = false;
        platform::Text* text = menukit::Label("txtUnlock", lock->transform(), {0, -28}, {300, 30}, "", 20);
        modeObj = platform::Ref<GameObject>(mode);
        lockObj = platform::Ref<GameObject>(lock);
        unlockText = platform::Ref<platform::Text>(text);
    };
    lockedEntry("ShadowTower", "ShadowButton", "Shadow tower", {-330, 10}, &PlayMenu::ShadowButton, menu->modeSkObj,
                menu->lockSkObj, menu->txtUnlockSK);
    // This call also fills modeSurvivalObj, which the tile below is attached to, so it has to come
    // first.
    lockedEntry("Survival", "SurvivalButton", "Survival", {0, 10}, &PlayMenu::SurvivalButton, menu->modeSurvivalObj,
                menu->lockSurvivalObj, menu->txtUnlockSurvival);
    // The survival tile: the level to play, or the lock with the countdown to midnight.
    if (GameObject* survival = menu->modeSurvivalObj.get()) AddSurvivalTile(*survival->transform());
    Bind(TermButton("PlayTournamentButton", canvas, {330, 10}, {300, 90}, "Tournament"), menu, &PlayMenu::PlayTournamentButton);

    GameObject* sure = menukit::Panel("areYouSureForTournamentMenu", canvas, {0, -60}, {700, 240});
    menukit::TermLabel("Text", sure->transform(), {0, 40}, {660, 120}, "tournament_tutorial_first", 26, menukit::kWhite);
    menu->areYouSureForTournamentMenu = platform::Ref<GameObject>(sure);
    // Its way on into the tournament.
    auto* sureComponent = sure->AddComponent<AreYouSureForTournament>();
    // Continuing is handled by the panel's own component, not by PlayMenu, which only opens the
    // panel.
    Bind(TermButton("ContinueToTournament", sure->transform(), {0, -70}, {300, 80}, "Continue"), sureComponent,
         &AreYouSureForTournament::ContinueToTournament);

    GameObject* tut = menukit::Panel("TutPlay", canvas, {-330, 195}, {200, 36}, {0.9f, 0.7f, 0.1f, 0.9f});
    menukit::TermLabel("Text", tut->transform(), {0, 0}, {200, 36}, "Start here", 20, {0.1f, 0.1f, 0.1f, 1});
    // Left visible here; PlayMenu::Start shows or hides it according to the onboarding state.
    menu->_tutPlay = platform::Ref<GameObject>(tut);

    Bind(TermButton("BackButton", canvas, {-440, -280}, {300, 90}, "Back"), menu, &PlayMenu::BackButton);
}

// Registers the menu components under their class names, then passes the same registry on for the
// home bar, language and rating components that these scenes also use.
void RegisterMenuComponents(platform::ComponentRegistry& registry) {
    registry.Register<MainMenu>("MainMenu");
    registry.Register<PlayMenu>("PlayMenu");
    registry.Register<RateMenu>("RateMenu");
    registry.Register<DeadsThemeForMainMenu>("DeadsThemeForMainMenu");
    registry.Register<TapToPlayAnyLevelOnlyShowOnce>("TapToPlayAnyLevelOnlyShowOnce");
    RegisterHomeComponents(registry);
    RegisterLanguageAndRatingComponents(registry);
}
