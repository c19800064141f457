#pragma once
// The tournament avatar whose perk belongs to a soldier kind, for tests that choose an avatar by
// the kind it helps ("None" for a kind without one, which gives no perk).
#include <string>

#include "battle/tournament/TournamentData.h"
#include "core/UnitType.h"

namespace testing_support {

inline std::string AvatarNameOf(UnitTypes::Type kind) {
    switch (kind) {
        case UnitTypes::MINER: return "Miner";
        case UnitTypes::ZEDUVUDURI: return "Zeduvuduri";
        case UnitTypes::ARCHER: return "Pelthar";
        case UnitTypes::VEZUZIDA: return "Vezuzida";
        case UnitTypes::VORAKEL: return "Vorakel";
        case UnitTypes::GIANT: return "Giant";
        default: return "None";
    }
}

// Chooses the avatar of that kind (as a loaded record would).
inline void UseAvatarOf(UnitTypes::Type kind) { TournamentData::avatar = AvatarNameOf(kind); }

}  // namespace testing_support
