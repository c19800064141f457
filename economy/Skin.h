#pragma once
// Tarnfold::Skin: one unit skin, an editor-made asset (a template under "Skins/" whose root
// carries this component; the template's name is the skin's name and its key in the records).
// It dresses one skinnable unit: attachment names per slot and upgrade level, a gem price
// (0: free, owned by everyone, the default look) and perk flags that the battle reads.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/UnitType.h"
#include "platform/object/Component.h"

namespace platform {
class FieldVisitor;
}

namespace Tarnfold {

class Skin : public platform::Component {
public:
    enum class SkinableUnit { MINER = 0, ZEDUVUDURI = 1, ARCHER = 2, VEZUZIDA = 3, CASTLE_ARCHER = 4, GIANT = 5, VORAKEL = 6, STATUE = 7 };
    static constexpr int kSkinableUnitCount = 8;

    struct SlotMapping {
        std::vector<std::string> attachments;
        std::string slotName;
    };

    SkinableUnit unit = SkinableUnit::MINER;
    int cost = 0;  // gems; 0 marks a free skin
    std::string title;
    std::string description;  // lines separated by a newline
    // Entry i is used at upgrade level i, the last entry for all higher levels.
    std::vector<std::string> weaponAttachments;
    std::vector<std::string> bagAttachments;
    std::vector<std::string> quiverAttachments;
    std::vector<std::string> helmetAttachments;
    std::vector<std::string> arrowAttachments;
    // Perks, read by the battle for the player's army.
    bool hasLifeSteal = false;
    bool hasDamageReflect = false;
    bool hasIncreasedBuildSpeed = false;
    bool hasStunReduction = false;
    bool hasSlowWhenDamageEnemy = false;
    bool hasBonusToZombie = false;
    bool isResistantToPoison = false;
    bool hasBuildCostDecrease = false;
    bool hasExtraHealth = false;  // read by nothing
    bool hasUserControlledBurn = false;
    bool hasUserControlledSpeedAndAttackSpeed = false;
    bool hasUserControlledFreeze = false;
    bool hasUserControlledSplash = false;
    bool hasUserControlledExtraSpeed = false;

    Skin() = default;
    explicit Skin(std::string name) : name_(std::move(name)) {}

    void VisitFields(platform::FieldVisitor& v) override;

    // The skin's name: its asset's name (a loaded skin is not placed in any scene).
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // A perk is one of the flags above, named by its member (&Skin::hasLifeSteal), so a misspelt
    // perk does not build.
    using Perk = bool Skin::*;
    bool HasPerk(Perk perk) const { return this->*perk; }

    // weapon "weapon", bag "bag", helmet "helm", quiver "Quiver1", arrow "Arrow1", in that order.
    std::array<SlotMapping, 5> GetAllSlotMappings() const;
    // The name from its first upper-case letter on, that letter lowered; the whole name when
    // it has none ("AbcDef" -> "abcDef", "abcDef" -> "def", "abcdef" -> "abcdef").
    std::string GetType() const;
    static std::string GetType(const Skin& skin) { return skin.GetType(); }

    // MINER, ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL map to the kinds of the same name; CASTLE_ARCHER,
    // GIANT and STATUE to MINER.
    static UnitTypes::Type GetTypeFromSkinnableUnit(SkinableUnit unit);
    // The five skinnable kinds; false for every other kind.
    static bool GetSkinnableUnit(UnitTypes::Type type, SkinableUnit& unit);
    static const char* SkinableUnitName(SkinableUnit unit);

private:
    std::string name_;
};

}  // namespace Tarnfold
