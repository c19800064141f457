#pragma once
// The batch of timed-wave levels held by the backend's title data: "Floor_n" for the shadow
// tower, "Survival_n" for survival (n = progress div 30). The text is one JSON object
// {"Datas": [entry, ...]}; entry i is level 30 n + i, and each entry lists its waves in the
// order of their times.
#include <string>
#include <string_view>
#include <vector>

#include "core/UnitType.h"

// One group of a wave: `total` units of a kind, built at `level`.
struct UnitTitleData {
    UnitTypes::Type type = UnitTypes::MINION;
    int level = 0;
    int total = 0;
    std::string typeStr;
};

// One wave: it arrives once the level's spawn timer passes `time` (seconds of game time).
struct FloorData {
    float PowerMax = 0;
    float power = 0;
    float time = 0;
    std::vector<UnitTitleData> unitDatas;
};

// One level of the ladder.
struct LevelDataST {
    std::string level;  // no parser fills it
    int id = 0;         // no parser fills it
    int gold = 0;       // the friendly army's gold at the start of the battle
    int summon = 0;     // summon allowance of the battle HUD (<= 0: the remote default)
    float power = 0;    // strength rating; stored only
    int startLevel = 0; // survival: every enemy kind's level at the start
    // Survival: the rarity percent texts per offer round ("c,r,e,l"), player's and enemy's.
    std::vector<std::string> friendPercents;
    std::vector<std::string> enemyPercents;
    std::vector<FloorData> floorDatas;
};

struct FloorBatch {
    // Entries beyond this index are never played.
    static constexpr int kEntries = 30;

    // The entries of a batch text in order. "summon" defaults to 5; with `survival` the entries
    // also carry "startLevel" and the percent lists. A text that is not a batch gives no
    // entries (logged); a member of the wrong type reads as its default.
    static std::vector<LevelDataST> Parse(std::string_view text, bool survival);
    // The entry at progress mod 30, or a fresh empty entry when the batch holds none.
    static LevelDataST Pick(const std::vector<LevelDataST>& batch, int progress);
};
