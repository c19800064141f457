#pragma once
// LevelConfig: the best time of every campaign level, per save slot and difficulty, in whole
// seconds, under "cf_save_level_{slot}_{difficulty}_{level}" in the preference store.
//
// The difficulty part of the key is the difficulty number (0 Normal, 1 Hard, 2 Insane). Older
// builds keyed the times by the difficulty's name in the language of the moment, so a language
// switch lost them; a time still stored under such a name (in any language of the text table)
// is moved to its numbered key the first time it is asked for, and the old key is removed.
//
// Main thread only.
#include <string>
#include <string_view>

class LevelConfig {
public:
    LevelConfig() = delete;

    static constexpr std::string_view kKeyPrefix = "cf_save_level_";

    // The best-time key of a slot's level, for the slot's stored difficulty.
    static std::string GetSaveSlotFromIndex(int slot, int level);
    // Offers the time of a won battle of `levelToLoad` ("Level" + number) in the current slot;
    // kept when there is none yet or it is smaller than the stored one. The next save flushes it.
    static void SavePlayTime(std::string_view levelToLoad, int playTime);
    // The stored best time; -1 when there is none.
    static int GetPlayTime(int slot, int level);
    // A deleted slot keeps its best times: both do nothing.
    static void ResetSlot(int slot);
    static void SaveLevel(int slot);

    // The level number in "Level" + number; 0 when the rest is not a number.
    static int LevelNumber(std::string_view levelToLoad);
    // The key the older builds used: the difficulty's name as the text table gives it.
    static std::string NamedKey(int slot, std::string_view difficultyName, int level);

private:
    static std::string Key(int slot, int difficulty, int level);
    // Moves a time still stored under a named key to the numbered key `key`.
    static void MoveNamedTime(int slot, int difficulty, int level, const std::string& key);
};
