/*
 * Turns a unit kind and level into a dressed skeleton, and builds the UI figures that wear the
 * result. SetLevel looks the set up in UnitDataCache, copies its names into the component and
 * calls the virtual LoadSlotData, where the two skeleton subclasses pass their own skeleton to
 * SetSlots. DressAll works from the copied names and not from _curSlot, so the names must be
 * filled in before it runs. A figure from CreateUnitPreview plays its stand animation but wears no
 * set until SetLevel is called on it.
 */
#include "frontend/pvp/SlotsBase.h"

#include "frontend/menus/MenuKit.h"
#include "modes/online/UnitDataCache.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr const char* kLog = "army";

// The skeleton and stand animation of each army kind's figure.
struct Figure {
    UnitTypes::Type type;
    const char* skeleton;
    const char* stand;
};
// A kind without a row here gets no figure: CreateUnitPreview returns null for it.
constexpr Figure kFigures[] = {
    {UnitTypes::MINION, "Minion", "Minion-Stand"},       {UnitTypes::ZEDUVUDURI, "Zeduvuduri", "Zeduvuduri-Stand"},
    {UnitTypes::ARCHER, "Archer", "Archer-Stand"},       {UnitTypes::VEZUZIDA, "Vezuzida", "Vezuzida-Stand"},
    {UnitTypes::VORAKEL, "Vorakel", "Vorakel-Stand"},    {UnitTypes::GIANT, "Giant", "Giant-Stand"},
    {UnitTypes::ZEUS, "Zeus", "Zeus-Stand"},
};

}  // namespace

void SlotsBase::SetLevel(UnitTypes::Type type, int level) {
    const UnitDataCache* cache = UnitDataCache::instance();
    _curSlot = cache ? cache->GetSlotData(type, level) : nullptr;
    // Without a cache or a set for this level the five names keep their old values, and
    // LoadSlotData below dresses the skeleton with those again.
    if (_curSlot) {
        slot_helm = _curSlot->slot_helm;
        slot_weapon = _curSlot->slot_weapon;
        slot_arrow1 = _curSlot->slot_arrow1;
        slot_bag = _curSlot->slot_bag;
        slot_quiver = _curSlot->slot_quiver;
    }
    if (platform::Text* t = txtLevel.get()) t->text = "Lv " + std::to_string(level);
    LoadSlotData();
}

// One body serves both skeleton types: the type of the pointer picks the matching SetSlot
// overload, and with it the log level for a rejected name.
template <typename S>
void SlotsBase::DressAll(S* skeleton) {
    SetSlot(skeleton, SLOT_ARROW, slot_arrow1);
    SetSlot(skeleton, isGiant ? SLOT_GIANT_HELMET : SLOT_HELMET, slot_helm);
    SetSlot(skeleton, SLOT_WEAPON, slot_weapon);
    SetSlot(skeleton, SLOT_BAG, slot_bag);
    SetSlot(skeleton, SLOT_QUIVER, slot_quiver);
}

void SlotsBase::SetSlots(platform::SkeletonAnimation* skeleton) { DressAll(skeleton); }
void SlotsBase::SetSlots(platform::SkeletonGraphic* skeleton) { DressAll(skeleton); }

void SlotsBase::SetSlot(platform::SkeletonAnimation* skeleton, std::string_view slot, std::string_view attachment) {
    // Nothing is remembered for a skeleton that does not exist yet, so the dressing has to be
    // repeated once it does.
    if (attachment.empty() || !skeleton || !skeleton->skeleton()) return;
    std::string error;
    if (!skeleton->skeleton()->SetAttachment(slot, attachment, &error)) platform::Log::Warning(kLog, "Can't find skin: %s", error.c_str());
}

void SlotsBase::SetSlot(platform::SkeletonGraphic* skeleton, std::string_view slot, std::string_view attachment) {
    if (attachment.empty() || !skeleton || !skeleton->skeleton()) return;
    std::string error;
    if (!skeleton->skeleton()->SetAttachment(slot, attachment, &error)) platform::Log::Debug(kLog, "preview: %s", error.c_str());
}

// Only the stored names change. The skeleton keeps what it wears, because SetSlot skips empty
// names.
void SlotsBase::ResetUpgradeSlots() {
    slot_helm.clear();
    slot_weapon.clear();
    slot_arrow1.clear();
    slot_quiver.clear();
}

// _curSlot is left out, so the visited state is the names themselves and not the catalogue set
// they came from.
void SlotsBase::VisitState(platform::FieldVisitor& v) {
    v.Visit("slot_helm", slot_helm);
    v.Visit("slot_weapon", slot_weapon);
    v.Visit("slot_arrow1", slot_arrow1);
    v.Visit("slot_bag", slot_bag);
    v.Visit("slot_quiver", slot_quiver);
    v.Visit("isGiant", isGiant);
}

SlotSkeletonGraphic* CreateUnitPreview(const char* name, platform::Transform* parent, UnitTypes::Type type,
                                       float pixelsPerUnit) {
    const Figure* figure = nullptr;
    for (const Figure& f : kFigures)
        if (f.type == type) figure = &f;
    // This test comes before the group is created, so an unknown kind leaves no empty object under
    // the parent.
    if (!figure) return nullptr;
    // The figure stands on its parent's bottom edge.
    platform::GameObject* go = menukit::Group(name, parent, {0, 0}, {120, 160});
    if (auto* rect = go->GetComponent<platform::RectTransform>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0};
        rect->pivot = {0.5f, 0};
        rect->anchoredPosition = {0, 0};
    }
    auto* graphic = go->AddComponent<platform::SkeletonGraphic>();
    graphic->raycastTarget = false;
    graphic->pixelsPerUnit = pixelsPerUnit;
    graphic->skeletonDataName = figure->skeleton;
    graphic->animationName = figure->stand;
    graphic->loop = true;
    graphic->unscaledTime = true;
    // Initialize comes after the skeleton and animation names are set, since it builds the figure
    // from them.
    graphic->Initialize(true);
    auto* preview = go->AddComponent<SlotSkeletonGraphic>();
    preview->skeletonGraphic = platform::Ref<platform::SkeletonGraphic>(graphic);
    return preview;
}

void RegisterSlotsComponents(platform::ComponentRegistry& registry) {
    registry.Register<SlotSkeletonAnimation>("SlotSkeletonAnimation");
    registry.Register<SlotSkeletonGraphic>("SlotSkeletonGraphic");
    registry.Register<SlotPreview>("SlotPreview");
}
