#pragma once
// SkinData: the skin store. It loads every skin asset (the templates under "Skins/"), remembers
// which skins the player owns and which one each unit kind wears, sells skins for gems, and
// answers the two questions soldiers ask when they are dressed: which skin does my kind wear,
// and which attachment does it put into a slot at my upgrade level. Enemy soldiers always wear
// `none`.
//
// Stored record "skinData": {"currentSkins":{"ARCHER":"<skin>"},
// "purchasedSkins":{"ARCHER":["<skin>"],"ZEDUVUDURI":["<a>","<b>"]}}, kinds by Unit.Type member
// name, members in the order they were first stored. Static, loaded on first use; main thread.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/UnitType.h"
#include "economy/Skin.h"
#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

class SkinData : public platform::Component {
public:
    using Skin = Tarnfold::Skin;
    using SkinList = std::vector<Skin*>;

    static constexpr std::string_view kRecordKey = "skinData";
    static constexpr std::string_view kTemplatePath = "SkinData";
    static constexpr std::string_view kSkinsFolder = "Skins";

    // ---- the "SkinData" template ----
    std::string skeletonData;  // the soldiers' skeleton data
    void VisitFields(platform::FieldVisitor& v) override;

    // ---- the store ----
    // The template's component; set by the first load (defaults without a template).
    static inline std::unique_ptr<SkinData> data;
    // The skin without perks or attachments, named "Default", cost 0.
    static Skin* none();
    static Skin* None() { return none(); }

    static void Load();
    static void Save();

    // The skin list of the kind's skinnable unit (ZEDUVUDURI, ARCHER, VEZUZIDA, VORAKEL, MINER);
    // null for other kinds and for units without skins.
    static SkinList* GetSkins(UnitTypes::Type type);
    static SkinList* GetSkins(Skin::SkinableUnit unit);
    // The first skin of the list with that name, else none.
    static Skin* GetSkinFromName(const SkinList* skins, std::string_view name);

    // A free skin, a name in the kind's owned list, and a name that matches no skin of the
    // kind (it resolves to none, which is free) are all owned.
    static bool IsPurchased(UnitTypes::Type unitType, std::string_view skinName);
    static bool IsPurchased(const Skin* skin);
    // True at once when owned. Otherwise, unless free, needs the skin's cost in gems (false
    // without any change otherwise); the name becomes owned and both records are saved.
    static bool Purchase(UnitTypes::Type unitType, std::string_view skinName, bool isFree);
    static bool Purchase(const Skin* skin, bool isFree);
    // False when not owned; else the kind wears it (saved).
    static bool SetSkin(UnitTypes::Type unitType, std::string_view skinName, bool isUserAction);

    // The worn skin; with none recorded the first free skin of the kind is recorded and worn.
    static Skin* GetCurrentSkin(UnitTypes::Type unitType);
    // The attachment of the slot at entry min(level, count - 1); "" for an empty list; none when
    // the unit has no skins or no mapping has that slot name.
    static std::optional<std::string> GetAttachment(Skin::SkinableUnit unit, std::string_view skinName,
                                                    std::string_view slot, int level);

    // Worn skin and owned skins by kind, in record order.
    static inline std::vector<std::pair<UnitTypes::Type, std::string>> currentSkinForEachUnit;
    static inline std::vector<std::pair<UnitTypes::Type, std::vector<std::string>>> purchasedSkins;

    static void ResetForTests();

private:
    static inline std::unique_ptr<Skin> none_;
    static inline std::vector<std::unique_ptr<Skin>> loaded_;
    static inline std::map<Skin::SkinableUnit, SkinList> skinsForUnit;
};

void RegisterSkinComponents(platform::ComponentRegistry& registry);
