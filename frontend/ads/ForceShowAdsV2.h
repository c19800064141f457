#pragma once
// The forced-advert offer: a popup of cards, each a reward for watching one rewarded video.
// The cards show distinct offers drawn from the offer table of the popup's template (written by
// tools/gen_ads_templates.py, which lists the offers and why). Taking one grants it, counts it
// (AdsConfig::ForceShowAdsDone) and closes the popup.
//
// It opens after a won battle, in place of its interstitial, when that battle's start found a
// forced advert due (ShowForcedAd) and the forced-offer rule holds (AdsConfig::IsForceShowAds).
#include <string>
#include <vector>

#include "core/ShopItem.h"
#include "economy/PickerWheelGM.h"  // RewardType
#include "frontend/PopupUIV2.h"
#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
}

// One offer.
struct ForceRewardData {
    std::string icon;
    std::string title;  // a term of the text table
    RewardType rewardType = RewardType::GEM;
    ShopItem item = ShopItem::MINER_GOLD_RUSH;  // for ITEM
    int Amount = 0;
    std::string iconCurrency;
    void VisitFields(platform::FieldVisitor& v);
};

// The offer table.
struct ForceAdsSO {
    std::vector<ForceRewardData> items;
    void VisitFields(platform::FieldVisitor& v);
};

class ForceShowAdsItem : public platform::Component {
public:
    platform::ObjectLink<platform::Text> txtTitle;
    platform::ObjectLink<platform::Text> txtAmount;
    platform::ObjectLink<platform::Image> icon;
    platform::ObjectLink<platform::Image> iconCurrency;
    platform::ObjectLink<platform::Button> btnGet;
    ForceRewardData _data;

    void SetData(const ForceRewardData& data);
    void LoadUI();
    // Plays a rewarded video (without asking whether one is ready); a completed one grants the
    // card's offer.
    void BtnGet_Click();
    void GetReward(bool isComplete);

    std::string TypeName() const override { return "ForceShowAdsItem"; }
    void VisitFields(platform::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    bool wired_ = false;
};

class ForceShowAdsV2 : public PopupUIV2<ForceShowAdsV2> {
public:
    ForceShowAdsV2() { UseSteps(platform::kStepUpdate); }

    platform::ObjectLink<platform::Text> txtGold;
    platform::ObjectLink<platform::Text> txtGem;
    platform::ObjectLink<platform::Text> txtSpin;
    ForceAdsSO datas;
    int cardCount = 3;  // the cards the popup builds (the editor's card array)
    std::vector<platform::Ref<ForceShowAdsItem>> item;
    ForceRewardData _rewardData;

    // Opens the popup on the popup layer (an open one is reused).
    static ForceShowAdsV2* Open();

    void Init() override;
    void LoadUI();
    // Grants `rewardData`, counts it and closes the popup.
    void GetReward(const ForceRewardData& rewardData);
    void AddCurrencyDone(bool isCompleted);
    void ClosePopUp() override {}

    // The currency-received effect of a granted gold or gem offer.
    static void ShowCurrencyReceived(const ForceRewardData& rewardData);

    std::string TypeName() const override { return "ForceShowAdsV2"; }
    void VisitFields(platform::FieldVisitor& v) override;
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Update() override;

private:
    void BuildCards();
};

void RegisterForceShowAdsComponents(platform::ComponentRegistry& registry);
