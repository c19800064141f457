#pragma once
// The PvP missions' progress: one integer per mission type under "cfBt_" + member name, -1
// once claimed. Wins are counted by the PvP result report; a server check-in after each login
// may start the missions over.
#include <string>
#include <string_view>

enum class CfMissionType { LOGIN = 0, KILL = 1, WIN_1ST = 2, WIN_2ST = 3, WIN_3ST = 4, WIN_4ST = 5 };

struct CfMissionTypeNames {
    static const char* Name(CfMissionType type);
};

struct BtMissionConfig {
    static constexpr std::string_view cfSysbol = "cfBt_";
    // The server check-in has answered since the last login started.
    static inline bool IsCheckDone = false;

    static std::string GetCfMission(CfMissionType type);
    static int GetProcess(CfMissionType type);
    // isReset stores 0; otherwise one more, unless claimed (-1 stays).
    static void SetProcess(CfMissionType type, bool isReset);
    static void SetComplete(CfMissionType type);
    static void CheckLogin();
    // A reported PvP win: every win mission not yet claimed counts it.
    static void CheckWin();
    // LOGIN and the four win missions start over (KILL untouched), then the login counts.
    static void ResetMission();

    static void ResetForTests() { IsCheckDone = false; }
};
