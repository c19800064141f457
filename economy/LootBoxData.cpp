/*
 * Counts stars into waiting chests, moves those chests into the inventory, and opens one into
 * weighted random rewards. The counters sit in lootBoxSaveData: operations on them run Load first,
 * and those that change them end with Save. Opening also relies on the loot table: OpenLootBox has
 * DrawLootBox pick entries, which builds the table on first use and draws through GenerateItem,
 * and each entry then grants itself with GiveToUser. A LootBox holds pointers into that table, so
 * the table must not change while a box is in use.
 */
#include "economy/LootBoxData.h"

#include "economy/StoreFlush.h"

#include <algorithm>
#include <cmath>

#include "core/SoundManager.h"
#include "economy/ShopData.h"
#include "economy/SkinData.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/math/Vector.h"
#include "platform/prefs/Prefs.h"
#include "platform/random/Random.h"

using platform::Prefs;

LootBoxData::LootBoxSaveData LootBoxData::lootBoxSaveData;

void LootBoxData::LootBoxSaveData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("lootBoxUnlockWithStars", lootBoxUnlockWithStars);
    v.Visit("lootBoxesToCollect", lootBoxesToCollect);
}

void LootBoxData::Load() {
    if (isLoaded) return;
    isLoaded = true;
    if (!Prefs::HasKey(kRecordKey)) {
        lootBoxSaveData = LootBoxSaveData{};
        Save();
        return;
    }
    std::string text = Prefs::GetString(kRecordKey);
    platform::Log::Info("lootbox", "Load: %s", text.c_str());
    LootBoxSaveData record;
    // Parsed into a separate record, so text that cannot be read leaves the counters in memory as
    // they were instead of half filled.
    if (platform::Json::FromJson(text, record)) lootBoxSaveData = record;
}

// Writes memory as it stands without loading, so a caller must run Load first or zeros would
// replace the stored counters.
void LootBoxData::Save() {
    Prefs::SetString(kRecordKey, platform::Json::ToJson(lootBoxSaveData));
    StoreFlush::Flush();
}

int LootBoxData::GetCurrentStars() {
    Load();
    return lootBoxSaveData.lootBoxUnlockWithStars;
}

int LootBoxData::GetNumberOfStarChestsToCollect() {
    Load();
    return lootBoxSaveData.lootBoxesToCollect;
}

void LootBoxData::AwardStars(int amount) {
    Load();
    if (links.showAwardStarsPopup) links.showAwardStarsPopup(lootBoxSaveData.lootBoxUnlockWithStars, amount);
    // With 18 stars and an award of 5 the popup gets (18, 5), the sum is 23, and one chest is
    // added with 3 stars left over.
    lootBoxSaveData.lootBoxUnlockWithStars += amount;
    // Callers award at most 5 stars at a time; the loop keeps a larger award right as well.
    while (lootBoxSaveData.lootBoxUnlockWithStars >= CHEST_UNLOCK_WITH_STARS_AMOUNT) {
        lootBoxSaveData.lootBoxUnlockWithStars -= CHEST_UNLOCK_WITH_STARS_AMOUNT;
        lootBoxSaveData.lootBoxesToCollect += 1;
    }
    Save();
}

void LootBoxData::CollectStarChests() {
    Load();
    const int n = lootBoxSaveData.lootBoxesToCollect;
    if (n > 0) ShopData::GiveItem(ShopItem::BASIC_LOOT_BOX, n, true);
    lootBoxSaveData.lootBoxesToCollect = 0;
    SoundManager::PlayRandomSound("Get_a_Star", platform::Vector3{}, 1.0f, false);
    Save();
}

// ---------------------------------------------------------------- the loot table

int LootBoxData::LootBoxItem::GemCostToRarity(int gemCost) {
    if (gemCost <= 0) return 0;
    // A price of 2000 gives 1.5 and so weight 2; 1200 gives 2.5 and also weight 2; 6000 gives 0.5
    // and weight 0, which is never drawn.
    const float weight = 3000.0f / static_cast<float>(gemCost);
    return static_cast<int>(std::nearbyint(weight));  // the default rounding: halves to even
}

std::string LootBoxData::LootBoxItem::Describe() const {
    switch (lootType) {
        case LootType::GEM: return " - Gems: " + std::to_string(amount);
        case LootType::ITEM: return std::string(" - Item: ") + ShopItemNames::Name(itemType);
        case LootType::SKIN: return " - Skin: " + (skin ? skin->name() : std::string("?"));
    }
    return {};
}

void LootBoxData::BuildTable() {
    if (isInit) return;
    items.clear();
    // The gem rows follow the same rule as priced entries, 3000 / amount: 10 gems weigh 300, 20
    // weigh 150 and 100 weigh 30.
    items.push_back({LootType::GEM, 10, 300});
    items.push_back({LootType::GEM, 20, 150});
    items.push_back({LootType::GEM, 100, 30});
    ShopData::Load();
    if (ShopData::data)
        for (const ShopData::ItemData& entry : ShopData::data->items) {
            // The chest is itself a shop item; leaving it out keeps a chest from being drawn out
            // of a chest.
            if (entry.item == ShopItem::BASIC_LOOT_BOX) continue;
            LootBoxItem item{LootType::ITEM, 1, LootBoxItem::GemCostToRarity(entry.cost)};
            item.itemType = entry.item;
            items.push_back(item);
        }
    for (int u = 0; u < Tarnfold::Skin::kSkinableUnitCount; ++u) {
        const SkinData::SkinList* skins = SkinData::GetSkins(static_cast<Tarnfold::Skin::SkinableUnit>(u));
        if (!skins) continue;
        for (const Tarnfold::Skin* skin : *skins) {
            // GemCostToRarity would give such a skin weight 0 anyway, so the skip only keeps a row
            // that cannot be drawn out of the table.
            if (skin->cost == 0) continue;
            LootBoxItem item{LootType::SKIN, 1, LootBoxItem::GemCostToRarity(skin->cost)};
            item.skin = skin;
            items.push_back(item);
        }
    }
    totalRarity = 0;
    // Must clamp exactly as GenerateItem does: if the two sums differed, a roll could fall past
    // the last entry.
    for (const LootBoxItem& item : items) totalRarity += std::max(0, item.rarity);
    platform::Log::Info("lootbox", "Total Rarity: %d", totalRarity);
    isInit = true;
}

const LootBoxData::LootBoxItem* LootBoxData::LootBoxItem::GenerateItem() {
    BuildTable();
    if (totalRarity <= 0) return nullptr;
    const int r = platform::Random::Range(0, totalRarity);  // floor(u * total), u in [0, 1)
    platform::Log::Debug("lootbox", "%d out of %d", r, totalRarity);
    int sum = 0;
    // Walks the running sum until it passes the roll: r 0 to 299 gives the 10 gem row, 300 to 449
    // the 20 gem row, 450 to 479 the 100 gem row. The strict comparison means a row of weight 0
    // can never be chosen.
    for (const LootBoxItem& item : items) {
        sum += std::max(0, item.rarity);
        if (r < sum) return &item;
    }
    return nullptr;
}

bool LootBoxData::LootBoxItem::GiveToUser(platform::GameObject* origin, bool hasAnimation) const {
    switch (lootType) {
        case LootType::GEM:
            ShopData::GiveGems(amount);
            return true;
        case LootType::ITEM:
            ShopData::GiveItem(itemType, 1, false);
            return true;
        case LootType::SKIN:
            if (!skin) return false;
            // Ownership is checked at grant time, not when the table is built, so skins bought
            // later in the run stay in the table and pay their price here.
            if (SkinData::IsPurchased(skin)) {
                ShopData::GiveGems(skin->cost, {}, hasAnimation, {}, origin);
                return false;
            }
            SkinData::Purchase(skin, true);
            return true;
    }
    return false;
}

LootBoxData::LootBox LootBoxData::DrawLootBox() {
    BuildTable();
    int drawable = 0;
    for (const LootBoxItem& item : items)
        if (item.rarity > 0) ++drawable;
    // Caps the target at what can be drawn; with 3 drawable entries a target of 4 would keep the
    // loop below running for ever.
    const std::size_t wanted = static_cast<std::size_t>(std::min(LootBox::NUM_ITEMS, drawable));
    if (drawable < LootBox::NUM_ITEMS)
        platform::Log::Warning("lootbox", "the loot table has %d entries of positive weight; a chest holds them all",
                               drawable);
    LootBox box;
    while (box.items.size() < wanted) {
        const LootBoxItem* item = LootBoxItem::GenerateItem();
        if (!item) break;
        // A repeated entry is dropped and drawn again, so weights are not adjusted after a pick.
        // Comparing addresses is enough because the table holds each entry once in a fixed place.
        if (std::find(box.items.begin(), box.items.end(), item) == box.items.end()) box.items.push_back(item);
    }
    platform::Log::Info("lootbox", "Loot Box");
    for (const LootBoxItem* item : box.items)
        platform::Log::Info("lootbox", "%d%s", item->rarity, item->Describe().c_str());
    return box;
}

bool LootBoxData::OpenLootBox(LootBox* opened) {
    Load();
    if (ShopData::GetNumberOfItemInInventory(ShopItem::BASIC_LOOT_BOX) <= 0) return false;
    LootBox box = DrawLootBox();
    // Drawing comes before consuming, so an empty draw leaves the chest in the inventory.
    if (box.items.empty()) return false;
    {
        // The chest and its rewards reach the disk together.
        StoreFlush::Batch batch;
        ShopData::ConsumeItem(ShopItem::BASIC_LOOT_BOX);
        // Filled in the order of items, so index i of both lists speaks of the same reward.
        for (const LootBoxItem* item : box.items) box.grantedAsItself.push_back(item->GiveToUser());
        Save();
    }
    if (opened) *opened = std::move(box);
    return true;
}

void LootBoxData::ResetForTests() {
    lootBoxSaveData = LootBoxSaveData{};
    isLoaded = false;
    links = {};
    // Leaves the entry pointers of earlier LootBox values dangling; drop those boxes before the
    // reset.
    items.clear();
    totalRarity = 0;
    isInit = false;
}
