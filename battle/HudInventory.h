#pragma once
// The battle-item panel: one card per shop item, shown when the item is a battle power the
// player holds (or can get from an advert, or the catalogue shows even at none). A tap casts
// the item's spell for the friendly army; the card shows the spell's cooldown and refuses to
// cast again until it has run out.
#include <map>
#include <string>

#include "economy/ShopData.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
class Toggle;
class Transform;
}  // namespace platform

class Spell;

class InventoryCard : public platform::Component {
public:
    InventoryCard() { UseSteps(platform::kStepUpdate); }
    std::string TypeName() const override { return "InventoryCard"; }

    // Builds a card's widgets under `parent` (the panel's template and every copy of it).
    static InventoryCard* Create(platform::Transform* parent);

    platform::Ref<platform::GameObject> activated;  // shown while the card's spell acts
    platform::Ref<platform::Image> icon, cooldownImage;
    platform::Ref<platform::Text> txtAmount, txtAmountFree;
    platform::Ref<platform::Button> btnAds;
    platform::Ref<platform::Button> button;  // the card itself
    platform::Ref<Spell> spell;
    bool isActivated = false;  // the animator's "IsActivated"
    int _amountFreeAd = 0;
    ShopData::Item item = ShopData::Item::MINER_GOLD_RUSH;

    void SetData(const ShopData::ItemData* itemData, ShopData::Item item);
    void LoadData(const ShopData::ItemData* itemData);
    bool CanCast() const;
    Spell* GetAttachedSpell() const;
    void AttachSpell(Spell* spell);
    void BtnAds_Click();
    void AdCompleted(bool isComplete);

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
};

class HudInventory : public platform::Component {
public:
    // Cards in the first row; the rest go to the second.
    static constexpr int FIRST_ROW_CARDS = 8;

    std::string TypeName() const override { return "HudInventory"; }
    static HudInventory* instance() { return instance_.get(); }
    // Tests: forget the registration (each test has a fresh engine).
    static void ResetForTests() { instance_ = nullptr; }

    platform::Ref<platform::Toggle> toggle;
    bool isVisible = true;  // the animator's "IsVisible"
    platform::Ref<platform::GameObject> inventoryPrefab;  // the card template, in the first row
    platform::Ref<platform::GameObject> inventory2;       // parent of the second row's cards
    platform::Ref<platform::GameObject> subInventory2;    // the second row
    int shopButtonBlinks = 0;                             // "Blink" triggers of the shop button
    std::map<ShopData::Item, platform::Ref<platform::GameObject>> itemToButtons;
    bool isCheckItem = false;

    void OnToggle();
    void ShowInventory();
    void HideInventory();
    void UpdateInventory();
    void UseItem(ShopData::Item item);
    InventoryCard* CardOf(ShopData::Item item) const;

    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static inline platform::Ref<HudInventory> instance_;
};
