#pragma once
// The meat shop ShopMeatsV2 (on the popup layer): one card per remote meat offer ("MeatData"):
// meat for a rewarded advert, or meat for gems, each followed by a short wait. The grant flies
// meat icons from the card to the counter (CurrencyEffectV2).
#include <string>
#include <vector>

#include "economy/MeatUtils.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

class MeatItem : public platform::Component {
public:
    MeatItem() { UseSteps(platform::kStepUpdate); }

    MeatData _data;
    int _meatAmount = 0;
    platform::Ref<platform::Text> txtAmount, txtPrice, txtWait;
    platform::Ref<platform::GameObject> btnGet, objDisable;
    float recheckTimer = 0;

    void SetData(const MeatData& data);
    void LoadUI();
    void BtnGet_Click();
    void GetReward(bool isComplete);
    bool IsAvailable() const;

    std::string TypeName() const override { return "MeatItem"; }

protected:
    void Update() override;
};

class ShopMeatsV2 : public platform::Component {
public:
    platform::Ref<platform::Text> txtMeats;
    platform::Ref<platform::Transform> transIcon;
    std::vector<platform::Ref<MeatItem>> item;

    static ShopMeatsV2* instance() { return instance_.get(); }
    static ShopMeatsV2* Open();
    void AddMeat(int meatAmount, platform::Transform* transStart);
    void LoadUI();
    void Close();

    std::string TypeName() const override { return "ShopMeatsV2"; }

protected:
    void OnDestroy() override;

private:
    static inline platform::Ref<ShopMeatsV2> instance_;
};

void RegisterMeatShopComponents(platform::ComponentRegistry& registry);
