#pragma once
// A mission of the remote list: the goal record, its type names and its claimed state. The
// counters it reads are device-local integers under the type's member name; the claimed state
// is the integer 1 under "mission_{type}_{amount}". The missions screen and the counter
// operations live with the economy (MissionsGM).
#include <string>
#include <string_view>
#include <vector>

enum class MISSION_TYPE {
    KILL_ENEMY = 0,
    KILL_MINER = 1,
    KILL_MINION = 2,
    KILL_ZEDUVUDURI = 3,
    KILL_ARCHER = 4,
    KILL_VEZUZIDA = 5,
    KILL_VORAKEL = 6,
    KILL_GIANT = 7,
    KILL_ZOMBIE = 8,
    LEVEL_HARD_COMPLETE = 9,
    LEVEL_INSANE_COMPLETE = 10,
    SUMMON_THANOS_GIANT = 11,
    SUMMON_MINER_GOLD_RUSH = 12,
    SUMMON_ZEDUVUDURI_RAGE = 13,
    SUMMON_PELTHAR_RAIN = 14,
    SUMMON_VEZUZIDA_MADNESS = 15,
    SUMMON_SPAWN_OLMIRA = 16,
    SUMMON_STATUE_TURRET = 17,
    SUMMON_GOLDEN_VEZUZIDA = 18,
    SUMMON_THE_ELITE = 19,
    SUMMON_THE_ANCIENT_GIANT = 20,
    SUMMON_BASIC_LOOT_BOX = 21,
    SUMMON_ZOMBIE_TANK_SUMMON = 22,
    SUMMON_ZOMBIE_RIDER = 23,
    LEVEL_NORMAL_COMPLETE = 24,
};

struct MissionTypeNames {
    static const char* Name(MISSION_TYPE type);
    static bool Parse(std::string_view text, MISSION_TYPE& out);
};

// One goal.
struct Mission {
    MISSION_TYPE id = MISSION_TYPE::KILL_ENEMY;
    std::string title;  // a format text with one placeholder "{0}" for the goal
    int amount = 0;     // the goal
    int reward = 0;     // gems

    // "mission_{id}_{amount}": the claimed flag (1) of every mission of that type and goal.
    std::string GetId() const;
    // min(amount, counter).
    int GetProcess() const;
    bool IsReceived() const;
    bool IsCanReceive() const;
    // The raw counter is 0.
    bool IsZezo() const;
    bool IsHack() const;
    void Claim() const;
    void DisClaim() const;

    // The remote list: a JSON array of {"id", "title", "amount", "reward"}. "title" is taken
    // only when present and not empty; "id" must name a MISSION_TYPE member exactly. An element
    // whose "id" names no member, or that has no positive "amount", is skipped with a log line;
    // the others are kept. Text that is not a JSON array gives an empty list and `ok` false.
    static std::vector<Mission> ParseList(std::string_view json, bool* ok = nullptr);
};
