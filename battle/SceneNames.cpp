/*
 * Answers exact, case-sensitive questions about scene names from one shared table and a short list
 * of battle scenes.
 */
#include "battle/SceneNames.h"

#include <algorithm>

const std::array<std::string_view, 12>& SCENE_NAME::All() {
    // Built on the first call; the views point into the header's strings and copy no text.
    static const std::array<std::string_view, 12> names = {
        Battle, Tournament, Armory, EndOfDeads, MainMenu, Game,
        PvP, ShadowTower, PlayMenu, PickerWheel, Survival, SandBox,
    };
    return names;
}

bool SCENE_NAME::IsSceneName(std::string_view name) {
    const auto& names = All();
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool SCENE_NAME::IsBattleScene(std::string_view name) {
    return name == Game || name == PvP || name == ShadowTower || name == Survival || name == SandBox;
}
