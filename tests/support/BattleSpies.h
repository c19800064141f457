#pragma once
// Small observers of the battle for tests: the sounds the battle asks for and the player's
// steered unit, both through the game's own classes.
#include <string>

#include "core/SoundManager.h"
#include "battle/Unit.h"
#include "battle/UserInterface.h"
#include "platform/object/GameObject.h"

namespace testing_support {

// The name callers give the group ("UI", "DEFAULT", "DUCK1", ...).
inline std::string MixerName(SoundManager::MIXER_GROUP group) {
    switch (group) {
        case SoundManager::MIXER_GROUP::UI: return "UI";
        case SoundManager::MIXER_GROUP::DEFAULT: return "DEFAULT";
        case SoundManager::MIXER_GROUP::DUCK1: return "DUCK1";
        case SoundManager::MIXER_GROUP::DUCK2: return "DUCK2";
        case SoundManager::MIXER_GROUP::DUCK3: return "DUCK3";
    }
    return "?";
}

// The battle input of the scene, made when there is none.
inline UserInterface* BattleInput() {
    if (UserInterface* ui = UserInterface::instance()) return ui;
    return platform::GameObject::Create("UserInterface")->AddComponent<UserInterface>();
}

// The player steers `unit` (null: nobody).
inline void Steer(Unit* unit) { BattleInput()->unitSelected = platform::Ref<Unit>(unit); }

}  // namespace testing_support
