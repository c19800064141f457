/*
 * Names the leagues and places an Elo in one by testing the replaceable thresholds from lowest to
 * highest.
 */
#include "core/EloSupport.h"

#include <array>

#include "core/EnumText.h"

namespace {
constexpr std::array<const char*, 7> kRankNames = {"NEWBIE", "KNIGHT", "UNDEAD", "ELDER", "MASTER", "KING", "LEGEND"};
}

const char* RankTypeNames::Name(RANK_TYPE rank) { return enum_text::Name(kRankNames, rank); }

// The final true also accepts numbers, so "3" gives ELDER while "7" fails.
bool RankTypeNames::Parse(std::string_view text, RANK_TYPE& out) { return enum_text::Parse(kRankNames, text, out, true); }

RANK_TYPE EloSupport::GetRankByElo(int elo) {
    // Needs ascending thresholds. With the built-in values 1500 passes over 500 and 1000, then is
    // below 2000: UNDEAD.
    if (elo < elo_NEWBIE) return RANK_TYPE::NEWBIE;
    if (elo < elo_KNIGHT) return RANK_TYPE::KNIGHT;
    if (elo < elo_UNDEAD) return RANK_TYPE::UNDEAD;
    if (elo < elo_ELDER) return RANK_TYPE::ELDER;
    if (elo < elo_MASTER) return RANK_TYPE::MASTER;
    if (elo < elo_KING) return RANK_TYPE::KING;
    return RANK_TYPE::LEGEND;
}

void EloSupport::ResetForTests() {
    elo_NEWBIE = 500;
    elo_KNIGHT = 1000;
    elo_UNDEAD = 2000;
    elo_ELDER = 4000;
    elo_MASTER = 7000;
    elo_KING = 10000;
}
