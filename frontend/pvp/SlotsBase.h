#pragma once
// The equipment previews of the army screens: a skeleton dressed in the equipment tier of a
// unit's level (the catalogue's slot table, UnitDataCache). SlotsBase copies the five
// attachment names of the level's set and dresses the skeleton slots "Arrow1", "helm" (or
// "giant-helm"), "weapon", "bag" and "Quiver1" with them; an empty name leaves the slot as the
// skeleton has it.
#include <map>
#include <string>
#include <string_view>

#include "core/UnitType.h"
#include "platform/handles/Ref.h"
#include "platform/object/Component.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Text.h"

namespace platform {
class ComponentRegistry;
class Transform;
}  // namespace platform

struct SlotData;

class SlotsBase : public platform::Component {
public:
    static constexpr std::string_view SLOT_ARROW = "Arrow1";
    static constexpr std::string_view SLOT_QUIVER = "Quiver1";
    static constexpr std::string_view SLOT_BAG = "bag";
    static constexpr std::string_view SLOT_WEAPON = "weapon";
    static constexpr std::string_view SLOT_HELMET = "helm";
    static constexpr std::string_view SLOT_GIANT_HELMET = "giant-helm";

    std::string slot_helm;
    std::string slot_weapon;
    std::string slot_arrow1;
    std::string slot_bag;
    std::string slot_quiver;
    platform::Ref<platform::Text> txtLevel;  // optional "Lv {0}" label
    bool isGiant = false;                    // the helmet goes to "giant-helm"
    const SlotData* _curSlot = nullptr;      // the set last applied (catalogue-owned), or null

    // The level's set from the catalogue, the optional level label, then LoadSlotData.
    void SetLevel(UnitTypes::Type type, int level);
    virtual void Init() {}
    virtual void LoadSlotData() {}
    // Dresses the five slots in order: arrow, helmet, weapon, bag, quiver.
    void SetSlots(platform::SkeletonAnimation* skeleton);
    void SetSlots(platform::SkeletonGraphic* skeleton);
    // Renderer variant: a rejected attachment is logged ("Can't find skin: ...") and the other
    // slots are still dressed.
    void SetSlot(platform::SkeletonAnimation* skeleton, std::string_view slot, std::string_view attachment);
    // Graphic variant: an attachment the skeleton lacks leaves the slot as it was (logged at
    // debug level).
    void SetSlot(platform::SkeletonGraphic* skeleton, std::string_view slot, std::string_view attachment);
    // Empties helmet, weapon, arrow and quiver (not the bag).
    void ResetUpgradeSlots();

    std::string TypeName() const override { return "SlotsBase"; }
    void VisitState(platform::FieldVisitor& v) override;

protected:
    void Start() override { Init(); }

private:
    template <typename S>
    void DressAll(S* skeleton);
};

// A preview on a world-space skeleton.
class SlotSkeletonAnimation : public SlotsBase {
public:
    platform::Ref<platform::SkeletonAnimation> skeletonAnimation;
    void LoadSlotData() override { SetSlots(skeletonAnimation.get()); }
    std::string TypeName() const override { return "SlotSkeletonAnimation"; }
};

// A preview on a UI skeleton (the army screens' figures).
class SlotSkeletonGraphic : public SlotsBase {
public:
    platform::Ref<platform::SkeletonGraphic> skeletonGraphic;
    void LoadSlotData() override { SetSlots(skeletonGraphic.get()); }
    std::string TypeName() const override { return "SlotSkeletonGraphic"; }
};

// A preview that only keeps the names (no skeleton of its own).
class SlotPreview : public SlotsBase {
public:
    std::string TypeName() const override { return "SlotPreview"; }
};

// Kind -> its preview.
using DicPreviewUnit = std::map<UnitTypes::Type, platform::Ref<SlotsBase>>;

// The figure of one army kind on a canvas: a UI skeleton of the kind with its preview.
SlotSkeletonGraphic* CreateUnitPreview(const char* name, platform::Transform* parent, UnitTypes::Type type,
                                       float pixelsPerUnit);

void RegisterSlotsComponents(platform::ComponentRegistry& registry);
