#pragma once
// The popups of the home bar's daily features, and the operations its buttons call:
// - DailyMissionV2: the day's missions with their progress, claims and "Go" buttons;
// - HiddenBoxV2: the day's board of covered boxes, opened with keys;
// - AdsPassV2: the tiers unlocked by watched interstitial adverts, each claimed once.
// (FreeRewardV2 lives with the wheel, PickerWheelUI.h.)
//
// Each claim marks itself received only once its reward is credited (RewardClaim), so gold
// claimed while logged out is never shown as received and stays to be claimed.
#include <string>
#include <vector>

#include "core/CheckTimeUI.h"
#include "economy/AdsPassUltils.h"
#include "economy/DailyMissionConfig.h"
#include "economy/HiddenBoxConfig.h"
#include "frontend/PopupUIV2.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class Transform;
}  // namespace platform

class FreeRewardV2;

// ---------------------------------------------------------------- daily missions

class DailyMissionItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Image> imgProcess;
    platform::ObjectLink<platform::Text> txtDes;
    platform::ObjectLink<platform::Image> iconReward;
    platform::ObjectLink<platform::Text> txtVal;
    platform::ObjectLink<platform::Text> txtProcess;
    platform::ObjectLink<platform::Transform> lockObj;
    platform::ObjectLink<platform::Transform> clearObj;
    platform::ObjectLink<platform::Transform> loadingObj;
    platform::ObjectLink<platform::Button> btnClaim;
    platform::ObjectLink<platform::Button> btnGo;
    int _index = -1;  // the mission's place in the manager's list

    void Init(int index);
    void BtnClaim_Click();
    void BtnGo_Click();
    void ClaimDone();
    void ShowLoading(bool isShow);

    std::string TypeName() const override { return "DailyMissionItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    bool bound_ = false;
};

class DailyMissionV2 : public PopupUIV2<DailyMissionV2> {
public:
    platform::ObjectLink<platform::RecyclingListView> scrollview;
    std::vector<int> _data;  // shown order: indices into the manager's list

    void Init() override;
    void ReloadUI();
    void Close() override;
    // Not supported by this popup: the close button uses Close.
    void ClosePopUp() override;

    std::string TypeName() const override { return "DailyMissionV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

// ---------------------------------------------------------------- hidden box

class HiddenBoxItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> background;
    platform::ObjectLink<platform::Image> iconReward;
    platform::ObjectLink<platform::Text> txtReward;
    platform::ObjectLink<platform::Transform> lockObj;
    platform::ObjectLink<platform::Transform> clearObj;
    platform::ObjectLink<platform::Button> btnClaim;
    HiddenBoxData s_Data;

    void Init(const HiddenBoxData& data);
    void LoadData();
    void BtnClaim_Click();

    std::string TypeName() const override { return "HiddenBoxItem"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class HiddenBoxV2 : public PopupUIV2<HiddenBoxV2> {
public:
    HiddenBoxV2() { UseSteps(platform::kStepUpdate); }

    // The board template (editor data); a deal changes it in place.
    std::vector<HiddenBoxData> s_HiddenBoxDatas;
    std::string spDefault = "Gem";
    std::string spBgDefault = "BoxCovered";
    std::vector<HiddenBoxData> s_Datas;
    bool s_IsCheckTime = false;
    int s_countDown = 0;
    float s_Timming = 0;

    platform::ObjectLink<platform::Text> s_LbKey;
    platform::ObjectLink<platform::Text> s_LbCountDown;
    platform::ObjectLink<platform::Text> s_LbBoxCommon;
    platform::ObjectLink<platform::Text> s_LbBoxRace;
    platform::ObjectLink<platform::Text> s_LbBoxEpic;
    platform::ObjectLink<platform::Text> s_LbBoxLegendary;
    std::vector<platform::Ref<HiddenBoxItem>> s_Items;

    void Init() override;
    void LoadData();
    void CheckData();
    void ResetBox();
    // Opens a box with a key (the rule of HiddenBoxConfig::OpenBox) and redraws.
    void Claim(const HiddenBoxData& data);
    // Draws the board, the keys and the counts per rarity.
    void LoadUI();
    void ShowCountDown(int seconds);
    std::string GetIconReward(Currency currency) const;
    std::string GetBgItem(HiddenBoxType type, bool isReceived) const;
    void Close() override;
    void ClosePopUp() override {}

    // The rarity label: "<color=grey>{open}/{total} Common box(es)</color>" and its twins.
    static std::string RarityLabel(HiddenBoxType type, int open, int total);

    std::string TypeName() const override { return "HiddenBoxV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;
};

// ---------------------------------------------------------------- ads pass

class AdsPassItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> _imgBg;
    platform::ObjectLink<platform::Image> iconReward;
    platform::ObjectLink<platform::Text> txtVal;
    platform::ObjectLink<platform::Text> txtAdsTimeToClaimable;
    platform::ObjectLink<platform::Transform> lockObj;
    platform::ObjectLink<platform::Transform> doneObj;
    platform::ObjectLink<platform::Button> btnClaim;
    AdsPassData _data;
    std::string _spIcon;

    void Init(const AdsPassData& data);
    void BtnClaim_Click();
    void OnComplete(bool isComplete);

    std::string TypeName() const override { return "AdsPassItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    bool bound_ = false;
};

class AdsPassV2 : public PopupUIV2<AdsPassV2> {
public:
    platform::ObjectLink<platform::Text> _txtAdsTimeToClaimable;
    platform::ObjectLink<platform::Text> txtGold;
    platform::ObjectLink<platform::Text> txtGem;
    platform::ObjectLink<platform::Text> txtSpin;
    platform::ObjectLink<platform::Text> txtBoxes;
    platform::ObjectLink<platform::Text> txtMeats;
    platform::ObjectLink<platform::RecyclingListView> scrollview;
    std::vector<AdsPassData> _listDatas;

    void Init() override;
    // Shows the list and scrolls so the first unreached tier is the third row.
    void Setup(const std::vector<AdsPassData>& list);
    void LoadUI();
    void ClosePopUp() override {}

    // The first row the list jumps to: two before the first tier not yet reached, or the
    // third from the end when every tier is reached.
    static int JumpRow(const std::vector<AdsPassData>& list, int count);

    std::string TypeName() const override { return "AdsPassV2"; }
    void VisitFields(platform::FieldVisitor& v) override;

private:
    platform::Routine Jump(int row);
};

// ---------------------------------------------------------------- the home bar's operations

struct DailyFeatures {
    // The daily-missions manager of the running scene, made from "Data/DailyMissionGM" when
    // the scene has none.
    static DailyMissionGM* MissionManager();
    // Day check; refreshes an open popup, or opens it.
    static DailyMissionV2* ShowMission();
    static HiddenBoxV2* OpenHiddenBox();
    static FreeRewardV2* OpenFreeReward();
    // With the tier list of "AdsPass_1"; nothing while "AdsPass_Enable" is off.
    static AdsPassV2* OpenAdsPass();
    // The scenes "PickerWheel", "Missions" and "Achievements", behind the overlay.
    static void OpenPickerWheel();
    static void OpenMissions();
    static void OpenAchievements();

    // The count of missions waiting to be claimed, on the main menu's missions button (hidden
    // when none).
    static void AddMissionsBadge(platform::Transform* missionsButton);
};

void RegisterDailyPopupComponents(platform::ComponentRegistry& registry);
