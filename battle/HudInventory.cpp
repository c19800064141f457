/*
 * Builds the battle-item cards and turns a tap on one into a cast spell. HudInventory::Start makes
 * a card per shop item and connects its button to UseItem, which runs a chain of checks, spends
 * one item, casts the spell and attaches it to the card. The card then polls that spell in its own
 * Update to draw the cooldown, and CanCast reads it to hold back the next cast. Stock lives in
 * ShopData, not in the cards, so UpdateInventory must run after a change to refresh counts and
 * visibility.
 */
#include "battle/HudInventory.h"

#include "ads/AdsManager.h"
#include "battle/AssetCache.h"
#include "battle/Game.h"
#include "battle/Hud.h"
#include "battle/Team.h"
#include "battle/spells/Spell.h"
#include "economy/MissionsGM.h"
#include "modes/online/BattleConfig.h"
#include "modes/online/BattleGameUI.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/ui/UI.h"

using platform::Color;
using platform::GameObject;
using platform::Ref;
using platform::Vector2;

namespace {

constexpr Vector2 kCardSize{76, 96};
constexpr float kCardGap = 8;

void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

template <typename C>
void SetShown(C* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

// ---------------------------------------------------------------- InventoryCard

InventoryCard* InventoryCard::Create(platform::Transform* parent) {
    platform::Button* b = hudui::TextButton("InventoryCard", parent, {0, 0}, {0, 0}, kCardSize, "", Color(0.22f, 0.2f, 0.3f, 0.9f));
    GameObject* go = b->gameObject();
    auto* card = go->AddComponent<InventoryCard>();
    card->button = Ref<platform::Button>(b);
    platform::Transform* t = go->transform();
    card->icon = Ref<platform::Image>(hudui::Box("Icon", t, {0.5f, 1}, {0, -6}, {60, 60}, Color(1, 1, 1, 1)));
    // The overlays drawn over the card opt out of raycasts, so a tap on them is left to the card's
    // button; BtnAds is the exception and takes its own taps.
    card->icon->raycastTarget = false;
    platform::Image* cd = hudui::Box("Cooldown", t, {0.5f, 1}, {0, -6}, {60, 60}, Color(0, 0, 0, 0.6f));
    cd->type = platform::Image::Type::Filled;
    cd->fillMethod = platform::Image::FillMethod::Radial360;
    cd->fillAmount = 0;
    cd->raycastTarget = false;
    card->cooldownImage = Ref<platform::Image>(cd);
    GameObject* activated = hudui::Box("Activated", t, {0.5f, 0.5f}, {0, 0}, kCardSize, Color(1, 0.85f, 0.2f, 0.35f))->gameObject();
    activated->GetComponent<platform::Image>()->raycastTarget = false;
    card->activated = Ref<GameObject>(activated);
    platform::Image* amountBox = hudui::Box("Amount", t, {0.5f, 0}, {0, 4}, {60, 24}, Color(0, 0, 0, 0.5f));
    amountBox->raycastTarget = false;
    card->txtAmount = Ref<platform::Text>(
        hudui::Label("Count", amountBox->transform(), {0.5f, 0.5f}, {0, 0}, {60, 24}, "0", 18, Color(1, 1, 1, 1)));
    platform::Button* ads = hudui::TextButton("BtnAds", t, {0.5f, 0}, {0, 4}, {68, 26}, "", Color(0.2f, 0.6f, 0.25f, 1));
    card->btnAds = Ref<platform::Button>(ads);
    card->txtAmountFree = Ref<platform::Text>(
        hudui::Label("Free", ads->transform(), {0.5f, 0.5f}, {0, 0}, {68, 26}, "+0", 18, Color(1, 1, 1, 1)));
    return card;
}

void InventoryCard::Start() {
    SetShown(activated.get(), false);
    if (platform::Button* b = btnAds.get()) b->onClick.Connect(this, [this] { BtnAds_Click(); });
}

void InventoryCard::OnEnable() {
    // UpdateInventory can switch a card off and on again, so an old fill is cleared here; while a
    // spell is attached, the next Update writes its ratio back.
    if (platform::Image* cd = cooldownImage.get()) cd->SetFillAmount(0);
}

void InventoryCard::SetData(const ShopData::ItemData* itemData, ShopData::Item newItem) {
    // The item has to be set first, since LoadData looks up the stock by it.
    item = newItem;
    SetShown(activated.get(), false);
    if (platform::Image* i = icon.get(); i && itemData) i->sprite = itemData->image;
    LoadData(itemData);
}

// Rewrites the count and picks what the foot of the card shows: the amount box or, with none held
// and an advert allowed, the advert button in its place. Both are first put back to the plain
// state, so a card that offered the advert returns to its count once stock arrives. With 0 held
// and amountFreeAds at 3 the button reads +3; without item data the amount is 0.
void InventoryCard::LoadData(const ShopData::ItemData* itemData) {
    const int count = ShopData::GetNumberOfItemInInventory(item);
    SetShown(btnAds.get(), false);
    platform::Text* amount = txtAmount.get();
    // The count's parent is the dark box behind it, so switching the parent hides box and number
    // together.
    GameObject* countParent = amount && amount->transform()->parent() ? amount->transform()->parent()->gameObject() : nullptr;
    if (countParent) countParent->SetActive(true);
    _amountFreeAd = itemData ? itemData->amountFreeAds : 0;
    if (platform::Text* t = txtAmountFree.get()) t->text = "+" + std::to_string(_amountFreeAd);
    if (amount) amount->text = std::to_string(count);
    AdsManager* ads = AdsManager::instance();
    if (count == 0 && ads && ads->IsCheckShowTimeAds()) {
        SetShown(btnAds.get(), true);
        if (countParent) countParent->SetActive(false);
    }
}

Spell* InventoryCard::GetAttachedSpell() const { return spell.get(); }

// True when no spell is attached or the attached one has no cooldown left. This only answers the
// question; the tap itself is refused in UseItem.
bool InventoryCard::CanCast() const {
    const Spell* s = GetAttachedSpell();
    return !s || s->GetCooldownRatioRemaining() <= 0.0f;
}

void InventoryCard::AttachSpell(Spell* s) {
    // Replaces the spell of the previous cast, so CanCast and Update follow the newest one.
    spell = Ref<Spell>(s);
    SetShown(activated.get(), true);
}

void InventoryCard::Update() {
    Spell* s = GetAttachedSpell();
    isActivated = s != nullptr;
    if (s)
        if (platform::Image* cd = cooldownImage.get()) cd->SetFillAmount(s->GetCooldownRatioRemaining());
}

void InventoryCard::BtnAds_Click() {
    AdsManager* ads = AdsManager::instance();
    if (!ads) return;
    ads->ShowRewardedAd(Callback<bool>(this, [this](bool complete) { AdCompleted(complete); }), LogRewarded::GameItemBonus);
}

// An advert that was not completed grants nothing. Otherwise the reward is added and one item is
// used at once. UseItem can turn the cast down, for instance after the battle is decided, and then
// leaves the cards as they were, so UpdateInventory is called regardless to show the new stock.
void InventoryCard::AdCompleted(bool isComplete) {
    if (!isComplete) return;
    AdsManager::SaveTimeGetItem();
    ShopData::ForceBuyItem(item, _amountFreeAd);
    if (HudInventory* inv = HudInventory::instance()) {
        inv->UseItem(item);
        inv->UpdateInventory();
    }
}

void InventoryCard::VisitState(platform::FieldVisitor& v) {
    std::string name = ShopItemNames::Name(item);
    v.Field("item", name);
    v.Field("isActivated", isActivated);
    bool can = CanCast();
    v.Field("canCast", can);
}

// ---------------------------------------------------------------- HudInventory

void HudInventory::Start() {
    // Registered before the template check, so instance() finds the panel even when no cards could
    // be made.
    instance_ = Ref<HudInventory>(this);
    if (GameObject* row = subInventory2.get()) row->SetActive(false);
    GameObject* prefab = inventoryPrefab.get();
    // The template only serves to find the first row; the cards are built by
    // InventoryCard::Create, not copied from it.
    platform::Transform* firstRow = prefab ? prefab->transform()->parent() : nullptr;
    if (!prefab || !firstRow) {
        platform::Log::Error("hud", "the item panel has no card template; no item cards");
        return;
    }
    for (int i = 0; i < ShopItemNames::Count; ++i) {
        const auto item = static_cast<ShopData::Item>(i);
        const bool first = i < FIRST_ROW_CARDS;
        platform::Transform* parent = first ? firstRow : (inventory2 ? inventory2->transform() : firstRow);
        if (!first)
            if (GameObject* row = subInventory2.get()) row->SetActive(true);
        InventoryCard* card = InventoryCard::Create(parent);
        GameObject* go = card->gameObject();
        go->name = std::string("Card_") + ShopItemNames::Name(item);
        go->transform()->SetLocalScale({1, 1, 1});
        go->SetActive(true);
        itemToButtons[item] = Ref<GameObject>(go);
        // childCount already includes the new card, so a first-row card lands just before the
        // child that had been last, which stays last: with three children before, the card makes
        // four and takes index 2.
        go->transform()->SetSiblingIndex(firstRow->childCount() - 2);
        card->SetData(ShopData::GetItemData(item), item);
        const int column = first ? i : i - FIRST_ROW_CARDS;
        // Columns are a card plus a gap apart, 76 + 8 = 84: item 2 sits at x = 168, and item 9,
        // column 1 of the second row, at 84.
        if (auto* rt = go->GetComponent<platform::RectTransform>())
            rt->anchoredPosition = {static_cast<float>(column) * (kCardSize.x + kCardGap), 0};
        if (platform::Button* b = card->button.get()) b->onClick.Connect(this, [this, item] { UseItem(item); });
    }
    prefab->SetActive(false);
    UpdateInventory();
    isCheckItem = BattleConfig::IsShowSummonInBattle() && BattleGameUI::instance() != nullptr;
}

void HudInventory::OnDestroy() {
    // Another panel may have registered since, so only the one still current clears the entry.
    if (instance_.get() == this) instance_ = nullptr;
}

InventoryCard* HudInventory::CardOf(ShopData::Item item) const {
    // Uses find() because [] would add an empty entry for an item without a card.
    auto it = itemToButtons.find(item);
    GameObject* go = it == itemToButtons.end() ? nullptr : it->second.get();
    return go ? go->GetComponent<InventoryCard>() : nullptr;
}

void HudInventory::OnToggle() {
    if (toggle && toggle->isOn)
        ShowInventory();
    else
        HideInventory();
}

void HudInventory::ShowInventory() {
    isVisible = true;
    if (GameObject* row = inventoryPrefab ? inventoryPrefab->transform()->parent()->gameObject() : nullptr) row->SetActive(true);
}

void HudInventory::HideInventory() {
    isVisible = false;
    if (GameObject* row = inventoryPrefab ? inventoryPrefab->transform()->parent()->gameObject() : nullptr) row->SetActive(false);
    if (GameObject* row = subInventory2.get()) row->SetActive(false);
}

// For example, 0 held and no advert loaded still shows a card when showEvenIfHaveNone is set,
// while 5 held of an item without isInGameSpell stays hidden. A hidden card keeps its old text
// until it is shown again.
void HudInventory::UpdateInventory() {
    AdsManager* ads = AdsManager::instance();
    for (auto& [item, ref] : itemToButtons) {
        GameObject* go = ref.get();
        if (!go) continue;
        const ShopData::ItemData* data = ShopData::GetItemData(item);
        const int held = ShopData::GetNumberOfItemInInventory(item);
        const bool videoReady = ads && ads->IsLoadedVideo();
        const bool shown = data && data->isInGameSpell && (held > 0 || videoReady || data->showEvenIfHaveNone);
        go->SetActive(shown);
        if (shown)
            if (auto* card = go->GetComponent<InventoryCard>()) card->LoadData(data);
    }
}

// Nothing is spent before ConsumeItem, so each check ahead of it can return with the stock intact.
void HudInventory::UseItem(ShopData::Item item) {
    Game* game = Game::instance();
    if (!game || game->winningTeam) return;
    InventoryCard* card = CardOf(item);
    // A tap during the cooldown is dropped without a sound, unlike the refusals below.
    if (card && !card->CanCast()) return;
    if (!Spell::MayCast(item)) {
        Hud::PlayHudSound("Error", 1.0f, 128, false);
        return;
    }
    // An item with no spell to make is kept, not spent on nothing.
    if (!AssetCache::GetSpellTemplate(item)) {
        platform::Log::Error("hud", "no spell template for %s; the item is kept", ShopItemNames::Name(item));
        Hud::PlayHudSound("Error", 1.0f, 1, true);
        return;
    }
    if (ShopData::ConsumeItem(item)) {
        Spell* spell = Spell::Cast(item, game->friendlyTeam.get());
        if (card && spell) card->AttachSpell(spell);
        UpdateInventory();
        Hud::PlayHudSound("SpellActivate", 1.0f, 1, true);
        if (isCheckItem)
            if (BattleGameUI* ui = BattleGameUI::instance()) ui->UseItem();
        MissionsGM::SetSummonItem(item);
        return;
    }
    // ConsumeItem failed. If stock is still held this is no shortage, so the shop button is left
    // alone; only an empty stock counts a blink.
    if (ShopData::GetNumberOfItemInInventory(item) > 0) return;
    ++shopButtonBlinks;
    Hud::PlayHudSound("Error", 1.0f, 1, true);
}

void HudInventory::VisitState(platform::FieldVisitor& v) {
    v.Field("isVisible", isVisible);
    v.Field("shopButtonBlinks", shopButtonBlinks);
    v.Field("isCheckItem", isCheckItem);
}
