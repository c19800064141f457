#pragma once
// AnalyticsController: the analytics facade of screens, buttons, levels and the start-up and
// login events. Events wait (without limit) until the remote services are ready and go out,
// in order, with the next event logged after that; once the services have failed, events are
// dropped.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/AnalyticsQueue.h"

// The queue, LogEvent and LoginError come from AnalyticsQueue.
struct AnalyticsController : AnalyticsQueue {
    static inline bool analyticsInitialized = false;

    // Shows the banner (which does nothing) on the menu screens and hides it on every other
    // screen, then "SCENE_" + scene.
    static void LogScene(std::string_view scene);
    static void LogButtonClick(std::string_view button);   // "BUTTON_" + button
    static void LogLoadLevel(std::string_view level);      // "PLAY_" + level
    static void LogGameType(std::string_view text);        // "GAME_" + text
    static void LogWinLevel(std::string_view level);       // "WIN_" + level
    static void LogLoseLevel(std::string_view level);      // "LOSE_" + level
    static void LogFinishLevel(std::string_view level);    // "Finish_" + level
    static void LogClaimAds(std::string_view tier);        // "CLAIM_ADS_" + tier
    static void FN_START();                                // "FN_START"
    static void ShowLoginV2();                             // "SHOW_LOGIN_V2"

    // Adds 1 to the stored int under `key`, saves and returns the new value.
    static int SetAnalystic(std::string_view key);
    static int GetAnalystic(std::string_view key);

    static void ResetForTests();
};
