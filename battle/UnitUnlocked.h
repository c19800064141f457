#pragma once
// UnitUnlocked: the unit-unlocked panel of the battle HUD and the queue of kinds a won campaign
// level unlocks. Each time the panel is shown it presents the first queued kind (its set of
// objects) and takes it off the queue; Close shows the next one or leaves the battle. The queue
// lives for the whole run.
#include <string>
#include <string_view>
#include <vector>

#include "platform/object/Component.h"
#include "platform/resources/ObjectLink.h"

namespace platform {
class ComponentRegistry;
class FieldVisitor;
}  // namespace platform

class UnitUnlocked : public platform::Component {
public:
    enum class UnitType : int { ARCHER = 0, CASTLE_ARCHER = 1, ZEDUVUDURI = 2, VEZUZIDA = 3, VORAKEL = 4, GIANT = 5 };
    using Stuff = std::vector<platform::ObjectLink<platform::GameObject>>;

    // The objects shown for each kind.
    Stuff unlockedArcherStuff;
    Stuff unlockedVezuzidaStuff;
    Stuff unlockedVorakelStuff;
    Stuff unlockedGiantStuff;
    Stuff unlockedZeduvuduriStuff;
    Stuff unlockedCastleArcherStuff;

    static inline std::vector<UnitType> unitsToUnlock;

    static const char* Name(UnitType unit);
    // Appends the kind to the queue and logs "Unlock unit: " + its name.
    static void AddUnitToUnlock(UnitType unit);
    // The panel's button: the next queued kind, or out of the battle when none is left.
    void Close();

    Stuff& StuffOf(UnitType unit);

    std::string TypeName() const override { return "UnitUnlocked"; }
    void VisitFields(platform::FieldVisitor& v) override;

    static void ResetForTests() { unitsToUnlock.clear(); }

protected:
    void OnEnable() override;
};

void RegisterUnitUnlockedComponents(platform::ComponentRegistry& registry);
