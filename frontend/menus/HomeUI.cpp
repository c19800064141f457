/*
 * Runs the bar of the main menu and the popup shown when there is no connection. Start wires the
 * buttons, reads the ads pass steps and lets the day's missions begin before LoadUI draws, because
 * the badges depend on both. LoadUI and its checks read gems, keys, rewards and the wheel's stored
 * time anew on each call, so a redraw can be repeated after a change. The wheel closes a loop:
 * CheckWheel arms a countdown, whose end leads through OnFreeWheel back to CheckWheel.
 * BuildHomeBar creates the objects and fills the references that the other methods test before
 * use.
 */
#include "frontend/menus/HomeUI.h"

#include "ads/AdsManager.h"
#include "battle/AudioPlayer.h"
#include "battle/Game.h"
#include "battle/SceneNames.h"
#include "core/JsonHelper.h"
#include "core/TimeData.h"
#include "economy/DailyMissionConfig.h"
#include "economy/HiddenBoxConfig.h"
#include "economy/PickerWheelGM.h"
#include "economy/ShopData.h"
#include "economy/SupportFunc.h"
#include "frontend/InternetChecker.h"
#include "frontend/LoadingScreen.h"
#include "frontend/SharedPopups.h"
#include "frontend/UISupport.h"
#include "frontend/daily/DailyPopups.h"
#include "frontend/menus/MenuKit.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"
#include "platform/sdk/PhoneBridge.h"
#include "platform/time/Time.h"
#include "services/RemoteData.h"

using platform::Log;

namespace {
constexpr const char* kLog = "home";

// A reference that gives null is skipped, so callers can pass optional parts of the menu without a
// test.
void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* go = object.get()) go->SetActive(shown);
}

// Switches the parent's object, not the child's own. The child therefore needs a holder to itself:
// one placed straight in the bar would take the whole bar with it.
template <typename T>
void ShowParent(const platform::Ref<T>& child, bool shown) {
    if (T* c = child.get())
        if (platform::Transform* parent = c->transform()->parent()) parent->gameObject()->SetActive(shown);
}

void DestroyMenuMusic() {
    if (MenuMusic* music = MenuMusic::instance.get()) platform::Object::DestroyImmediate(music->gameObject());
}
}  // namespace

// ---------------------------------------------------------------- OnBoardingUtils

bool OnBoardingUtils::OnTutorial() { return platform::Prefs::GetInt(KEY_ON_BOARDING_TUTORIAL, 1) == 1; }
// Stored as 1 or 0. OnTutorial reads a missing key as 1, so a new player counts as in the tutorial
// until false has been stored.
void OnBoardingUtils::SetOnTutorial(bool value) { platform::Prefs::SetInt(KEY_ON_BOARDING_TUTORIAL, value ? 1 : 0); }
// The level is tested first: at 0 the stored flag decides, at 1 or more the answer is false
// whatever the flag says.
bool OnBoardingUtils::IsHasTut() { return SupportFunc::GetMaxLevelCampain() == 0 && OnTutorial(); }

// ---------------------------------------------------------------- HomeUI

void HomeUI::Start() {
    Bind(btnDailyMission, &HomeUI::BtnShow_Click);
    Bind(btnWheel, &HomeUI::BtnWheel_Click);
    Bind(btnFreeReward, &HomeUI::BtnFreeReward_Click);
    Bind(btnBuyGem, &HomeUI::BtnBuyGem_Click);
    Bind(btnHiddenBox, &HomeUI::BtnHiddenBox_Click);
    Bind(btnFreeAdsPass, &HomeUI::BtnFreeAdsPass_Click);
    Bind(btnSandBox, &HomeUI::BtnSandBox_Click);
    // Has to come before LoadUI, since CheckAdsPass works from this list. If the text cannot be
    // parsed the list stays as it was and the rest of the bar still starts.
    if (auto list = JsonListHelper::FromJson<AdsPassData>(RemoteData::AdsPass_1))
        _listAdsPassDatas = *list;
    else
        Log::Warning(kLog, "the ads pass steps cannot be read; the ads pass shows no free reward");
    // The day's missions start their day (and count the login) with the bar.
    DailyFeatures::MissionManager();
    LoadUI();
    InternetChecker::CheckConnection();
    // The hint is optional and BuildHomeBar leaves it unset; testing it first saves the lookup of
    // progress and flag.
    if (_tutPlay) Show(_tutPlay, OnBoardingUtils::IsHasTut());
    StartCoroutine(SetAttributes());
}

// Lets Start list its buttons without null tests: a button that is absent is left out and the
// others still work.
void HomeUI::Bind(const platform::Ref<platform::Button>& button, void (HomeUI::*operation)()) {
    if (platform::Button* b = button.get()) menukit::Bind(b, this, operation);
}

void HomeUI::LoadUI() {
    if (platform::Text* t = txtGem.get()) t->text = std::to_string(ShopData::gems);
    if (platform::Text* t = txtHiddenBox.get()) t->text = std::to_string(HiddenBoxConfig::Key());
    CheckHasFreeReward();
    CheckDailyMission();
    CheckAdsPass();
    CheckWheel();
}

void HomeUI::CheckHasFreeReward() {
    AdsManager* ads = AdsManager::instance();
    // The pointer is tested before the call, so a menu without an ads manager just hides the
    // button. The answer holds for this moment only: a video that loads later changes nothing
    // until this check runs again.
    const bool free = FreeRewardConfig::CheckFree() && ads && ads->IsLoadedVideo();
    ShowParent(btnFreeReward, free);
}

void HomeUI::CheckDailyMission() {
    DailyMissionGM* missions = DailyMissionGM::instance();
    Show(checkDailyMission, missions && missions->IsHasClaimMission());
}

void HomeUI::CheckAdsPass() {
    ShowParent(btnFreeAdsPass, RemoteData::AdsPass_Enable);
    // Worked out even when the pass is switched off remotely; the badge BuildHomeBar makes hangs
    // under the button, so a hidden holder hides it too.
    const bool free = AdsPassUltils::IsHasFreeReward(_listAdsPassDatas);
    for (auto& badge : _checkAdsPassObjs) Show(badge, free);
}

void HomeUI::CheckWheel() {
    const bool has = PickerWheelGM::IsEnergy();
    Show(dotWheel, has);
    // With a spin in hand there is nothing to wait for, so neither the stored time nor the
    // countdown is touched.
    if (has) return;
    double target = TimeData::TimeFreeWheel();
    // Zero means no wait has been stored yet. The new end time is saved so that coming back to the
    // menu continues the same wait. For example, with Now at 1000 and timeReset at 600 the target
    // is 1600; a call at 1200 reads 1600 again and leaves 400 to go, where a fresh sum would give
    // 1800.
    if (target == 0) {
        target = TimeData::Now() + PickerWheelConfig::timeReset;
        TimeData::SetTimeFreeWheel(target);
    }
    if (CheckTimeUI* countdown = timeWheel.get())
        countdown->LoadTime(target, Callback<>::WithTarget(this, [this] { OnFreeWheel(); }));
}

// The countdown ends when the stored free-spin time comes: the wheel's check grants the spin
// then, once; had it been granted already (the check clears the stored time), nothing is added.
void HomeUI::OnFreeWheel() { CheckWheel(); }

platform::Routine HomeUI::SetAttributes() {
    // The identifier is asked for as the advert networks expect; it is a personal identifier,
    // so only whether one came back is logged.
    bool received = false;
    platform::PhoneBridge::Current().RequestAdvertisingIdentifier([&received](const std::string& id) { received = !id.empty(); });
    Log::Debug(kLog, "advertising identifier %s", received ? "received" : "not available");
    // Nothing follows this wait; the co_await is what makes the function a coroutine, as its
    // Routine return type requires.
    co_await platform::NextFrame();
}

void HomeUI::BtnBuyGem_Click() {
    // The music object is removed before the shop is requested, and at once rather than at the end
    // of the frame.
    DestroyMenuMusic();
    SoundManager2::PlayKey(SoundKey::CLICK);
    FrontEnd::LoadLevel("Shop", false);
    InternetChecker::CheckConnection();
}

void HomeUI::BtnHiddenBox_Click() {
    DailyFeatures::OpenHiddenBox();
    SoundManager2::PlayKey(SoundKey::CLICK);
    InternetChecker::CheckConnection();
}

void HomeUI::BtnFreeAdsPass_Click() {
    SoundManager2::PlayKey(SoundKey::CLICK);
    DailyFeatures::OpenAdsPass();
    InternetChecker::CheckConnection();
}

void HomeUI::BtnFreeReward_Click() { DailyFeatures::OpenFreeReward(); }

void HomeUI::BtnShow_Click() {
    DailyFeatures::ShowMission();
    InternetChecker::CheckConnection();
}

void HomeUI::BtnWheel_Click() {
    FrontEnd::LoadLevel(SCENE_NAME::PickerWheel, false);
    InternetChecker::CheckConnection();
}

void HomeUI::BtnSandBox_Click() {
    if (SupportFunc::IsShowPvpMode()) {
        // This is static state shared with the battle code, so it is written before the load is
        // requested; set afterwards, the new scene could still find the earlier level.
        Game::levelToLoad = "Battle/SandBox";
        FrontEnd::LoadLevel(SCENE_NAME::SandBox, true);
        return;
    }
    // The level is taken from the remote settings, so the notice follows a changed value without a
    // new text.
    GlobalPopup::ShowNotice("You need to reach level " + std::to_string(RemoteData::passLevelUnlockPvP) +
                            " in Classic mode to unlock the SANBOX feature.");
}

void HomeUI::VisitState(platform::FieldVisitor& v) {
    // The visitor gets local copies, so nothing it does to them reaches the gem or key stores.
    int gems = ShopData::gems;
    v.Visit("gems", gems);
    int keys = HiddenBoxConfig::Key();
    v.Visit("keys", keys);
}

// ---------------------------------------------------------------- NoInternetConnectionV2

void NoInternetConnectionV2::Awake() {
    PopupUIV2<NoInternetConnectionV2>::Awake();
    // The click handlers hold this reference instead of relying on the bare pointer: if it no
    // longer gives a popup, the click is dropped.
    platform::Ref<NoInternetConnectionV2> self(this);
    auto bind = [this, self](platform::Button* button, void (NoInternetConnectionV2::*op)()) {
        if (!button) return;
        button->onClick.Connect(this, [self, op] {
            if (NoInternetConnectionV2* p = self.get()) (p->*op)();
        });
    };
    bind(_btnConnect.get(), &NoInternetConnectionV2::BtnConnect_Click);
    bind(_btnClose.get(), &NoInternetConnectionV2::Close);
    bind(_btnClose2.get(), &NoInternetConnectionV2::Close);
}

void NoInternetConnectionV2::Init() {
    PopupUIV2<NoInternetConnectionV2>::Init();
    // Over a battle (paused behind its intro scroll, or running) the time scale stays as it is.
    if (!Game::instance()) platform::Time::SetTimeScale(1.0f);
}

// The base runs first so that the button states set here are the last word. The second close
// button is hidden at each showing, which leaves _btnClose as the visible one.
void NoInternetConnectionV2::Show() {
    PopupUIV2<NoInternetConnectionV2>::Show();
    if (platform::Button* b = _btnClose2.get()) b->gameObject()->SetActive(false);
    if (platform::Button* b = _btnClose.get()) {
        // Off and then on makes the button go through a real activation even if it was already
        // active; a lone SetActive(true) would not change its state.
        b->gameObject()->SetActive(false);
        b->gameObject()->SetActive(true);
    }
}

void NoInternetConnectionV2::BtnConnect_Click() {
    std::string error;
    // A failure is only logged. The popup closes either way, so the player is never held here by a
    // device that cannot open the settings.
    if (!platform::PhoneBridge::Current().StartSettingsActivity(kWifiSettings, error))
        Log::Error(kLog, "Failed to open Internet settings: %s", error.c_str());
    Close();
}

void NoInternetConnectionV2::VisitFields(platform::FieldVisitor& v) {
    PopupUIV2<NoInternetConnectionV2>::VisitFields(v);
    v.Visit("_btnClose", _btnClose);
    v.Visit("_btnConnect", _btnConnect);
    v.Visit("_btnClose2", _btnClose2);
}

// ---------------------------------------------------------------- the bar

HomeUI* BuildHomeBar(platform::Transform* canvas) {
    using menukit::Label;
    platform::GameObject* bar = menukit::Panel("HomeUI", canvas, {0, 315}, {1280, 90}, {0.08f, 0.1f, 0.16f, 0.9f});
    // The references are filled in below, after the component is added. Start must run later than
    // that, because it binds only the buttons it finds set.
    HomeUI* home = bar->AddComponent<HomeUI>();
    platform::Transform* t = bar->transform();
    // From Keys to Sandbox the places go up by 160 (-230, -70, 90, 250, 410, 570), which leaves 10
    // between buttons 150 wide. The places are fixed, so a hidden button leaves a gap and its
    // neighbours do not move.
    auto button = [t](const char* name, float x, const char* caption) {
        return menukit::TermButton(name, t, {x, 0}, {150, 64}, caption, {0.25f, 0.4f, 0.6f, 1});
    };
    home->txtGem = platform::Ref<platform::Text>(Label("txtGem", t, {-560, 0}, {100, 60}, "0", 30, menukit::kTitle));
    home->btnBuyGem = platform::Ref<platform::Button>(button("BtnBuyGem_Click", -440, "Gems"));
    home->txtHiddenBox = platform::Ref<platform::Text>(Label("txtHiddenBox", t, {-330, 0}, {60, 60}, "0", 30, menukit::kTitle));
    home->btnHiddenBox = platform::Ref<platform::Button>(button("BtnHiddenBox_Click", -230, "Keys"));
    home->btnDailyMission = platform::Ref<platform::Button>(button("BtnShow_Click", -70, "Daily"));
    home->checkDailyMission = platform::Ref<platform::GameObject>(
        menukit::Panel("checkDailyMission", home->btnDailyMission->transform(), {65, 25}, {18, 18}, {0.9f, 0.2f, 0.2f, 1}));
    home->btnWheel = platform::Ref<platform::Button>(button("BtnWheel_Click", 90, "Wheel"));
    home->dotWheel = platform::Ref<platform::GameObject>(
        menukit::Panel("dotWheel", home->btnWheel->transform(), {65, 25}, {18, 18}, {0.9f, 0.2f, 0.2f, 1}));
    platform::Text* wheelTime = Label("timeWheel", home->btnWheel->transform(), {0, -44}, {150, 24}, "", 18, menukit::kWhite);
    // The countdown sits on the label's own object and is bound to that same object for its text.
    // It stays idle here; CheckWheel gives it a target time when no spin is available.
    auto* countdown = wheelTime->gameObject()->AddComponent<CheckTimeUI>();
    countdown->lbCountDown.Bind(wheelTime->gameObject());
    home->timeWheel = platform::Ref<CheckTimeUI>(countdown);
    // The free reward and the ads pass sit in holders of their own, shown by their rules.
    platform::GameObject* freeHolder = menukit::Panel("FreeReward", t, {250, 0}, {150, 64}, {0, 0, 0, 0});
    // The holder has the button's size and a fully transparent colour, so only the button is seen.
    // ShowParent switches this holder; the button must stay its direct child.
    home->btnFreeReward = platform::Ref<platform::Button>(
        menukit::TermButton("BtnFreeReward_Click", freeHolder->transform(), {0, 0}, {150, 64}, "Free", {0.25f, 0.5f, 0.3f, 1}));
    platform::GameObject* passHolder = menukit::Panel("AdsPass", t, {410, 0}, {150, 64}, {0, 0, 0, 0});
    home->btnFreeAdsPass = platform::Ref<platform::Button>(
        menukit::TermButton("BtnFreeAdsPass_Click", passHolder->transform(), {0, 0}, {150, 64}, "Ads pass", {0.25f, 0.4f, 0.6f, 1}));
    // CheckAdsPass sets every entry of this list alike, so a further badge only has to be added
    // here.
    home->_checkAdsPassObjs.emplace_back(
        menukit::Panel("checkAdsPass", home->btnFreeAdsPass->transform(), {65, 25}, {18, 18}, {0.9f, 0.2f, 0.2f, 1}));
    home->btnSandBox = platform::Ref<platform::Button>(button("BtnSandBox_Click", 570, "Sandbox"));
    return home;
}

// The names are the same strings that each class returns from TypeName; keep the two in step.
void RegisterHomeComponents(platform::ComponentRegistry& registry) {
    registry.Register<HomeUI>("HomeUI");
    registry.Register<NoInternetConnectionV2>("NoInternetConnectionV2");
}
