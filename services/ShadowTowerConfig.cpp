/*
 * Advances the shadow-tower and survival counters after a win and picks the current level from the
 * cached batch text. Without a backend instance a win changes the local counter only. Each lookup
 * parses the raw text again.
 */
#include "services/ShadowTowerConfig.h"

#include "platform/log/Log.h"
#include "services/BackendGM.h"

void ShadowTowerConfig::PassFloor() {
    floor += 1;
    if (BackendGM* backend = BackendGM::instance()) backend->PassFloor();
}

LevelDataST ShadowTowerConfig::GetLevelDataST() { return FloorBatch::Pick(FloorBatch::Parse(floorDatas, false), floor); }

void ShadowTowerConfig::ResetForTests() {
    floor = 0;
    floorDatas.clear();
    tempFloor = -1;
    isComplete = false;
}

void SurvivalConFig::PassSurvival() {
    survival += 1;
    if (BackendGM* backend = BackendGM::instance()) backend->PassSurvival();
}

LevelDataST SurvivalConFig::GetLevelDataST(std::vector<LevelDataST>* batch) {
    std::vector<LevelDataST> all = FloorBatch::Parse(survivalDatas, true);
    // Used for the log line only: survival 31 gives index 1, while Pick receives the full 31.
    const int index = survival % levelPerSurvival;
    platform::Log::Error("survival", "indexFloor: %d, check: %s", index,
                         index < static_cast<int>(all.size()) ? "True" : "False");
    LevelDataST entry = FloorBatch::Pick(all, survival);
    // Moves the entries out of all, so the pick has to come first.
    if (batch) *batch = std::move(all);
    return entry;
}

void SurvivalConFig::ResetForTests() {
    survival = 0;
    survivalDatas.clear();
    tempSurvival = -1;
    isComplete = false;
}
