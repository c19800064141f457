/*
 * Gathers fixed texts in one place so that callers share one spelling. It has no functions and no
 * changing state, and the constants are usable at compile time.
 */
#pragma once
// The names that screens and buttons log to analytics, and one preference key of the start-up
// scene.
#include <string_view>

// The tracking key at the end is a different entry from CMPWrapper::IDFA_STATUS, whose text is
// "IDFAStatus"; the two must not be swapped.
struct StringConfig {
    // Each screen text equals its member name without the "Scene_" prefix. Changing a text changes
    // the name that gets logged.
    static constexpr std::string_view Scene_Achievements = "Achievements";
    static constexpr std::string_view Scene_Armory = "Armory";
    static constexpr std::string_view Scene_CampaignMenu = "CampaignMenu";
    static constexpr std::string_view Scene_Capture = "Capture";
    static constexpr std::string_view Scene_Debug = "Debug";
    static constexpr std::string_view Scene_Credits = "Credits";
    static constexpr std::string_view Scene_EndlessDeadsIntro = "EndlessDeadsIntro";
    static constexpr std::string_view Scene_EndlessDeadsPlay = "EndlessDeadsPlay";
    static constexpr std::string_view Scene_EndOfDeads = "EndOfDeads";
    static constexpr std::string_view Scene_EndOfGame = "EndOfGame";
    static constexpr std::string_view Scene_Game = "Game";
    static constexpr std::string_view Scene_GameGuide = "GameGuide";
    static constexpr std::string_view Scene_Intro = "Intro";
    static constexpr std::string_view Scene_MainMenu = "MainMenu";
    static constexpr std::string_view Scene_Map = "Map";
    static constexpr std::string_view Scene_PlayMenu = "PlayMenu";
    static constexpr std::string_view Scene_Shop = "Shop";
    static constexpr std::string_view Scene_Tournament = "Tournament";
    static constexpr std::string_view Scene_Missions = "Missions";

    // The button texts follow the same pattern with "Btn_". "ARMORY" here and the screen's
    // "Armory" differ only in case, so a comparison must respect case.
    static constexpr std::string_view Btn_PlayButton = "PlayButton";
    static constexpr std::string_view Btn_ARMORY = "ARMORY";
    static constexpr std::string_view Btn_ClaimMission = "ClaimMission";

    // Preference key of the stored iOS tracking-authorisation status.
    static constexpr std::string_view IDFA_STATUS_IOS = "IDFA_STATUS_IOS";
};
