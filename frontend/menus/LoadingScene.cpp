/*
 * Takes the game from launch to the main menu. BuildStartupScene creates the services object
 * first, then the label and the hidden policy pop-up, and hands them to a LoadingScene component.
 * From there Update is the clock: it raises num through FakeLoading, compares it with fixed marks,
 * and at the last one passes control to the coroutine LoadYourAsyncScene, which takes over the
 * label. What must outlive a run, such as consent and the permission counter, is kept in Prefs;
 * the services object is kept in the file-wide handle g_services.
 */
#include "frontend/menus/LoadingScene.h"

#include "frontend/boards/LeaderBoardV2.h"

#include "ads/AdNetwork.h"
#include "ads/AdsManager.h"
#include "ads/AnalyticsController.h"
#include "ads/AppOpenAds.h"
#include "ads/AttributionGM.h"
#include "ads/CMPWrapper.h"
#include "ads/InitController.h"
#include "ads/Notifications.h"
#include "modes/online/UnitDataCache.h"
#include "ads/StringConfig.h"
#include "battle/SceneNames.h"
#include "economy/ShopData.h"
#include "frontend/menus/MenuKit.h"
#include "frontend/menus/MenuSettings.h"
#include "modes/classic/CampaignData.h"
#include "platform/app/App.h"
#include "platform/engine/Engine.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/sdk/PhoneBridge.h"
#include "platform/time/Time.h"
#include "services/BackendGM.h"
#include "services/CoreUser.h"
#include "services/MailGM.h"
#include "services/RemoteConfig.h"
#include "services/RemoteTuningVariables.h"
#include "services/ServicesBootstrap.h"

using platform::Log;
using platform::Prefs;

namespace {
constexpr const char* kLog = "startup";
// Reads as null before Create and after the object is gone, so Create can tell from it whether to
// build the services.
platform::Ref<platform::GameObject> g_services;
}  // namespace

// ---------------------------------------------------------------- stored values

bool LoadingScene::IsCMP() { return Prefs::GetInt(attPolicyCMP, 0) == 1; }
// Stores the value it is given (it once stored 1 whatever the value).
void LoadingScene::SetIsCMP(bool value) { Prefs::SetInt(attPolicyCMP, value ? 1 : 0); }
bool LoadingScene::IsOK() const { return Prefs::GetInt(attPolicyOpen, 0) == 1; }
void LoadingScene::SetIsOK(bool) { Prefs::SetInt(attPolicyOpen, 1); }
// The default of 21 lies above the limit of 20 in RequestNotificationPermission, so an install
// with nothing stored asks at the first chance.
int LoadingScene::COUNT_REQUEST_NOTI() { return Prefs::GetInt(kCountRequestNoti, 21); }
void LoadingScene::SetCOUNT_REQUEST_NOTI(int value) { Prefs::SetInt(kCountRequestNoti, value); }

// ---------------------------------------------------------------- the timeline

void LoadingScene::Start() {
    // Bind uses the button without a null check, so an unset reference has to be stopped here.
    if (platform::Button* ok = btnOk.get()) menukit::Bind(ok, this, &LoadingScene::BtnOk_Click);
    if (platform::Button* detail = btnDetail.get()) menukit::Bind(detail, this, &LoadingScene::BtnDetail_Click);
    if (Notifications* notifications = Notifications::instance()) notifications->OnLoaded();
    AppOpenAds::CheckAndInitAOA();
    Log::Info(kLog, "start-up: counting to 40 at one step every %.1f s of real time", kStep);
}

// Makes at most one step a frame and drops the overshoot, so a step takes at least kStep. With
// frames of 0.07 s, three frames bring timming to 0.21 and the fourth makes the step, about 0.28 s
// in all; the count to 40 therefore needs 8 s or more.
void LoadingScene::Update() {
    if (!IsFakeLoading) return;
    // The consent form holds the count while it is open; it gives up after its own timeout.
    if (CMPWrapper* cmp = CMPWrapper::Instance.get(); cmp && cmp->IsWaitingForForm()) return;
    if (timming < kStep) {
        timming += platform::Time::unscaledDeltaTime();
        return;
    }
    timming = 0;
    FakeLoading();
    // The marks are compared for equality, which works because num rises by exactly one before
    // each pass. A larger step, or a call of FakeLoading from elsewhere, could jump over a mark
    // and its work would not run.
    if (num == 20) {
        if (!IsCMP()) {
            Log::Info(kLog, "start-up 20%%: the consent form");
            if (CMPWrapper* cmp = CMPWrapper::Instance.get()) cmp->TryLoadConsentForm();
        } else {
            Log::Info(kLog, "start-up 20%%: consent already passed");
        }
    }
    if (num == 25) {
        Log::Info(kLog, "start-up 25%%: the notification permission");
        RequestNotificationPermission();
    }
    if (num == 35) {
        Log::Info(kLog, "start-up 35%%: the first-open advert and the economy store");
        AppOpenAds::FirstOpenShowAds();
        ShopData::Load();
    }
    // Counting stops before the coroutine starts; otherwise FakeLoading and the load's progress
    // would both write the label.
    if (num == 40) {
        Log::Info(kLog, "start-up 40%%: loading MainMenu");
        IsFakeLoading = false;
        StartCoroutine(LoadYourAsyncScene());
    }
}

// At 99 neither num nor the label changes any more, so the count alone can't show 100%.
void LoadingScene::FakeLoading() {
    if (num >= 99) return;
    ++num;
    SetLabel(num);
}

void LoadingScene::SetLabel(int percent) {
    if (platform::Text* label = txtLoading.get()) label->text = "LOADING..." + std::to_string(percent) + "%";
}

// Spaces the requests out by counting start-ups that get here without the permission. After a
// request the counter is 0; the next 21 passes raise it to 21, and the 22nd asks again. While the
// permission is held the counter stays untouched.
void LoadingScene::RequestNotificationPermission() {
    platform::PhoneBridge& bridge = platform::PhoneBridge::Current();
    if (bridge.HasPermission(kNotificationPermission)) return;
    const int count = COUNT_REQUEST_NOTI();
    if (count <= 20) {
        SetCOUNT_REQUEST_NOTI(count + 1);
        return;
    }
    // Reset before the request goes out, so the wait begins anew whatever the player answers.
    SetCOUNT_REQUEST_NOTI(0);
    Log::Info(kLog, "asking for the notification permission");
    bridge.RequestPermission(kNotificationPermission);
}

void LoadingScene::OnRequestUserIDFAReady(int status) {
    SetIsOK(true);
    Prefs::SetInt(StringConfig::IDFA_STATUS_IOS, status);
    if (status == 1) {
        if (CMPWrapper* cmp = CMPWrapper::Instance.get()) cmp->TryLoadConsentForm();
    }
}

// Leaves num and timming alone, so a count that was stopped goes on from where it stood.
void LoadingScene::BtnOk_Click() {
    if (platform::GameObject* popup = popupPolicy.get()) popup->SetActive(false);
    IsFakeLoading = true;
}

void LoadingScene::BtnDetail_Click() { platform::Application::OpenURL(MenuLinks::PrivacyPolicy()); }

platform::Routine LoadingScene::LoadYourAsyncScene() {
    co_await platform::NextFrame();
    // A slot with progress above 1 marks a returning player: progress of 0, 3 and 1 clears the
    // flag because of the second slot. This has to come before IsFirstPlay is read below, or a
    // player with saves could be reported as new.
    for (int slot = 0; slot <= 2; ++slot)
        if (CampaignData::GetSaveSlotProgress(slot) > 1) InitController::SetIsFirstPlay(false);
    if (InitController::IsFirstPlay()) AnalyticsController::FN_START();
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) co_return;
    // The first load of the game is direct: no loading overlay, the label shows the progress.
    std::shared_ptr<platform::AsyncOperation> op = engine->scenes().LoadSceneAsync(SCENE_NAME::MainMenu);
    if (!op) co_return;
    // Waiting a frame per pass lets the load advance; without it the loop would block the main
    // loop. Progress of 0.456 shows as 46%. The label isn't written again once the load is done,
    // so its last value may be below 100, and it may drop below 40 when the load begins.
    while (!op->isDone()) {
        SetLabel(platform::Mathf::RoundToInt(op->progress() * 100.0f));
        co_await platform::NextFrame();
    }
}

// These three values together give the place on the timeline: the count, whether it runs, and the
// time gathered towards the next step.
void LoadingScene::VisitState(platform::FieldVisitor& v) {
    v.Visit("num", num);
    v.Visit("IsFakeLoading", IsFakeLoading);
    v.Visit("timming", timming);
}

// ---------------------------------------------------------------- services

platform::GameObject* StartupServices::Object() { return g_services.get(); }

// Clears the handle, so the next Create builds a new object instead of returning the earlier one.
void StartupServices::ResetForTests() { g_services.Reset(); }

// Repeated calls return the same object while it lives. Without an engine it returns null and
// stores nothing, so a later call can still succeed.
platform::GameObject* StartupServices::Create() {
    if (platform::GameObject* existing = g_services.get()) return existing;
    platform::Engine* engine = platform::Engine::Current();
    if (!engine) return nullptr;
    platform::GameObject* go = platform::GameObject::Create("Services", engine->scenes().persistentScene());
    if (!go) return nullptr;
    go->AddComponent<ServicesBootstrap>();
    go->AddComponent<RemoteConfig>();
    go->AddComponent<CoreUser>();
    go->AddComponent<BackendGM>();
    go->AddComponent<LeaderBoardServices>();
    go->AddComponent<InitController>();
    go->AddComponent<AdMediation>();
    go->AddComponent<AttributionGM>();
    go->AddComponent<AdsManager>();
    go->AddComponent<CMPWrapper>();
    go->AddComponent<AppOpenAds>();
    go->AddComponent<Notifications>();
    go->AddComponent<RemoteTuningVariables>();
    // Set after the components are added, so during the first creation Object() is still null; a
    // component that called Create while being added would start a second set.
    g_services = platform::Ref<platform::GameObject>(go);
    // The army-unit catalogue is kept across scenes: the army battles' soldiers read it.
    UnitDataCache::Ensure();
    return go;
}

// ---------------------------------------------------------------- the scene

void BuildStartupScene(platform::Scene&) {
    // Comes first because MailGM, added at the end, reads remote values that the loader holds only
    // once it has been created.
    StartupServices::Create();
    platform::GameObject* root = platform::GameObject::Create("LoadingScene");
    auto* scene = root->AddComponent<LoadingScene>();
    menukit::Camera();
    platform::Transform* canvas = menukit::MenuCanvas({0.06f, 0.08f, 0.12f, 1.0f});
    menukit::TermLabel("Title", canvas, {0, 120}, {1000, 120}, "Battle Armies", 72);
    platform::Text* label = menukit::Label("txtLoading", canvas, {0, -140}, {600, 70}, "LOADING...0%", 40);
    scene->txtLoading = platform::Ref<platform::Text>(label);

    // The privacy-policy pop-up: part of the scene, not shown at start (the count runs from the
    // scene's start); its buttons accept the policy or open its page.
    platform::GameObject* popup = menukit::Panel("popupPolicy", canvas, {0, 0}, {760, 360});
    menukit::TermLabel("Text", popup->transform(), {0, 80}, {700, 120}, "privacy_policy_text", 28, menukit::kWhite);
    scene->btnOk = platform::Ref<platform::Button>(
        menukit::TermButton("BtnOk_Click", popup->transform(), {150, -100}, {260, 80}, "OK"));
    scene->btnDetail = platform::Ref<platform::Button>(
        menukit::TermButton("BtnDetail_Click", popup->transform(), {-150, -100}, {260, 80}, "Details"));
    scene->popupPolicy = platform::Ref<platform::GameObject>(popup);
    popup->SetActive(false);

    // The update notice, decided from the remote values the loader holds at start (the cached
    // ones).
    platform::GameObject::Create("MailGM")->AddComponent<MailGM>();
}

void RegisterLoadingSceneComponents(platform::ComponentRegistry& registry) {
    registry.Register<LoadingScene>("LoadingScene");
}
