#pragma once
// CfBattleData: the record keys, local preferences and run state shared by the online modes:
// who the opponent is, which armies to spawn, which opponents were beaten in this run.
#include <string>
#include <string_view>

struct CfBattleData {
    // Profile members, statistic names and result states.
    static constexpr std::string_view Defeat = "Defeat";
    static constexpr std::string_view Victory = "Victory";
    static constexpr std::string_view Elo = "Elo";
    static constexpr std::string_view SegmentId = "segmentId";
    static constexpr std::string_view Rank = "rank";
    static constexpr std::string_view strGold = "Gold";
    static constexpr std::string_view BonusGoldVictory = "bonusGoldVictory";
    static constexpr std::string_view BonusGoldDefeat = "bonusGoldDefeat";
    static constexpr std::string_view bonusVictory = "bonusVictory";
    static constexpr std::string_view subDefeat = "subDefeat";
    static constexpr std::string_view elo_NEWBIE = "elo_NEWBIE";
    static constexpr std::string_view elo_KNIGHT = "elo_KNIGHT";
    static constexpr std::string_view elo_UNDEAD = "elo_UNDEAD";
    static constexpr std::string_view elo_ELDER = "elo_ELDER";
    static constexpr std::string_view elo_MASTER = "elo_MASTER";
    static constexpr std::string_view elo_KING = "elo_KING";
    // Upgrade-config record members.
    static constexpr std::string_view GoldStart = "GoldStart";
    static constexpr std::string_view GoldCheck = "GoldCheck";
    static constexpr std::string_view Teams = "Teams";
    static constexpr std::string_view Player_Gem = "Player_Gem";
    static constexpr std::string_view floor = "floor";
    static constexpr std::string_view survival = "survival";
    // Local preference keys.
    static constexpr std::string_view cf_SaveTeam = "cf_SaveTeam";
    static constexpr std::string_view cf_IsSaveTeam = "cf_IsSaveTeam";
    static constexpr std::string_view cf_Gem = "cf_Gem";
    static constexpr std::string_view cf_IsShowHelp = "cf_IsShowHelp";
    static constexpr std::string_view cf_CountPlayBattle = "cf_CountPlayBattle";

    // ---- run state (not stored) ----
    static inline int indexBattleBoss = 0;   // world-boss slot being fought
    static inline int indexMineRank = -1;    // the player's own world-boss slot, -1 for none
    static inline bool battleWorldBoss = false;  // the next PvP-scene battle is a world-boss fight
    static inline std::string playerId;      // the player's own backend id
    static inline std::string friendTeams;   // the player's own saved army for a world-boss fight
    static inline std::string enemyId;       // backend id of the opponent being fought
    static inline std::string enemyTeams;    // the opponent's saved army
    // Ids of the opponents beaten in this run, each between two kBattleIdSeparator (",E1,23,"),
    // so "12" does not read as beaten. Text before the first separator is of the old form (ids
    // joined with nothing between them) and is still read, by searching it.
    static inline std::string battleIds;
    static constexpr char kBattleIdSeparator = ',';

    // Appends the id between separators to battleIds (an empty id adds nothing).
    static void SetBattleData(std::string_view id);
    static bool IsHasBattle(std::string_view id);
    static void ResetBattleData() { battleIds.clear(); }

    // ---- local preferences ----
    static std::string SaveTeams();
    static void SetSaveTeams(std::string_view value);
    static bool IsSaveTeams();
    static void SetIsSaveTeams(bool value);
    static bool IsShowHelp();
    static void SetIsShowHelp(bool value);
    static int CountPlayBattle();
    static void SetCountPlayBattle(int value);

    // An army battle begins.
    static void PlayGame();
    // Enough army battles were played on this device to show interstitials in them.
    static bool IsShowAds();
    static void ResetCountGame();

    static void ResetForTests();
};
