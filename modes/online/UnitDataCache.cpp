/*
 * Answers lookups of unit stats, equipment sets, avatars and league icons from a catalogue filled
 * through the VisitFields methods. Stat and equipment reads go through Entry; stats are then grown
 * to the level by UpgradeData, while equipment passes through the kind's own table to a tier. The
 * static picture functions use the live holder when there is one and otherwise fall back to the
 * template or the league asset. Many results are pointers or references into the held data, so
 * they last only as long as that data stays unchanged.
 */
#include "modes/online/UnitDataCache.h"

#include <cmath>
#include <optional>

#include "modes/online/RankCollection.h"
#include "modes/online/UpgradeData.h"
#include "platform/json/Fields.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/resources/Registry.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Resources.h"

void SlotData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("slot_helm", slot_helm);
    v.Visit("slot_weapon", slot_weapon);
    v.Visit("slot_arrow1", slot_arrow1);
    v.Visit("slot_bag", slot_bag);
    v.Visit("slot_quiver", slot_quiver);
}

// Scans in stored order, so the first of two equal keys wins. The pointer leads into entries and
// is lost when they are read again.
const SlotData* DicSlotsData::Find(int tier) const {
    for (const auto& [key, value] : entries)
        if (key == tier) return &value;
    return nullptr;
}

void DicSlotsData::VisitFields(platform::FieldVisitor& v) {
    std::vector<int> keys;
    std::vector<SlotData> values;
    // The pairs are split into two parallel lists for writing and joined again after reading.
    if (!v.IsReading()) {
        for (const auto& [key, value] : entries) {
            keys.push_back(key);
            values.push_back(value);
        }
    }
    v.Visit("_keys", keys);
    v.Visit("_values", values);
    if (v.IsReading()) {
        // A new read replaces the old entries. The keys decide the count: three keys with two
        // values give the third key an empty set, and surplus values are dropped.
        entries.clear();
        for (std::size_t i = 0; i < keys.size(); ++i)
            entries.emplace_back(keys[i], i < values.size() ? values[i] : SlotData{});
    }
}

const SlotData* CfSlotData::GetSlotDataByLevel(int level) const {
    if (datas.entries.empty()) return nullptr;
    // Levels 6 to 10 give tier 2, and level 11 gives tier 3.
    int tier = static_cast<int>(std::ceil(static_cast<float>(level) / 5.0f));
    if (const SlotData* set = datas.Find(tier)) return set;
    // Keys are compared with the level itself, not the tier.
    int kept = 0;
    // With keys 0, 1, 2 and 5, level 18 asks for the absent tier 4; the walk ends on 5, which is
    // not above 18, and that set is used. The walk stops at the first larger key, so the stored
    // order matters.
    for (const auto& [key, value] : datas.entries) {
        if (key > level) break;
        kept = key;
    }
    // If even the first key is above the level, tier 0 is looked up, and the result is null when
    // the table lacks it.
    return datas.Find(kept);
}

void CfSlotData::VisitFields(platform::FieldVisitor& v) { v.Visit("datas", datas); }

void UnitData::VisitFields(platform::FieldVisitor& v) {
    v.Visit("unitType", unitType);
    v.Visit("isActive", isActive);
    v.Visit("name", name);
    v.Visit("price", price);
    v.Visit("health", health);
    v.Visit("damage", damage);
    v.Visit("range", range);
    v.Visit("speed", speed);
    v.Visit("icon", icon);
    v.Visit("standAnim", standAnim);
    // Reading goes through a temporary, so slots is set only when the object is present; an absent
    // one leaves it as it was. When writing, an unset table is left out altogether.
    if (v.IsReading()) {
        CfSlotData table;
        if (v.BeginObject("slots")) {
            table.VisitFields(v);
            v.EndObject();
            slots = std::move(table);
        }
    } else if (slots) {
        v.Visit("slots", *slots);
    }
}

void CfUnitData::VisitFields(platform::FieldVisitor& v) { v.Visit("datas", datas); }

void AvatarData::VisitFields(platform::FieldVisitor& v) { v.Visit("avatars", avatars); }

std::string AvatarData::GetIcon(int id) const {
    if (avatars.empty()) return {};
    if (id < 0 || id >= static_cast<int>(avatars.size())) id = 0;
    return avatars[static_cast<std::size_t>(id)];
}

void UnitDataCache::VisitFields(platform::FieldVisitor& v) {
    Singleton<UnitDataCache>::VisitFields(v);
    v.Visit("unitData", unitData);
    v.Visit("avatarData", avatarData);
    v.Visit("rankData", rankData);
}

const std::string& UnitDataCache::GetRankIcon(RANK_TYPE rankType) const {
    return RankCollection::Load(rankData).GetIcon(rankType);
}

namespace {
// The template's avatar set, for screens without a kept holder.
std::optional<AvatarData> g_templateAvatars;
}  // namespace

// The reference may lead into the live holder, so it should not be kept beyond that holder's life.
const AvatarData& UnitDataCache::Avatars() {
    if (UnitDataCache* cache = instance()) return cache->avatarData;
    if (g_templateAvatars) return *g_templateAvatars;
    // Filled before the read, so a failure is remembered too: later calls return the blank set
    // without loading or logging again.
    g_templateAvatars.emplace();
    const platform::Template* t = platform::Resources::Load(kTemplate);
    const platform::JsonValue* fields = t ? t->ComponentFields("UnitDataCache") : nullptr;
    const platform::JsonValue* set = fields ? fields->Find("avatarData") : nullptr;
    if (!set || !platform::Json::FromValue(*set, *g_templateAvatars))
        platform::Log::Error("units", "the template %s holds no avatar set; avatars show blank", kTemplate);
    return *g_templateAvatars;
}

std::string UnitDataCache::RankIcon(RANK_TYPE rankType) {
    if (UnitDataCache* cache = instance()) return cache->GetRankIcon(rankType);
    // The default path matches the initial value of rankData, so both branches share one loaded
    // table unless a holder names another.
    return RankCollection::Load().GetIcon(rankType);
}

void UnitDataCache::ResetForTests() {
    Singleton<UnitDataCache>::ResetForTests();
    g_templateAvatars.reset();
}

UnitDataCache* UnitDataCache::Ensure() {
    if (UnitDataCache* cache = instance()) return cache;
    const platform::Template* t = platform::Resources::Load(kTemplate);
    // Unlike in Avatars, the failure is not remembered, and each further call tries the load and
    // logs again.
    if (!t) {
        platform::Log::Error("units", "the army-unit catalogue template %s is missing", kTemplate);
        return nullptr;
    }
    platform::GameObject* go = platform::Resources::Instantiate(t);
    return go ? go->GetComponent<UnitDataCache>() : nullptr;
}

// Walks the kind numbers upwards and skips kinds without an entry, so the result can be shorter
// than UnitTypes::Count.
std::vector<const UnitData*> UnitDataCache::Entries() const {
    std::vector<const UnitData*> entries;
    for (int i = 0; i < UnitTypes::Count; ++i)
        if (const UnitData* entry = Entry(static_cast<UnitTypes::Type>(i))) entries.push_back(entry);
    return entries;
}

const UnitData* UnitDataCache::Entry(UnitTypes::Type type) const {
    if (!unitData.datas.ContainsKey(type)) return nullptr;
    return &unitData.datas.Get(type);
}

bool UnitDataCache::IsHasUnit(UnitTypes::Type type) const { return unitData.datas.ContainsKey(type); }

int UnitDataCache::GetHealth(UnitTypes::Type type, int level) const {
    const UnitData* entry = Entry(type);
    if (!entry) {
        platform::Log::Error("units", "no catalogue entry for %s", UnitTypes::Name(type));
        return 0;
    }
    // With the default rounding mode, 10.5 becomes 10 and 11.5 becomes 12.
    return static_cast<int>(std::nearbyint(UpgradeData::GetHealth(*entry, level)));
}

// A missing entry gives 0 without a log here and in GetRange, whereas GetHealth reports it.
float UnitDataCache::GetDamage(UnitTypes::Type type, int level) const {
    const UnitData* entry = Entry(type);
    return entry ? UpgradeData::GetDamage(*entry, level) : 0.0f;
}

float UnitDataCache::GetRange(UnitTypes::Type type, int level) const {
    const UnitData* entry = Entry(type);
    return entry ? UpgradeData::GetRange(*entry, level) : 0.0f;
}

const CfSlotData* UnitDataCache::GetSlotData(UnitTypes::Type type) const {
    const UnitData* entry = Entry(type);
    return entry && entry->slots ? &*entry->slots : nullptr;
}

// Null also results from a table that is present but empty, so callers must check the pointer even
// for a kind with equipment.
const SlotData* UnitDataCache::GetSlotData(UnitTypes::Type type, int level) const {
    const CfSlotData* table = GetSlotData(type);
    return table ? table->GetSlotDataByLevel(level) : nullptr;
}

void RegisterUnitDataCacheComponents(platform::ComponentRegistry& registry) {
    registry.Register<UnitDataCache>("UnitDataCache");
}
