#pragma once
// Settings shared by the battle and the online screens, and two small scene components.
#include <string>

#include "platform/object/Component.h"

namespace platform {
class ComponentRegistry;
}

class CfData {
public:
    // Save slot of the second endless mode (the classic save record's slot 15).
    static inline int slotEndllessSparta = 15;
    // Leaderboard rows read; a player outside them is shown at maxRank + 1.
    static inline int maxRank = 49;
    // The same for the world-boss board.
    static inline int maxRankWorldBoss = 10;
    // The current scene's name, written on entry by the battle controller (SCENE_NAME::Game)
    // and the main menu (SCENE_NAME::MainMenu); read to tell whether the main menu is showing.
    static inline std::string CurrentScene;
    // A scene to return to.
    static inline std::string BackScene;

    // Back to the values at start-up.
    static void ResetForTests();
};

// A configuration marker with no members.
class ConfigString {};

// Keeps its object across scene loads from the moment it is created (its object must be a
// root; a child is warned about and stays with its scene).
class DontDestroy : public platform::Component {
protected:
    void Awake() override;
};

// Kept so the scenes that hold it load; it has no behaviour on this platform.
class ATIOsPolicy : public platform::Component {};

// Registers DontDestroy and ATIOsPolicy under their names.
void RegisterCfDataComponents(platform::ComponentRegistry& registry);
