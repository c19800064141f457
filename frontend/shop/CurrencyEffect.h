#pragma once
// The flying-reward effects on the popup layer:
// - CurrencyEffectV2: coins of an icon fly from one object to another while a counter label
//   counts from the old balance to the new one (after 0.8 s of real time, over 1 s).
// - GemRewardEffect: flying gems that raise the shown gem figure (ShopData::gemsToDisplay, and
//   the open shop's counter) gem by gem as they land.
// - ItemRewardEffect: one item icon flying to its shop card (or the middle of the screen).
// All of them move on real time, so they fly over a paused battle too.
#include <string>
#include <vector>

#include "economy/ShopData.h"
#include "platform/handles/Ref.h"
#include "platform/math/Vector.h"
#include "platform/object/Component.h"
#include "platform/resources/Registry.h"
#include "platform/ui/Text.h"

class CurrencyEffectV2 : public platform::Component {
public:
    static constexpr int COINS = 6;

    CurrencyEffectV2() { UseSteps(platform::kStepUpdate); }

    platform::Ref<platform::Text> counter;
    platform::Vector2 _vt3Start, _vt3End;
    std::vector<platform::Ref<platform::GameObject>> currencys;
    int startValue = 0, endValue = 0;
    float startedAt = 0;
    float counterElapsed = 0;
    bool counting = false;

    static CurrencyEffectV2* SpawnEffect(const std::string& icon, int start, int end, platform::Text* txtCounter,
                                         platform::Transform* transStart, platform::Transform* transEnd);
    std::string TypeName() const override { return "CurrencyEffectV2"; }

protected:
    void Update() override;
};

class GemRewardEffect : public platform::Component {
public:
    GemRewardEffect() { UseSteps(platform::kStepUpdate); }

    int gemsLeft = 0;
    float gemIncrementPerGem = 0;
    int endGems = 0;
    float nextGemAt = 0;

    static void Init(int startGems, int endGems, platform::GameObject* origin);
    void GemArrived();
    std::string TypeName() const override { return "GemRewardEffect"; }

protected:
    void Update() override;
};

class ItemRewardEffect : public platform::Component {
public:
    ItemRewardEffect() { UseSteps(platform::kStepUpdate); }

    ShopData::Item item = ShopData::Item::MINER_GOLD_RUSH;
    platform::Vector2 from, to;
    float delay = 0, t = 0;
    bool isForItemBuy = false;

    static void Init(ShopData::Item item, float delay, bool isForItemBuy);
    std::string TypeName() const override { return "ItemRewardEffect"; }

protected:
    void Update() override;
};

void RegisterCurrencyEffectComponents(platform::ComponentRegistry& registry);
