#pragma once
// The names of the scenes every part of the game changes to. Scene names are compared and
// loaded exactly as written here, letter case included.
#include <array>
#include <string>
#include <string_view>

struct SCENE_NAME {
    static inline const std::string Battle = "Battle";
    static inline const std::string Tournament = "Tournament";
    static inline const std::string Armory = "Armory";
    static inline const std::string EndOfDeads = "EndOfDeads";
    static inline const std::string MainMenu = "MainMenu";
    static inline const std::string Game = "Game";
    static inline const std::string PvP = "PvP";
    static inline const std::string ShadowTower = "ShadowTower";
    static inline const std::string PlayMenu = "PlayMenu";
    static inline const std::string PickerWheel = "PickerWheel";
    static inline const std::string Survival = "Survival";
    static inline const std::string SandBox = "SandBox";

    // Every name above, in that order.
    static const std::array<std::string_view, 12>& All();
    // One of the names above, compared exactly.
    static bool IsSceneName(std::string_view name);
    // The scenes a battle runs in: "Game", "PvP", "ShadowTower", "Survival", "SandBox".
    static bool IsBattleScene(std::string_view name);
};
