#pragma once
// The shadow tower's and survival's progress as the client keeps it. The backend holds the
// counters; the upgrade-config record and every battle-profile answer set the local copies.
// The contents of the levels are title data, a batch of 30 per key (services/FloorBatch.h),
// cached here by entry index so a visit with an unchanged counter sends no request.
#include <string>
#include <vector>

#include "services/FloorBatch.h"

struct ShadowTowerConfig {
    // Floors passed so far: also the 0-based floor to play next (shown as floor + 1).
    static inline int floor = 0;
    // Floor entries per title-data key.
    static constexpr int levelPerFloor = 30;
    // The raw batch of the last fetch; the battle level parses it again.
    static inline std::string floorDatas;
    // The entry index (floor mod 30) floorDatas was fetched for; -1 = none.
    static inline int tempFloor = -1;
    // The verdict of the last fetch: true = locked (no entry for the current floor).
    static inline bool isComplete = false;

    // A won shadow-tower battle: the local counter first, then the server ("CompleteFloor"),
    // whose answer sets the counter again.
    static void PassFloor();
    static int GetIndexFloor(int value) { return value / levelPerFloor; }
    static int GetCurFloor(int value) { return value % levelPerFloor; }
    static std::string GetShowFloor() { return std::to_string(floor + 1); }
    // The entry of the current floor in floorDatas, or a fresh empty entry.
    static LevelDataST GetLevelDataST();

    static void ResetForTests();
};

// The survival mode's progress, kept the same way. Note: its isComplete means playable.
struct SurvivalConFig {
    // Survival levels won so far: also the 0-based level to play next (shown as survival + 1).
    static inline int survival = 0;
    static constexpr int levelPerSurvival = 30;
    static inline std::string survivalDatas;
    static inline int tempSurvival = -1;
    // The verdict of the last fetch: true = playable (the batch has an entry for the level).
    static inline bool isComplete = false;

    // A won survival battle: the local counter first, then the server ("CompleteSurvival").
    static void PassSurvival();
    static int GetIndexSurvival(int value) { return value / levelPerSurvival; }
    static int GetCurSurvival(int value) { return value % levelPerSurvival; }
    static int GetCurSurvival() { return survival; }
    static std::string GetShowSurvival() { return std::to_string(survival + 1); }
    // The entry of the current level in survivalDatas (with "startLevel" and the percent
    // lists), or a fresh empty entry. `batch`, when given, receives every entry of the batch:
    // the survival battle applies the percent lists of all of them in order.
    static LevelDataST GetLevelDataST(std::vector<LevelDataST>* batch = nullptr);

    static void ResetForTests();
};
