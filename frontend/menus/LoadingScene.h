#pragma once
// The start-up scene ("Loading"), the build's first scene.
//
// Its builder creates the start-up services on one object kept across scenes (consent,
// analytics, adverts, app-open adverts, notifications, remote configuration, the backend
// client, the user-day counter); the remote-configuration loader fills the remote values from
// its cache as it is created and the bootstrap starts the fetch once its SDK is ready.
//
// LoadingScene shows "LOADING..." + a count that rises by one every 0.2 s of real time (at most
// 99), and hooks the start-up steps to the count: 20 the consent form (unless consent passed in
// an earlier start; the count holds while the form is open, 10 s of real time at most), 25 the
// notification permission, 35 the first-open app-open advert and the economy store, 40 the end
// of counting; one frame later "MainMenu" loads in the background while the label shows the
// load's progress. The timeline runs on real time, so a window and a headless run see the same
// order whatever the time scale does.
#include <string>

#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class LoadingScene : public platform::Component {
public:
    LoadingScene() { UseSteps(platform::kStepUpdate); }

    static constexpr const char* attPolicyOpen = "attPolicyOpen";
    static constexpr const char* attPolicyCMP = "attPolicyCMP";
    static constexpr const char* kCountRequestNoti = "CFF_COUNT_REQUEST_NOTI";
    static constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr float kStep = 0.2f;  // real seconds per step of the count

    platform::Ref<platform::Text> txtLoading;
    platform::Ref<platform::GameObject> popupPolicy;
    platform::Ref<platform::Button> btnOk;
    platform::Ref<platform::Button> btnDetail;
    int num = 0;
    bool IsFakeLoading = true;
    float timming = 0;

    static bool IsCMP();
    static void SetIsCMP(bool value);
    bool IsOK() const;
    void SetIsOK(bool value);
    static int COUNT_REQUEST_NOTI();
    static void SetCOUNT_REQUEST_NOTI(int value);

    void BtnOk_Click();
    void BtnDetail_Click();
    void FakeLoading();
    void RequestNotificationPermission();
    void OnRequestUserIDFAReady(int status);

    std::string TypeName() const override { return "LoadingScene"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;

private:
    platform::Routine LoadYourAsyncScene();
    void SetLabel(int percent);
};

// The start-up services: made once, on a root object of the scene kept across loads.
struct StartupServices {
    // Creates them unless they exist; returns their object.
    static platform::GameObject* Create();
    // Their object; null before Create.
    static platform::GameObject* Object();
    static void ResetForTests();
};

void BuildStartupScene(platform::Scene& scene);
void RegisterLoadingSceneComponents(platform::ComponentRegistry& registry);
