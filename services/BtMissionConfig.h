#pragma once
// The PvP missions' progress: one integer per mission type under "cfBt_" + member name, -1
// once claimed. The server counts the wins and pays the claims: the numbers stored here are the
// server's own count, copied from the "missions" member of its answers (check-in, the player's
// own PvP report, every battle profile, the claim). A server check-in after each login may
// start the missions over.
#include <string>
#include <string_view>

#include "platform/event/Event.h"

namespace platform {
class JsonValue;
}

enum class CfMissionType { LOGIN = 0, KILL = 1, WIN_1ST = 2, WIN_2ST = 3, WIN_3ST = 4, WIN_4ST = 5 };

struct CfMissionTypeNames {
    static const char* Name(CfMissionType type);
};

struct BtMissionConfig {
    static constexpr std::string_view cfSysbol = "cfBt_";
    // The server check-in has answered since the last login started.
    static inline bool IsCheckDone = false;
    // Raised when the check-in has answered or the server's count was stored (the mission
    // button redraws its red dot).
    static inline platform::Event<> onChanged;

    static std::string GetCfMission(CfMissionType type);
    static int GetProcess(CfMissionType type);
    // isReset stores 0; otherwise one more, unless claimed (-1 stays).
    static void SetProcess(CfMissionType type, bool isReset);
    static void SetComplete(CfMissionType type);
    static void CheckLogin();
    // LOGIN and the four win missions start over (KILL untouched), then the login counts.
    static void ResetMission();
    // Stores the server's count: every member of `missions` naming a mission type sets that
    // type's progress (-1: claimed). Other members, and a value that is not an integer, are
    // ignored; types the object does not name keep their value. True when it was an object.
    static bool ApplyServerMissions(const platform::JsonValue& missions);
    // The same for the "missions" member of a server answer's text, when it has one.
    static bool ApplyServerAnswer(std::string_view result);

    static void ResetForTests() {
        IsCheckDone = false;
        onChanged.Clear();
    }
};
