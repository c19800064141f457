#pragma once
// HomeUI: the main menu's bar of the newer features: the gem counter and the gem shop, the
// hidden-box keys and board, daily missions, the prize wheel with its free-spin countdown, the
// free reward, the ads pass and the sandbox. LoadUI redraws its counters and badges; the
// economy calls it after every change (ShopData's home-bar link).
//
// NoInternetConnectionV2: the no-connection popup that InternetChecker opens, with a button to
// the system's Wi-Fi settings. OnBoardingUtils: the stored onboarding flag behind the play hints.
//
// Departures, each a fault: the free-spin countdown grants its spin only while the spin is
// still owed (the wheel's own check may have granted it already, and the countdown armed
// earlier used to grant a second one); the advertising identifier is never logged (it was
// logged in clear at error level); in a battle the no-connection popup leaves the time scale
// as it found it (it used to set 1 and unpause the battle behind its intro scroll).
#include <string>
#include <vector>

#include "core/CheckTimeUI.h"
#include "core/Singleton.h"
#include "economy/AdsPassUltils.h"
#include "frontend/PopupUIV2.h"
#include "platform/handles/Ref.h"
#include "platform/resources/Registry.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

struct OnBoardingUtils {
    static constexpr const char* KEY_ON_BOARDING_TUTORIAL = "KEY_ON_BOARDING_TUTORIAL";
    static bool OnTutorial();
    static void SetOnTutorial(bool value);
    static void CompletedOnBoarding() { SetOnTutorial(false); }
    // False once any campaign progress exists, otherwise OnTutorial.
    static bool IsHasTut();
};

class HomeUI : public Singleton<HomeUI> {
public:
    platform::Ref<platform::Text> txtGem;
    platform::Ref<platform::Button> btnBuyGem;
    platform::Ref<platform::GameObject> _tutPlay;
    platform::Ref<platform::Text> txtHiddenBox;
    platform::Ref<platform::Button> btnHiddenBox;
    platform::Ref<CheckTimeUI> timeDailyMission;
    platform::Ref<platform::GameObject> checkDailyMission;
    platform::Ref<platform::Button> btnDailyMission;
    std::vector<platform::Ref<platform::GameObject>> _checkAdsPassObjs;
    platform::Ref<platform::Button> btnFreeAdsPass;
    platform::Ref<platform::Button> btnWheel;
    platform::Ref<CheckTimeUI> timeWheel;
    platform::Ref<platform::GameObject> dotWheel;
    platform::Ref<platform::Button> btnFreeReward;
    platform::Ref<platform::Button> btnSandBox;
    std::vector<AdsPassData> _listAdsPassDatas;

    void LoadUI();
    void CheckHasFreeReward();
    void CheckDailyMission();
    void CheckAdsPass();
    void CheckWheel();
    void OnFreeWheel();

    void BtnBuyGem_Click();
    void BtnHiddenBox_Click();
    void BtnFreeAdsPass_Click();
    void BtnFreeReward_Click();
    void BtnShow_Click();
    void BtnWheel_Click();
    void BtnSandBox_Click();


    std::string TypeName() const override { return "HomeUI"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    platform::Routine SetAttributes();
    void Bind(const platform::Ref<platform::Button>& button, void (HomeUI::*operation)());
};

class NoInternetConnectionV2 : public PopupUIV2<NoInternetConnectionV2> {
public:
    static constexpr const char* kWifiSettings = "android.settings.WIFI_SETTINGS";

    platform::ObjectLink<platform::Button> _btnClose;
    platform::ObjectLink<platform::Button> _btnConnect;
    platform::ObjectLink<platform::Button> _btnClose2;

    void Init() override;
    void Show() override;
    void BtnConnect_Click();
    void ClosePopUp() override {}

    std::string TypeName() const override { return "NoInternetConnectionV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Awake() override;
};

// The bar, built into the main menu's canvas.
HomeUI* BuildHomeBar(platform::Transform* canvas);
void RegisterHomeComponents(platform::ComponentRegistry& registry);
