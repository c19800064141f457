#pragma once
// UserEntry: one player's record: the player's own profile and every leaderboard row.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/EloSupport.h"

struct UserEntry {
    std::optional<std::string> auId;  // backend player id; unset until known
    int rank = 0;                     // place shown on a board
    std::string name;                 // display name
    std::string DeviceId;
    int gem = 0;
    int killEnemy = 0;
    int dayEndless = 0;
    int campNormal = 0;
    int campHard = 0;
    int campInsane = 0;
    int idIcon = 0;  // avatar index
    int floor = 0;
    int survival = 0;
    std::map<std::string, int> scores;
    std::map<std::string, std::int64_t> ranks;
    std::string gameData;
    std::string createdDate;
    std::string lastDate;
    std::string lang;
    std::string version;
    std::string profileKey;
    bool isMine = false;
    int victory = 0;
    int defeat = 0;
    int elo = 0;
    int gold = 0;  // server-held PvP gold as last reported
    int bonusGoldVictory = 0;
    int bonusGoldDefeat = 0;
    int bonusVictory = 0;  // not written on the record (CoreUser keeps the last values)
    int subDefeat = 0;
    int score = 0;  // time score of the world-boss boards
    std::string segmentId;
    RANK_TYPE rannkType = RANK_TYPE::NEWBIE;
};
