#pragma once
// The survival battle's screens: the countdown before each offer (SurvivalUI, on the HUD), the
// offer popup SurvivalV2 (three cards and, at most once in five minutes and only with a video
// ready, an advert card; the battle stands still while it is open and no card is chosen), the
// enemy-item popup SurvivalReceiveV2 (shown for 2 s, hidden, closed 2 s later), and the card
// SurvivalItem. A card shows a unit kind's name where the editor had a dressed unit preview.
#include <string>
#include <vector>

#include "frontend/PopupUIV2.h"
#include "modes/online/SurvivalGM.h"
#include "platform/routines/Routine.h"

namespace platform {
class ComponentRegistry;
class Image;
class Transform;
}  // namespace platform

class SurvivalItem : public platform::Component {
public:
    bool isEnemy = false;  // display only
    bool isAds = false;    // the advert card
    platform::Ref<platform::Image> bg, icon, iconType;
    platform::Ref<platform::Button> btnChoose;
    platform::Ref<platform::Text> txtRarity, txtType, txtTitle, txtUnit;
    SurvivalItemData _data;

    void SetData(const SurvivalItemData& data);
    void BtnChoose_Click();
    void GetItem(bool isDone);

    std::string TypeName() const override { return "SurvivalItem"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
};

class SurvivalV2 : public PopupUIV2<SurvivalV2> {
public:
    std::vector<platform::Ref<SurvivalItem>> survivalItems;  // the three cards
    platform::Ref<SurvivalItem> adsItem;                     // the advert card
    std::vector<SurvivalItemData> _items;

    void Init() override;
    void Show() override;
    void SetData(const std::vector<SurvivalItemData>& items);
    // The advert card may show: five minutes since the last one and a video ready.
    static bool IsHasAdsItem();
    // The back key does nothing: the battle waits for a choice.
    void ClosePopUp() override {}

    std::string TypeName() const override { return "SurvivalV2"; }

private:
    void BuildCards();
};

class SurvivalReceiveV2 : public PopupUIV2<SurvivalReceiveV2> {
public:
    platform::Ref<SurvivalItem> item;
    SurvivalItemData _data;
    std::string animState;  // "ShowItem" / "HideItem"

    void Init() override;
    void SetData(const SurvivalItemData& data);
    void Showed() override;
    void ClosePopUp() override {}

    std::string TypeName() const override { return "SurvivalReceiveV2"; }
    void VisitState(platform::FieldVisitor& v) override;

private:
    platform::Routine ShowRoutine();
};

// The survival HUD: the countdown under the wave clock, and the manager's up-calls (items to the
// armies, the offer, the enemy's items).
void AddSurvivalHud(platform::Transform* hud, SurvivalGM& survival);
// Applies a SUMMON or CURRENCY item to an army of the running battle.
void ApplySurvivalItem(bool isFriendTeam, const SurvivalItemData& item);
void RegisterSurvivalPopupComponents(platform::ComponentRegistry& registry);
