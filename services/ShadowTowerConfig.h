#pragma once
// The shadow tower's progress as the client keeps it. The backend holds the floor counter;
// the upgrade-config record and every battle-profile answer set the local copy.
struct ShadowTowerConfig {
    // Floors passed so far: also the 0-based floor to play next (shown as floor + 1).
    static inline int floor = 0;
    // Floor entries per title-data key.
    static constexpr int levelPerFloor = 30;

    // A won shadow-tower battle: the local counter first, then the server ("CompleteFloor"),
    // whose answer sets the counter again.
    static void PassFloor();

    static void ResetForTests() { floor = 0; }
};

// The survival mode's progress, kept the same way.
struct SurvivalConFig {
    // Survival levels won so far: also the 0-based level to play next (shown as survival + 1).
    static inline int survival = 0;
    static constexpr int levelPerSurvival = 30;

    // A won survival battle: the local counter first, then the server ("CompleteSurvival").
    static void PassSurvival();

    static void ResetForTests() { survival = 0; }
};
