#pragma once
// The army-unit catalogue of the army battles (PvP, shadow tower, survival, world boss): base
// stats, prices and equipment tables per kind. A soldier initialised in such a battle takes its
// health, damage, range and equipment from here, grown to its level (UpgradeData).
//
// UnitDataCache is a scene manager (first instance wins) that must be reachable in the army
// scenes; it is read-only once loaded. It also holds the pictures every screen draws for a
// player: the avatar set and the league icons (the boards, the profile panels).
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/EloSupport.h"
#include "core/UnitType.h"
#include "core/SerializableDictionary.h"
#include "core/Singleton.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

// One equipment set: the attachment names of the skeleton slots "helm", "weapon", "Arrow1",
// "bag" and "Quiver1". An empty name leaves that slot as the skeleton has it.
struct SlotData {
    std::string slot_helm;
    std::string slot_weapon;
    std::string slot_arrow1;
    std::string slot_bag;
    std::string slot_quiver;
    void VisitFields(platform::FieldVisitor& v);
};

// Equipment tier -> set, kept in stored order (the tier lookup walks that order). Stored as
// {"_keys":[...], "_values":[...]}.
struct DicSlotsData {
    std::vector<std::pair<int, SlotData>> entries;
    const SlotData* Find(int tier) const;
    void VisitFields(platform::FieldVisitor& v);
};

// A kind's equipment table; every table holds tier 0.
struct CfSlotData {
    DicSlotsData datas;
    // Tier = ceil(level / 5) (single precision); an absent tier falls back to the last key, in
    // stored order, that is not above the level itself. Null for an empty table.
    const SlotData* GetSlotDataByLevel(int level) const;
    void VisitFields(platform::FieldVisitor& v);
};

// One catalogue entry.
struct UnitData {
    UnitTypes::Type unitType = UnitTypes::MINION;
    bool isActive = false;   // offered in the army editor and the upgrade list
    std::string name;        // display name on the upgrade screen
    int price = 0;           // PvP gold price of one unit
    float health = 0;
    float damage = 0;
    float range = 0;
    float speed = 0;
    std::string icon;        // sprite name of the buy button
    std::vector<std::string> standAnim;
    std::optional<CfSlotData> slots;  // may be unset
    void VisitFields(platform::FieldVisitor& v);
};

using DicUnitsData = SerializableDictionaryBase<UnitTypes::Type, UnitData>;

// The avatar set: sprite names, index = a profile's avatar number.
struct AvatarData {
    std::vector<std::string> avatars;
    // Avatar `id`; avatar 0 when the number is outside the set (empty without a set).
    std::string GetIcon(int id) const;
    void VisitFields(platform::FieldVisitor& v);
};

struct CfUnitData {
    DicUnitsData datas;
    void VisitFields(platform::FieldVisitor& v);
};

class UnitDataCache : public Singleton<UnitDataCache> {
public:
    CfUnitData unitData;
    AvatarData avatarData;
    // The league asset (a name and an icon per league), by template path.
    std::string rankData = "Data/RankCollection";

    // The template the game keeps across scenes (written by tools/gen_army_units.py).
    static constexpr const char* kTemplate = "Data/UnitDataCache";

    // The kept catalogue holder, made from its template on first need; null (logged) when the
    // template is missing.
    static UnitDataCache* Ensure();

    void VisitFields(platform::FieldVisitor& v) override;

    // The league icon (a sprite name) of the league asset; empty, logged, for a missing league.
    const std::string& GetRankIcon(RANK_TYPE rankType) const;
    // The avatar sprite of an avatar number; a number outside the set gives avatar 0.
    std::string GetIcon(int index) const { return avatarData.GetIcon(index); }

    // The same pictures where no holder is kept (a menu): the kept holder's when there is one,
    // else its template's (read once).
    static const AvatarData& Avatars();
    static std::string Icon(int index) { return Avatars().GetIcon(index); }
    static std::string RankIcon(RANK_TYPE rankType);
    // Tests: the registration and the template's avatar set read without a holder.
    static void ResetForTests();
    // The catalogue's entries in its stored order (by kind number, as the tool writes them).
    std::vector<const UnitData*> Entries() const;
    // The kind's entry, or null.
    const UnitData* Find(UnitTypes::Type type) const { return Entry(type); }

    bool IsHasUnit(UnitTypes::Type type) const;
    // The level's health rounded to the nearest integer, halves to even. The three stat reads
    // need an entry for the kind (callers test IsHasUnit); without one they give 0.
    int GetHealth(UnitTypes::Type type, int level) const;
    float GetDamage(UnitTypes::Type type, int level) const;
    float GetRange(UnitTypes::Type type, int level) const;
    // The kind's equipment table, or null.
    const CfSlotData* GetSlotData(UnitTypes::Type type) const;
    // The level's set, or null when the kind has no entry or no table.
    const SlotData* GetSlotData(UnitTypes::Type type, int level) const;

private:
    const UnitData* Entry(UnitTypes::Type type) const;
};

void RegisterUnitDataCacheComponents(platform::ComponentRegistry& registry);
