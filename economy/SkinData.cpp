/*
 * Loads the skin assets once, groups them by unit, and tracks which skin each unit type wears and
 * which ones it owns. Worn and owned skins are held by name and turned back into Skin objects
 * through GetSkinFromName, which falls back to the "Default" skin. Load has to run before the
 * shared static state is read, so the lookups call it themselves. Purchases take gems from
 * ShopData, and each change is written back to the preferences as one JSON record.
 */
#include "economy/SkinData.h"

#include <algorithm>

#include "economy/AssetRecords.h"
#include "economy/StoreFlush.h"
#include "economy/ShopData.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/resources/Registry.h"
#include "platform/resources/Resources.h"

using platform::JsonValue;
using platform::Log;
using platform::Prefs;

namespace {

constexpr const char* kLog = "skins";

// Adds no entry, unlike OwnedListFor, so merely asking about a type never puts an empty list into
// the saved record.
const std::vector<std::string>* OwnedList(UnitTypes::Type type) {
    for (const auto& [kind, names] : SkinData::purchasedSkins)
        if (kind == type) return &names;
    return nullptr;
}

std::vector<std::string>& OwnedListFor(UnitTypes::Type type) {
    for (auto& [kind, names] : SkinData::purchasedSkins)
        if (kind == type) return names;
    SkinData::purchasedSkins.emplace_back(type, std::vector<std::string>{});
    return SkinData::purchasedSkins.back().second;
}

// Null means no skin was ever set for the type; GetCurrentSkin then picks a free one.
const std::string* WornName(UnitTypes::Type type) {
    for (const auto& [kind, name] : SkinData::currentSkinForEachUnit)
        if (kind == type) return &name;
    return nullptr;
}

void SetWorn(UnitTypes::Type type, std::string_view name) {
    for (auto& [kind, worn] : SkinData::currentSkinForEachUnit)
        if (kind == type) {
            worn = std::string(name);
            return;
        }
    SkinData::currentSkinForEachUnit.emplace_back(type, std::string(name));
}

}  // namespace

void SkinData::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("skeletonData", skeletonData);
}

SkinData::Skin* SkinData::none() {
    Load();
    return none_.get();
}

// data doubles as the loaded flag. It is set even when the template is missing, so a failed read
// is not tried again until ResetForTests.
void SkinData::Load() {
    if (data) return;
    data = std::make_unique<SkinData>();
    if (const platform::Template* source = platform::Resources::Load(kTemplatePath))
        ReadTemplateComponent(*source, "SkinData", *data);
    // Kept out of loaded_ and skinsForUnit, so the fallback never shows up in a list from
    // GetSkins. Its cost stays 0.
    none_ = std::make_unique<Skin>("Default");

    for (const platform::Template* source : platform::Resources::LoadAll(kSkinsFolder)) {
        auto skin = std::make_unique<Skin>(source->name());
        if (!ReadTemplateComponent(*source, "Skin", *skin)) {
            Log::Error(kLog, "%s has no Skin component", source->path().c_str());
            continue;
        }
        // The raw pointer is taken before the move. The Skin itself stays at its address while
        // loaded_ owns it, so the lists must not outlive loaded_.
        skinsForUnit[skin->unit].push_back(skin.get());
        loaded_.push_back(std::move(skin));
    }

    // With no record yet, the values already in memory become the first one.
    if (!Prefs::HasKey(kRecordKey)) {
        Save();
        return;
    }
    std::optional<JsonValue> record = platform::Json::Parse(Prefs::GetString(kRecordKey), kRecordKey);
    if (!record || !record->IsObject()) return;  // logged; the record stays as it is until the next save
    // Each section replaces the values in memory only if it is present and an object; otherwise
    // that half keeps what it had. Type names that Parse rejects are skipped, and so are missing
    // from the next save.
    if (const JsonValue* current = record->Find("currentSkins"); current && current->IsObject()) {
        currentSkinForEachUnit.clear();
        for (const platform::JsonMember& m : current->Members()) {
            UnitTypes::Type type;
            if (UnitTypes::Parse(m.name, type)) SetWorn(type, m.value.StringRef());
        }
    }
    Log::Debug(kLog, "Load purchase data");
    if (const JsonValue* owned = record->Find("purchasedSkins"); owned && owned->IsObject()) {
        purchasedSkins.clear();
        for (const platform::JsonMember& m : owned->Members()) {
            UnitTypes::Type type;
            if (!UnitTypes::Parse(m.name, type)) continue;
            std::vector<std::string>& names = OwnedListFor(type);
            for (const JsonValue& e : m.value.Elements()) names.push_back(e.AsString());
        }
    }
}

// Rebuilds the whole record from memory: one object maps type names to the worn skin, the other
// maps them to arrays of owned names. Flush comes last so that it covers the new text.
void SkinData::Save() {
    JsonValue current = JsonValue::MakeObject();
    for (const auto& [type, name] : currentSkinForEachUnit) current.AddMember(UnitTypes::Name(type), name);
    JsonValue owned = JsonValue::MakeObject();
    for (const auto& [type, names] : purchasedSkins) {
        JsonValue list = JsonValue::MakeArray();
        for (const std::string& n : names) list.Append(n);
        owned.AddMember(UnitTypes::Name(type), std::move(list));
    }
    JsonValue record = JsonValue::MakeObject();
    record.AddMember("currentSkins", std::move(current));
    record.AddMember("purchasedSkins", std::move(owned));
    std::string text = platform::Json::Dump(record);
    Log::Debug(kLog, "%s", text.c_str());
    Prefs::SetString(kRecordKey, text);
    StoreFlush::Flush();
}

SkinData::SkinList* SkinData::GetSkins(UnitTypes::Type type) {
    Skin::SkinableUnit unit;
    // unit has no value until this succeeds. A type that cannot wear skins gives null, the same
    // answer as a unit without any.
    if (!Skin::GetSkinnableUnit(type, unit)) return nullptr;
    return GetSkins(unit);
}

SkinData::SkinList* SkinData::GetSkins(Skin::SkinableUnit unit) {
    Load();
    auto it = skinsForUnit.find(unit);
    // find is used because operator[] would insert an empty list for the unit.
    return it == skinsForUnit.end() || it->second.empty() ? nullptr : &it->second;
}

// Never returns null: a null list or an unmatched name gives the Default skin. Callers rely on
// this and dereference the result unchecked.
SkinData::Skin* SkinData::GetSkinFromName(const SkinList* skins, std::string_view name) {
    if (skins)
        for (Skin* s : *skins)
            if (s->name() == name) return s;
    return none();
}

bool SkinData::IsPurchased(UnitTypes::Type unitType, std::string_view skinName) {
    Load();
    Skin* skin = GetSkinFromName(GetSkins(unitType), skinName);
    // Free skins count as owned without an entry in purchasedSkins.
    if (skin->cost == 0) return true;
    const std::vector<std::string>* owned = OwnedList(unitType);
    return owned && std::find(owned->begin(), owned->end(), skinName) != owned->end();
}

bool SkinData::IsPurchased(const Skin* skin) {
    Load();
    // The Default skin costs 0 and would pass the check by name, so it is ruled out here by its
    // address.
    if (!skin || skin == none_.get()) return false;
    return IsPurchased(Skin::GetTypeFromSkinnableUnit(skin->unit), skin->name());
}

bool SkinData::Purchase(UnitTypes::Type unitType, std::string_view skinName, bool isFree) {
    // Returning early keeps a repeated purchase from charging twice or listing the name twice.
    // Past this point the skin is a real one with a non-zero cost.
    if (IsPurchased(unitType, skinName)) return true;
    Skin* skin = GetSkinFromName(GetSkins(unitType), skinName);
    if (!isFree) {
        // The balance reads 0 until the shop has loaded. With 200 gems and a cost of 150, both
        // counters end at 50; with 120 gems the call returns false and changes nothing.
        ShopData::Load();
        if (ShopData::gems < skin->cost) return false;
        ShopData::gems -= skin->cost;
        ShopData::gemsToDisplay = static_cast<float>(ShopData::gems);
    }
    OwnedListFor(unitType).emplace_back(skinName);
    // The balance and the ownership live in separate records, so both are saved.
    ShopData::Save();
    Save();
    return true;
}

bool SkinData::Purchase(const Skin* skin, bool isFree) {
    if (!skin) return false;
    return Purchase(Skin::GetTypeFromSkinnableUnit(skin->unit), skin->name(), isFree);
}

bool SkinData::SetSkin(UnitTypes::Type unitType, std::string_view skinName, bool) {
    if (!IsPurchased(unitType, skinName)) return false;
    SetWorn(unitType, skinName);
    Log::Info(kLog, "Set skin for: %s as %.*s", UnitTypes::Name(unitType), static_cast<int>(skinName.size()),
              skinName.data());
    Save();
    return true;
}

// Can write: when nothing is worn yet, the first free skin in load order is set through SetSkin
// and saved, and later calls find it by name.
SkinData::Skin* SkinData::GetCurrentSkin(UnitTypes::Type unitType) {
    Load();
    if (const std::string* worn = WornName(unitType)) return GetSkinFromName(GetSkins(unitType), *worn);
    SkinList* skins = GetSkins(unitType);
    if (!skins) return none();
    for (Skin* s : *skins) {
        if (s->cost == 0) {
            std::string name = s->name();
            SetSkin(unitType, name, false);
            return s;
        }
    }
    return none();
}

// nullopt means the unit has no skins or the slot name is unknown; an empty string means the skin
// has nothing for that slot.
std::optional<std::string> SkinData::GetAttachment(Skin::SkinableUnit unit, std::string_view skinName,
                                                   std::string_view slot, int level) {
    SkinList* skins = GetSkins(unit);
    if (!skins) return std::nullopt;
    Skin* skin = GetSkinFromName(skins, skinName);
    for (const Skin::SlotMapping& mapping : skin->GetAllSlotMappings()) {
        if (mapping.slotName != slot) continue;
        // Needed before the clamp below, where size() - 1 would wrap around on an empty list. With
        // three attachments, level 5 gives index 2 and level -1 gives index 0.
        if (mapping.attachments.empty()) return std::string();
        std::size_t index = static_cast<std::size_t>(std::max(0, level));
        return mapping.attachments[std::min(index, mapping.attachments.size() - 1)];
    }
    return std::nullopt;
}

// Clears memory only; the stored record remains, and the next Load reads it again.
void SkinData::ResetForTests() {
    data.reset();
    none_.reset();
    skinsForUnit.clear();
    loaded_.clear();
    currentSkinForEachUnit.clear();
    purchasedSkins.clear();
}

// Load asks for the components by these same two names, so change them together.
void RegisterSkinComponents(platform::ComponentRegistry& registry) {
    registry.Register<SkinData>("SkinData");
    registry.Register<Tarnfold::Skin>("Skin");
}
