#pragma once
// The spin wheel (scene "PickerWheel") and the free rewards (popup FreeRewardV2).
//
// The wheel: a spin costs one energy (Currency::SPIN); with none, the free spin is due 12 h after
// its timer starts, counted down on screen; an extra spin can be had for a rewarded advert once an
// hour. The pieces and their prizes are the table in PickerWheelUI.cpp.
//
// The free rewards: three cards, gold, gems and a spin, each for a watched rewarded advert and
// then waiting 3600 s. A card whose reward could not be credited (gold while logged out) starts
// no wait and stays available.
#include <string>
#include <vector>

#include "core/CheckTimeUI.h"
#include "core/Currency.h"
#include "economy/PickerWheelGM.h"
#include "frontend/PopupUIV2.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PrizeWheel.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class Scene;
}  // namespace platform

// The label of one piece.
class PieceItem : public platform::Component {
public:
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Text> txtAmount;

    void SetData(const std::string& spIcon, int amount);

    std::string TypeName() const override { return "PieceItem"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class PickerWheelUI : public platform::Component {
public:
    PickerWheelUI() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::Text> txtEnergy;
    platform::ObjectLink<platform::Text> lbCountDown;
    platform::ObjectLink<platform::Button> btnBack;
    platform::ObjectLink<platform::Button> uiSpinButton;
    platform::ObjectLink<platform::Button> uiSpinAdsButton;
    platform::ObjectLink<platform::Transform> uiSpinDisButton;
    platform::ObjectLink<platform::Transform> effSpin;
    platform::ObjectLink<platform::Text> uiSpinButtonText;
    platform::ObjectLink<platform::PrizeWheel> pickerWheel;
    platform::ObjectLink<CheckTimeUI> timeSpinAds;
    platform::ObjectLink<platform::Transform> objDisSpinAds;
    std::vector<WheelPiece> pieces;

    bool isShowClock = false;
    double targetClock = 0;
    int countDown = 0;
    float timer = 0;

    void CheckData();
    void ReloadUI();
    bool IsHasSpinAds() const;
    void ShowEnergy();
    void ResetData();
    void ShowCountDown();
    void BonusEnergy();
    void SpinAds();
    void Spin();
    void Spinning(bool isComplete);
    void BtnBack_Click();

    std::string TypeName() const override { return "PickerWheelUI"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnSpinEnd(int index);
    // A piece chosen by a spin that has not stopped yet; granted when the screen goes first.
    int pendingPiece_ = -1;
};

struct FreeRewardData {
    std::string icon;
    std::string title;
    std::string key;
    RewardData reward;
    void VisitFields(platform::FieldVisitor& v);
};

class FreeRewardItem : public platform::Component {
public:
    platform::ObjectLink<platform::Text> txtTitle;
    platform::ObjectLink<platform::Text> txtAmount;
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Transform> objDisable;
    platform::ObjectLink<platform::Transform> objCheck;
    platform::ObjectLink<platform::Button> btnGet;
    platform::ObjectLink<CheckTimeUI> timeUI;
    FreeRewardData _data;

    void SetData(const FreeRewardData& data);
    void LoadUI();
    void BtnGet_Click();
    void GetReward(bool isComplete);
    void AddCurrencyDone(bool isCompleted);

    std::string TypeName() const override { return "FreeRewardItem"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

class FreeRewardV2 : public PopupUIV2<FreeRewardV2> {
public:
    platform::ObjectLink<platform::Text> txtGold;
    platform::ObjectLink<platform::Text> txtGem;
    platform::ObjectLink<platform::Text> txtSpin;
    platform::ObjectLink<platform::Text> txtBoxes;
    std::vector<FreeRewardData> freeRewardDatas;
    std::vector<platform::Ref<FreeRewardItem>> item;

    void Init() override;
    void LoadUI();
    void Close() override;
    void ClosePopUp() override {}

    std::string TypeName() const override { return "FreeRewardV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
};

void BuildPickerWheelScene(platform::Scene& scene);
void RegisterPickerWheelScreenComponents(platform::ComponentRegistry& registry);
