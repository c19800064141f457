/*
 * Walks a static queue of unlocked kinds through one panel, using the panel's own activation as
 * the trigger. OnEnable hides every kind's objects, shows those of the front kind and drops it
 * from the queue; Close switches the panel off and on to run OnEnable again, or quits the battle
 * once the queue is empty. Because the queue is static, kinds can be added before a panel exists.
 */
#include "battle/UnitUnlocked.h"

#include "battle/Game.h"
#include "battle/Hud.h"
#include "platform/json/Fields.h"
#include "platform/log/Log.h"
#include "platform/object/GameObject.h"
#include "platform/resources/Registry.h"

namespace {

constexpr const char* kLog = "frontend";

void SetShown(UnitUnlocked::Stuff& stuff, bool shown) {
    for (auto& link : stuff)
        if (platform::GameObject* go = link.get()) go->SetActive(shown);
}

platform::GameObject* Panel() {
    Hud* hud = Hud::instance();
    return hud ? hud->unitUnlockedMenu.get() : nullptr;
}

}  // namespace

const char* UnitUnlocked::Name(UnitType unit) {
    switch (unit) {
        case UnitType::ARCHER: return "ARCHER";
        case UnitType::CASTLE_ARCHER: return "CASTLE_ARCHER";
        case UnitType::ZEDUVUDURI: return "ZEDUVUDURI";
        case UnitType::VEZUZIDA: return "VEZUZIDA";
        case UnitType::VORAKEL: return "VORAKEL";
        case UnitType::GIANT: return "GIANT";
    }
    // Reached only by a value outside the enumerators, such as one cast from an int.
    return "?";
}

void UnitUnlocked::AddUnitToUnlock(UnitType unit) {
    unitsToUnlock.push_back(unit);
    platform::Log::Info(kLog, "Unlock unit: %s", Name(unit));
}

UnitUnlocked::Stuff& UnitUnlocked::StuffOf(UnitType unit) {
    switch (unit) {
        case UnitType::ARCHER: return unlockedArcherStuff;
        case UnitType::CASTLE_ARCHER: return unlockedCastleArcherStuff;
        case UnitType::ZEDUVUDURI: return unlockedZeduvuduriStuff;
        case UnitType::VEZUZIDA: return unlockedVezuzidaStuff;
        case UnitType::VORAKEL: return unlockedVorakelStuff;
        case UnitType::GIANT: return unlockedGiantStuff;
    }
    return unlockedArcherStuff;
}

void UnitUnlocked::OnEnable() {
    if (unitsToUnlock.empty()) {
        if (platform::GameObject* panel = Panel()) panel->SetActive(false);
        platform::Log::Info(kLog, "Nothing to unlock so disable");
        return;
    }
    // The set shown last time may still be active, so all are hidden before the front one is
    // shown.
    for (UnitType t : {UnitType::ARCHER, UnitType::CASTLE_ARCHER, UnitType::ZEDUVUDURI, UnitType::VEZUZIDA,
                       UnitType::VORAKEL, UnitType::GIANT})
        SetShown(StuffOf(t), false);
    SetShown(StuffOf(unitsToUnlock.front()), true);
    // Removed on showing, not on closing, so an empty queue in Close means the kind on view was
    // the last. With GIANT and VORAKEL queued, the first showing leaves VORAKEL, the second leaves
    // nothing, and the next Close quits.
    unitsToUnlock.erase(unitsToUnlock.begin());
}

void UnitUnlocked::Close() {
    platform::Log::Info(kLog, "Check for more to unlock");
    if (unitsToUnlock.empty()) {
        if (Game* game = Game::instance()) game->Quit();
        return;
    }
    if (platform::GameObject* panel = Panel()) {
        // Activating an already active panel would not run OnEnable, so it has to go off first.
        panel->SetActive(false);
        panel->SetActive(true);
    }
}

void UnitUnlocked::VisitFields(platform::FieldVisitor& v) {
    Component::VisitFields(v);
    v.Visit("unlockedArcherStuff", unlockedArcherStuff);
    v.Visit("unlockedVezuzidaStuff", unlockedVezuzidaStuff);
    v.Visit("unlockedVorakelStuff", unlockedVorakelStuff);
    v.Visit("unlockedGiantStuff", unlockedGiantStuff);
    v.Visit("unlockedZeduvuduriStuff", unlockedZeduvuduriStuff);
    v.Visit("unlockedCastleArcherStuff", unlockedCastleArcherStuff);
}

void RegisterUnitUnlockedComponents(platform::ComponentRegistry& registry) {
    registry.Register<UnitUnlocked>("UnitUnlocked");
}
