#pragma once
// The PvP leagues and the Elo thresholds between them. The member names are wire and display
// vocabulary ("rank" of the battle profile, league statistics, labels).
#include <string_view>

enum class RANK_TYPE { NEWBIE = 0, KNIGHT = 1, UNDEAD = 2, ELDER = 3, MASTER = 4, KING = 5, LEGEND = 6 };

struct RankTypeNames {
    static const char* Name(RANK_TYPE rank);
    // A member name in exact case, or a member number.
    static bool Parse(std::string_view text, RANK_TYPE& out);
};

// Each threshold is the lowest Elo of the next league. Not stored: every battle-profile
// document may replace them (CoreUser::ReLoadInfo); a new start uses these built-in values.
struct EloSupport {
    static inline int elo_NEWBIE = 500;
    static inline int elo_KNIGHT = 1000;
    static inline int elo_UNDEAD = 2000;
    static inline int elo_ELDER = 4000;
    static inline int elo_MASTER = 7000;
    static inline int elo_KING = 10000;

    // The first threshold in league order that the Elo is below decides; an Elo equal to a
    // threshold belongs to the higher league.
    static RANK_TYPE GetRankByElo(int elo);

    static void ResetForTests();
};
