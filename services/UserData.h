#pragma once
// UserData: the local totals of the classic modes, integers in the preference store (no state
// in memory: every read goes to the store). The setters do not flush.
//
//   TotalEnemyKill   "Total_Kill_Enemy"   enemies killed by the player's army
//   CampLevel*       "Camp_Level_Normal" / "_Hard" / "_Insane"   highest campaign level reached
//                    at that difficulty (default 1; the setters only raise it)
//   DayEndless       "Day_Endless"        highest endless night reached (default 1; only raised)
#include <string>
#include <string_view>

struct UserData {
    static constexpr std::string_view kTotalKillEnemy = "Total_Kill_Enemy";
    static constexpr std::string_view kCampLevelNormal = "Camp_Level_Normal";
    static constexpr std::string_view kCampLevelHard = "Camp_Level_Hard";
    static constexpr std::string_view kCampLevelInsane = "Camp_Level_Insane";
    static constexpr std::string_view kDayEndless = "Day_Endless";

    static int TotalEnemyKill();
    // Stores the value passed.
    static void SetTotalEnemyKill(int value);

    static int CampLevelNormal();
    static int CampLevelHard();
    static int CampLevelInsane();
    // Each stores the value only when it is above the stored one.
    static void SetCampLevelNormal(int value);
    static void SetCampLevelHard(int value);
    static void SetCampLevelInsane(int value);

    static int DayEndless();
    static void SetDayEndless(int value);

    // Upload shadows: the values last handed to the statistics upload.
    static constexpr std::string_view kSaveKillEnemy = "Save_Kill_Enemy";
    static constexpr std::string_view kSaveGem = "Save_Gem";
    // "Save_" + the total's key.
    static std::string GetStrSaveCamp(std::string_view key);

    // Uploads the totals when one changed (more than 200 new kills, any change of `gems` (the
    // wallet's, read by the caller), the endless night or a campaign level), then writes every
    // shadow, sent or not.
    static void PushData(int gems);

private:
    static void Raise(std::string_view key, int value);
};
