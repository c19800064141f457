/*
 * Exposes a skin's fields to the field visitor, pairs its attachment lists with slot names, and
 * converts between skinnable units and unit types. The conversions undo each other for five units
 * only: GIANT, for instance, becomes MINER and comes back as MINER.
 */
#include "economy/Skin.h"

#include <cctype>

#include "platform/json/Fields.h"

namespace Tarnfold {

// name_ is not visited: it comes from the constructor or SetName, so a visitor cannot change it.
void Skin::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("unit", unit);
    v.Visit("cost", cost);
    v.Visit("title", title);
    v.Visit("description", description);
    v.Visit("weaponAttachments", weaponAttachments);
    v.Visit("bagAttachments", bagAttachments);
    v.Visit("quiverAttachments", quiverAttachments);
    v.Visit("helmetAttachments", helmetAttachments);
    v.Visit("arrowAttachments", arrowAttachments);
    v.Visit("hasLifeSteal", hasLifeSteal);
    v.Visit("hasDamageReflect", hasDamageReflect);
    v.Visit("hasIncreasedBuildSpeed", hasIncreasedBuildSpeed);
    v.Visit("hasStunReduction", hasStunReduction);
    v.Visit("hasSlowWhenDamageEnemy", hasSlowWhenDamageEnemy);
    v.Visit("hasBonusToZombie", hasBonusToZombie);
    v.Visit("isResistantToPoison", isResistantToPoison);
    v.Visit("hasBuildCostDecrease", hasBuildCostDecrease);
    v.Visit("hasExtraHealth", hasExtraHealth);
    v.Visit("hasUserControlledBurn", hasUserControlledBurn);
    v.Visit("hasUserControlledSpeedAndAttackSpeed", hasUserControlledSpeedAndAttackSpeed);
    v.Visit("hasUserControlledFreeze", hasUserControlledFreeze);
    v.Visit("hasUserControlledSplash", hasUserControlledSplash);
    v.Visit("hasUserControlledExtraSpeed", hasUserControlledExtraSpeed);
}

// The lists are copied into the result, so it outlives the skin, at the price of five vector
// copies per call.
std::array<Skin::SlotMapping, 5> Skin::GetAllSlotMappings() const {
    return {{
        {weaponAttachments, "weapon"},
        {bagAttachments, "bag"},
        {helmetAttachments, "helm"},
        {quiverAttachments, "Quiver1"},
        {arrowAttachments, "Arrow1"},
    }};
}

std::string Skin::GetType() const {
    for (std::size_t i = 0; i < name_.size(); ++i) {
        // The unsigned char casts are needed because isupper and tolower are undefined for
        // negative char values, which non-ASCII bytes can have. For "minerGold" the scan stops at
        // i = 5 and gives "gold".
        if (std::isupper(static_cast<unsigned char>(name_[i]))) {
            std::string type = name_.substr(i);
            type[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(type[0])));
            return type;
        }
    }
    return name_;
}

UnitTypes::Type Skin::GetTypeFromSkinnableUnit(SkinableUnit unit) {
    switch (unit) {
        case SkinableUnit::ZEDUVUDURI: return UnitTypes::ZEDUVUDURI;
        case SkinableUnit::ARCHER: return UnitTypes::ARCHER;
        case SkinableUnit::VEZUZIDA: return UnitTypes::VEZUZIDA;
        case SkinableUnit::VORAKEL: return UnitTypes::VORAKEL;
        default: return UnitTypes::MINER;
    }
}

// On false, unit stays as the caller passed it, so test the result before reading it.
bool Skin::GetSkinnableUnit(UnitTypes::Type type, SkinableUnit& unit) {
    switch (type) {
        case UnitTypes::MINER: unit = SkinableUnit::MINER; return true;
        case UnitTypes::ZEDUVUDURI: unit = SkinableUnit::ZEDUVUDURI; return true;
        case UnitTypes::ARCHER: unit = SkinableUnit::ARCHER; return true;
        case UnitTypes::VEZUZIDA: unit = SkinableUnit::VEZUZIDA; return true;
        case UnitTypes::VORAKEL: unit = SkinableUnit::VORAKEL; return true;
        default: return false;
    }
}

const char* Skin::SkinableUnitName(SkinableUnit unit) {
    // Indexed by enum value: a new unit needs its name at the matching position and
    // kSkinableUnitCount raised.
    static constexpr const char* kNames[] = {"MINER", "ZEDUVUDURI", "ARCHER", "VEZUZIDA", "CASTLE_ARCHER", "GIANT", "VORAKEL", "STATUE"};
    int i = static_cast<int>(unit);
    return i >= 0 && i < kSkinableUnitCount ? kNames[i] : "";
}

}  // namespace Tarnfold
